// The conversion as "Bin出力" runs it, the digits collected from the UTF-16
// text an editor holds and written to a file on tmpfs, beside the simplest
// correct C loop (one table lookup a byte, 64 KiB writes), Python's
// binascii.unhexlify with a whitespace filter and `xxd -r -p`, each given the
// same text as bytes. The runs alternate, so that load on the machine meets
// them alike; times are medians.
//
//   hexquill_conversion_bench [repetitions [size in MiB ...]]
//
// Python's time is of its filter, unhexlify and write, not of its start or
// its reading the text; xxd's is of the whole process. The peak is what the
// process holds at most beyond the text while it converts, per digit.

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <malloc.h>
#include <random>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "conversion/BinaryFileWriter.h"
#include "conversion/HexDigits.h"
#include "bench/ProcessStatus.h"

extern char** environ;

namespace {

constexpr std::size_t kMiB = std::size_t{1} << 20;

enum Shape { kLinesOf32Digits, kSpacedPairs16ALine, kOneSolidLine, kShapeCount };
constexpr const char* kShapeNames[] = {"lines of 32 digits", "spaced pairs", "one line"};

std::string MakeText(Shape shape, std::size_t size) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::mt19937 random(7);
    std::string text;
    text.reserve(size + 64);
    std::size_t onLine = 0;
    while (text.size() < size) {
        text += kDigits[random() % 16];
        text += kDigits[random() % 16];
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

std::filesystem::path ScratchDirectory() {
    const std::filesystem::path shm("/dev/shm");
    return std::filesystem::is_directory(shm) ? shm : std::filesystem::temp_directory_path();
}

std::filesystem::path Scratch(const char* name) {
    return ScratchDirectory() / ("hexquill-bench-" + std::to_string(::getpid()) + "-" + name);
}

double SecondsOf(const std::function<void()>& act) {
    const auto start = std::chrono::steady_clock::now();
    act();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

struct Ours {
    double collect = 0;
    double total = 0;
};

Ours ConvertAsTheCommandDoes(const std::u16string& units, const std::string& output) {
    const std::u16string_view piece(units);
    Ours times;
    times.total = SecondsOf([&] {
        const auto start = std::chrono::steady_clock::now();
        const auto digits = hexquill::CollectHexDigits(std::span<const std::u16string_view>(&piece, 1));
        times.collect = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (hexquill::WriteBinaryFile(output, digits) != hexquill::kWriteSucceeded) {
            std::fprintf(stderr, "the write failed\n");
            std::exit(1);
        }
    });
    return times;
}

// The loop anyone would write first: skip what is no digit, join pairs.
void CLoop(const std::string& text, const std::string& output) {
    static const std::array<signed char, 256> kValue = [] {
        std::array<signed char, 256> value;
        value.fill(-1);
        for (int c = 0; c < 10; ++c) value['0' + c] = static_cast<signed char>(c);
        for (int c = 0; c < 6; ++c) value['A' + c] = value['a' + c] = static_cast<signed char>(10 + c);
        return value;
    }();
    const int fd = ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    static unsigned char buffer[64 * 1024];
    std::size_t used = 0;
    int high = -1;
    bool ok = fd >= 0;
    for (const char c : text) {
        const int value = kValue[static_cast<unsigned char>(c)];
        if (value < 0) continue;
        if (high < 0) {
            high = value;
            continue;
        }
        buffer[used++] = static_cast<unsigned char>(high << 4 | value);
        high = -1;
        if (used == sizeof buffer) {
            ok = ok && ::write(fd, buffer, used) == static_cast<ssize_t>(used);
            used = 0;
        }
    }
    ok = ok && ::write(fd, buffer, used) == static_cast<ssize_t>(used);
    if (!ok || ::close(fd) != 0) {
        std::fprintf(stderr, "the C loop's write failed\n");
        std::exit(1);
    }
}

// Runs a program and returns what it printed.
std::string Run(std::vector<std::string> arguments) {
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0) std::exit(1);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    pid_t pid = 0;
    if (::posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
        std::fprintf(stderr, "%s could not be started\n", argv[0]);
        std::exit(1);
    }
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeEnds[1]);
    std::string printed;
    char chunk[256];
    for (ssize_t got; (got = ::read(pipeEnds[0], chunk, sizeof chunk)) > 0;) printed.append(chunk, static_cast<std::size_t>(got));
    ::close(pipeEnds[0]);
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "%s failed\n", argv[0]);
        std::exit(1);
    }
    return printed;
}

