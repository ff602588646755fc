#include "conversion/HexDigits.h"

#include <array>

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

// The text is taken this many units at a time, so that their digits' values
// wait in cache to be joined into bytes.
constexpr std::size_t kWindowUnits = 8192;

template <typename Text>
HexDigits Collect(std::span<const Text> pieces) {
    static const Kernels<Text> fastest = FastestKernels<Text>();

    // Counting first lets the bytes be allocated once at their exact size.
    std::size_t count = 0;
    for (const Text piece : pieces) count += fastest.countDigits(piece);
    HexDigits digits(count);
    std::uint8_t* out = digits.bytes().data();

    // A window's values, after the one left unpaired by the window before.
    std::array<std::uint8_t, 1 + kWindowUnits + kernels::kAppendSlack> values;
    std::size_t unpaired = 0;
    for (const Text piece : pieces) {
        for (std::size_t first = 0; first < piece.size(); first += kWindowUnits) {
            const std::uint8_t* end = fastest.appendNibbles(piece.substr(first, kWindowUnits), values.data() + unpaired);
            const auto held = static_cast<std::size_t>(end - values.data());
            fastest.packNibbles(values.data(), held / 2, out);
            out += held / 2;
            unpaired = held % 2;
            if (unpaired != 0) values[0] = end[-1];
        }
    }
    if (unpaired != 0) *out = static_cast<std::uint8_t>(values[0] << 4);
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
