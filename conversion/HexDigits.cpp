#include "conversion/HexDigits.h"

#include "conversion/HexDigitKernels.h"
#include "conversion/HugePages.h"

namespace hexquill {
namespace {

template <typename Text>
struct Kernels {
    std::size_t (*countDigits)(Text);
    char* (*appendDigits)(Text, char*);
};

template <typename Text>
Kernels<Text> FastestKernels() {
#if HEXQUILL_HAS_SSSE3_KERNELS
    if (kernels::CpuHasSsse3()) return {kernels::CountDigitsSsse3<Text>, kernels::AppendDigitsSsse3<Text>};
#endif
    return {kernels::CountDigitsPortable<Text>, kernels::AppendDigitsPortable<Text>};
}

template <typename Text>
std::string Collect(std::span<const Text> pieces) {
    static const Kernels<Text> fastest = FastestKernels<Text>();

    // Counting first lets the result be allocated once at its exact size
    // instead of at the size of the whole text.
    std::size_t count = 0;
    for (const Text piece : pieces) count += fastest.countDigits(piece);
    std::string digits;
    digits.reserve(count + kernels::kAppendSlack);
    AdviseHugePages(digits.data(), count + kernels::kAppendSlack);
    digits.resize(count + kernels::kAppendSlack);
    // Each piece may write past its own end, never past `count` plus the
    // slack, and the next piece writes over it.
    char* end = digits.data();
    for (const Text piece : pieces) end = fastest.appendDigits(piece, end);
    digits.resize(count);
    return digits;
}

}  // namespace

std::string CollectHexDigits(std::string_view text) {
    return Collect(std::span<const std::string_view>(&text, 1));
}

std::string CollectHexDigits(std::u16string_view text) {
    return Collect(std::span<const std::u16string_view>(&text, 1));
}

std::string CollectHexDigits(std::span<const std::u16string_view> pieces) {
    return Collect(pieces);
}

}  // namespace hexquill
