// Throughput of the conversion on 64 MiB of hexadecimal text in the shapes
// people paste, beside the whole `xxd -r -p` process on the same text.
// Rates are of input text.

#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "conversion/BinaryFileWriter.h"
#include "conversion/HexDigits.h"

extern char** environ;

namespace {

constexpr std::size_t kTextBytes = 64u << 20;

enum Shape { kLinesOf32Digits, kSpacedPairs16ALine, kOneSolidLine, kShapeCount };

std::string MakeText(Shape shape) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::mt19937 random(7);
    std::string text;
    text.reserve(kTextBytes + 64);
    std::size_t onLine = 0;
    while (text.size() < kTextBytes) {
        const char high = kDigits[random() % 16];
        const char low = kDigits[random() % 16];
        text += high;
        text += low;
        ++onLine;
        if (shape == kLinesOf32Digits && onLine == 16) {
            text += '\n';
            onLine = 0;
        } else if (shape == kSpacedPairs16ALine) {
            text += onLine == 16 ? '\n' : ' ';
            if (onLine == 16) onLine = 0;
        }
    }
    return text;
}

// The text as UTF-8 and as the UTF-16 an editor holds.
struct Sample {
    std::string text;
    std::u16string units;
};

const Sample& SampleOf(Shape shape) {
    static std::array<Sample, kShapeCount> samples;
    Sample& sample = samples[shape];
    if (sample.text.empty()) {
        sample.text = MakeText(shape);
        sample.units.assign(sample.text.begin(), sample.text.end());
    }
    return sample;
}

std::filesystem::path ScratchFile(const char* name) {
    return std::filesystem::temp_directory_path() / (std::string("hexquill-bench-") + name);
}

void CollectHexDigits(benchmark::State& state) {
    const Sample& sample = SampleOf(static_cast<Shape>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(hexquill::CollectHexDigits(sample.text));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * sample.text.size()));
}

void CollectHexDigitsUtf16(benchmark::State& state) {
    const Sample& sample = SampleOf(static_cast<Shape>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(hexquill::CollectHexDigits(sample.units));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * sample.text.size()));
}

void CollectAndWriteFile(benchmark::State& state) {
    const Sample& sample = SampleOf(static_cast<Shape>(state.range(0)));
    const std::filesystem::path output = ScratchFile("out.bin");
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::remove(output);
        state.ResumeTiming();
        const std::string digits = hexquill::CollectHexDigits(sample.units);
        if (hexquill::WriteBinaryFile(output.string(), digits) != hexquill::kWriteSucceeded) {
            state.SkipWithError("write failed");
        }
    }
    std::filesystem::remove(output);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * sample.text.size()));
}

// The whole process, as a person would run it on a saved text file.
void XxdReversePlain(benchmark::State& state) {
    const Sample& sample = SampleOf(static_cast<Shape>(state.range(0)));
    const std::filesystem::path input = ScratchFile("in.txt");
    const std::filesystem::path output = ScratchFile("xxd.bin");
    std::ofstream(input, std::ios::binary) << sample.text;
    const std::string inputName = input.string();
    const std::string outputName = output.string();
    std::array<char*, 6> argv{const_cast<char*>("xxd"), const_cast<char*>("-r"), const_cast<char*>("-p"),
                              const_cast<char*>(inputName.c_str()), const_cast<char*>(outputName.c_str()),
                              nullptr};
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::remove(output);
        state.ResumeTiming();
        pid_t pid = 0;
        int status = 0;
        if (::posix_spawnp(&pid, "xxd", nullptr, nullptr, argv.data(), environ) != 0 ||
            ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("xxd -r -p failed (is xxd installed?)");
            break;
        }
    }
    std::filesystem::remove(input);
    std::filesystem::remove(output);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * sample.text.size()));
}

void Shapes(benchmark::internal::Benchmark* benchmark) {
    benchmark->ArgName("shape")->Arg(kLinesOf32Digits)->Arg(kSpacedPairs16ALine)->Arg(kOneSolidLine);
    benchmark->Unit(benchmark::kMillisecond)->UseRealTime();
}

}  // namespace

BENCHMARK(CollectHexDigits)->Apply(Shapes);
BENCHMARK(CollectHexDigitsUtf16)->Apply(Shapes);
BENCHMARK(CollectAndWriteFile)->Apply(Shapes);
BENCHMARK(XxdReversePlain)->Apply(Shapes);

BENCHMARK_MAIN();
