#include "conversion/HexDigits.h"

#include <algorithm>
#include <array>
#include <system_error>
#include <thread>
#include <vector>

#include "conversion/HexDigitKernels.h"

namespace hexquill {
namespace {

template <typename Text>
struct Kernels {
    std::size_t (*countDigits)(Text);
    std::uint8_t* (*appendNibbles)(Text, std::uint8_t*);
    void (*packNibbles)(const std::uint8_t*, std::size_t, std::uint8_t*);
};

template <typename Text>
Kernels<Text> FastestKernels() {
#if HEXQUILL_HAS_X86_KERNELS
    if (kernels::CpuHasAvx2()) {
        return {kernels::CountDigitsAvx2<Text>, kernels::AppendNibblesAvx2<Text>, kernels::PackNibblesAvx2};
    }
    if (kernels::CpuHasSsse3()) {
        return {kernels::CountDigitsSsse3<Text>, kernels::AppendNibblesSsse3<Text>, kernels::PackNibblesSsse3};
    }
#endif
    return {kernels::CountDigitsPortable<Text>, kernels::AppendNibblesPortable<Text>, kernels::PackNibblesPortable};
}

template <typename Text>
const Kernels<Text>& Fastest() {
    static const Kernels<Text> fastest = FastestKernels<Text>();
    return fastest;
}

constexpr int kNoDigit = -1;

// The text is taken this many units at a time, so that their digits' values
// wait in cache to be joined into bytes.
constexpr std::size_t kWindowUnits = 8192;

// Turns the digits of a run of text into bytes from `out` on. A run that
// starts with the low half of a byte keeps its first digit aside, as it
// keeps an unpaired last one: whoever joins the runs puts those together.
template <typename Text>
class ByteWriter {
public:
    ByteWriter(std::uint8_t* out, bool startsWithLowHalf) : out_(out), wantsFirst_(startsWithLowHalf) {}

    void add(Text text) {
        const Kernels<Text>& fastest = Fastest<Text>();
        for (std::size_t first = 0; first < text.size(); first += kWindowUnits) {
            const std::uint8_t* end = fastest.appendNibbles(text.substr(first, kWindowUnits), values_.data() + unpaired_);
            const std::uint8_t* start = values_.data();
            if (wantsFirst_ && end > start) {
                first_ = *start++;
                wantsFirst_ = false;
            }
            const auto held = static_cast<std::size_t>(end - start);
            fastest.packNibbles(start, held / 2, out_);
            out_ += held / 2;
            unpaired_ = held % 2;
            if (unpaired_ != 0) values_[0] = end[-1];
        }
    }

    // The digit kept aside at either end, or kNoDigit.
    int first() const { return first_; }
    int last() const { return unpaired_ != 0 ? values_[0] : kNoDigit; }

private:
    // A window's values, after the one left unpaired by the window before.
    std::array<std::uint8_t, 1 + kWindowUnits + kernels::kAppendSlack> values_;
    std::size_t unpaired_ = 0;
    std::uint8_t* out_;
    bool wantsFirst_;
    int first_ = kNoDigit;
};

// A large text is shared out among threads, a part each: the memory for
// the bytes is handed over page by page as it is first written, which costs
// more than the digits themselves and is as quick on every core at once.
constexpr std::size_t kUnitsPerPart = std::size_t{8} << 20;
constexpr unsigned kMostParts = 8;

template <typename Text>
using Part = std::vector<Text>;

template <typename Text>
std::vector<Part<Text>> ShareOut(std::span<const Text> pieces) {
    std::size_t units = 0;
    for (const Text piece : pieces) units += piece.size();
    const std::size_t parts = std::clamp<std::size_t>(units / kUnitsPerPart, 1,
                                                       std::clamp(std::thread::hardware_concurrency(), 1u, kMostParts));
    const std::size_t unitsPerPart = units / parts + 1;
    std::vector<Part<Text>> shared(1);
    std::size_t room = unitsPerPart;
    for (Text piece : pieces) {
        while (piece.size() > room) {
            shared.back().push_back(piece.substr(0, room));
            piece.remove_prefix(room);
            shared.emplace_back();
            room = unitsPerPart;
        }
        shared.back().push_back(piece);
        room -= piece.size();
    }
    return shared;
}

// Runs `work` for 0 to count - 1, each on a thread of its own where one can
// be had, 0 on the caller's.
template <typename Work>
void ForEachInParallel(std::size_t count, const Work& work) {
    std::vector<std::thread> threads;
    std::size_t next = 1;
    try {
        threads.reserve(count);
        for (; next < count; ++next) threads.emplace_back(work, next);
    } catch (const std::system_error&) {
    } catch (const std::bad_alloc&) {
    }
    for (std::size_t i = next; i < count; ++i) work(i);
    work(0);
    for (std::thread& thread : threads) thread.join();
}

template <typename Text>
HexDigits Collect(std::span<const Text> pieces) {
    const std::vector<Part<Text>> parts = ShareOut(pieces);

    // Counting first lets the bytes be allocated once at their exact size,
    // and tells each part where its digits go.
    std::vector<std::size_t> starts(parts.size() + 1, 0);
    ForEachInParallel(parts.size(), [&](std::size_t i) {
        for (const Text text : parts[i]) starts[i + 1] += Fastest<Text>().countDigits(text);
    });
    for (std::size_t i = 1; i < starts.size(); ++i) starts[i] += starts[i - 1];
    HexDigits digits(starts.back());
    std::uint8_t* const bytes = digits.bytes().data();

    // Where a part starts or ends inside a byte, that byte's halves wait
    // until every part is done.
    std::vector<int> firsts(parts.size()), lasts(parts.size());
    ForEachInParallel(parts.size(), [&](std::size_t i) {
        ByteWriter<Text> writer(bytes + (starts[i] + 1) / 2, starts[i] % 2 != 0);
        for (const Text text : parts[i]) writer.add(text);
        firsts[i] = writer.first();
        lasts[i] = writer.last();
    });
    // A part without digits passes the high half on.
    int high = kNoDigit;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (high != kNoDigit && firsts[i] != kNoDigit) {
            bytes[starts[i] / 2] = static_cast<std::uint8_t>(high << 4 | firsts[i]);
            high = kNoDigit;
        }
        if (lasts[i] != kNoDigit) high = lasts[i];
    }
    if (high != kNoDigit) bytes[starts.back() / 2] = static_cast<std::uint8_t>(high << 4);
    return digits;
}

}  // namespace

// Left as the system hands it over: every byte is written before it is read.
HexDigits::HexDigits(std::size_t digitCount)
    : bytes_(std::make_unique_for_overwrite<std::uint8_t[]>((digitCount + 1) / 2)), digitCount_(digitCount) {}

HexDigits CollectHexDigits(std::string_view text) {
    return Collect(std::span<const std::string_view>(&text, 1));
}

HexDigits CollectHexDigits(std::u16string_view text) {
    return Collect(std::span<const std::u16string_view>(&text, 1));
}

HexDigits CollectHexDigits(std::span<const std::u16string_view> pieces) {
    return Collect(pieces);
}

}  // namespace hexquill
