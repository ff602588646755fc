#include "conversion/HexDigits.h"

#include "conversion/HexDigitKernels.h"
#include "conversion/HugePages.h"

namespace hexquill {
namespace {

struct Kernels {
    std::size_t (*countDigits)(std::string_view);
    char* (*appendDigits)(std::string_view, char*);
};

Kernels FastestKernels() {
#if HEXQUILL_HAS_SSSE3_KERNELS
    if (kernels::CpuHasSsse3()) return {kernels::CountDigitsSsse3, kernels::AppendDigitsSsse3};
#endif
    return {kernels::CountDigitsPortable, kernels::AppendDigitsPortable};
}

}  // namespace

std::string CollectHexDigits(std::span<const std::string_view> lines) {
    static const Kernels kernels = FastestKernels();

    // Counting first lets the result be allocated once at its exact size
    // instead of at the size of the whole text.
    std::size_t count = 0;
    for (const std::string_view line : lines) count += kernels.countDigits(line);

    std::string digits;
    digits.reserve(count + kernels::kAppendSlack);
    AdviseHugePages(digits.data(), count + kernels::kAppendSlack);
    digits.resize(count + kernels::kAppendSlack);
    char* out = digits.data();
    for (const std::string_view line : lines) out = kernels.appendDigits(line, out);
    digits.resize(count);
    return digits;
}

}  // namespace hexquill