constexpr const char* kPythonConversion = R"(
import binascii, sys, time
data = open(sys.argv[1], 'rb').read()
start = time.perf_counter()
out = binascii.unhexlify(data.translate(None, b' \t\n\r\x0b\x0c'))
with open(sys.argv[2], 'wb') as f:
    f.write(out)
print(time.perf_counter() - start)
)";

double Python(const std::string& input, const std::string& output) {
    return std::stod(Run({"python3", "-c", kPythonConversion, input, output}));
}

double Xxd(const std::string& input, const std::string& output) {
    return SecondsOf([&] { Run({"xxd", "-r", "-p", input, output}); });
}

// Bytes held beyond the text while converting, per digit, measured in a
// child of its own whose peak starts at what it holds with the text.
double PeakBytesPerDigit(const std::u16string& units, const std::string& output, std::size_t digits) {
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0) std::exit(1);
    const pid_t child = ::fork();
    if (child == 0) {
        // Memory freed by earlier runs would be taken again unseen.
        ::malloc_trim(0);
        std::ofstream("/proc/self/clear_refs") << "5";
        const long before = hexquill::bench::StatusKiB("VmRSS:");
        ConvertAsTheCommandDoes(units, output);
        const double perDigit =
            static_cast<double>(hexquill::bench::StatusKiB("VmHWM:") - before) * 1024 / static_cast<double>(digits);
        [[maybe_unused]] const auto written = ::write(pipeEnds[1], &perDigit, sizeof perDigit);
        std::_Exit(0);
    }
    double perDigit = -1;
    [[maybe_unused]] const auto read = ::read(pipeEnds[0], &perDigit, sizeof perDigit);
    ::waitpid(child, nullptr, 0);
    ::close(pipeEnds[0]);
    ::close(pipeEnds[1]);
    return perDigit;
}

std::size_t DigitCount(const std::string& text) {
    return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) { return c != ' ' && c != '\n'; }));
}

void Compare(std::size_t mebibytes, Shape shape, int repetitions) {
    const std::string text = MakeText(shape, mebibytes * kMiB);
    const std::u16string units(text.begin(), text.end());
    const std::string input = Scratch("in.txt").string();
    const std::string output = Scratch("out.bin").string();
    std::ofstream(input, std::ios::binary) << text;

    std::vector<double> collect, ours, cLoop, python, xxd;
    for (int i = 0; i < repetitions; ++i) {
        std::filesystem::remove(output);
        const Ours times = ConvertAsTheCommandDoes(units, output);
        collect.push_back(times.collect);
        ours.push_back(times.total);
        std::filesystem::remove(output);
        cLoop.push_back(SecondsOf([&] { CLoop(text, output); }));
        std::filesystem::remove(output);
        python.push_back(Python(input, output));
        std::filesystem::remove(output);
        xxd.push_back(Xxd(input, output));
    }
    std::filesystem::remove(output);
    const double peak = PeakBytesPerDigit(units, output, DigitCount(text));
    std::filesystem::remove(output);
    std::filesystem::remove(input);

    const double ms = 1000;
    std::printf("%4zu MiB  %-18s  %7.0f  %7.0f  %7.0f  %7.0f  %7.0f  %6.2f  %6.2f  %6.2f\n", mebibytes,
                kShapeNames[shape], Median(collect) * ms, Median(ours) * ms, Median(cLoop) * ms, Median(python) * ms,
                Median(xxd) * ms, Median(ours) / Median(cLoop), Median(ours) / Median(python), peak);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    const int repetitions = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    std::vector<std::size_t> sizes;
    for (int i = 2; i < argc; ++i) sizes.push_back(static_cast<std::size_t>(std::atol(argv[i])));
    if (sizes.empty()) sizes = {64, 512};

    std::printf("Medians of %d runs in ms; ours, C loop and Python write to %s.\n", repetitions,
                ScratchDirectory().c_str());
    std::printf("%-27s  %7s  %7s  %7s  %7s  %7s  %6s  %6s  %6s\n", "text", "collect", "ours", "C loop", "Python",
                "xxd", "/C", "/Py", "B/digit");
    for (const std::size_t size : sizes) {
        for (int shape = 0; shape < kShapeCount; ++shape) Compare(size, static_cast<Shape>(shape), repetitions);
    }
    return 0;
}
