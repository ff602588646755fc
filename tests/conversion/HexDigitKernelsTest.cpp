#include "conversion/HexDigitKernels.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "tests/support/ReferenceDigits.h"

namespace hexquill::kernels {
namespace {

struct KernelSet {
    const char* name;
    std::size_t (*countDigits)(std::string_view);
    char* (*appendDigits)(std::string_view, char*);
};

void PrintTo(const KernelSet& set, std::ostream* os) { *os << set.name; }

class HexDigitKernels : public testing::TestWithParam<KernelSet> {};

// Texts of every length up to several blocks, so block, tail and byte-wise
// paths and every digit pattern within a block are all taken.
TEST_P(HexDigitKernels, AgreeWithTheByteRule) {
    std::mt19937 random(2024);
    const std::string alphabet = "0123456789abcdefABCDEFgGxX \t\r\n/:@`\x80\xE3\xFF";
    for (std::size_t length = 0; length < 200; ++length) {
        for (int sample = 0; sample < 20; ++sample) {
            std::string text;
            for (std::size_t i = 0; i < length; ++i) {
                const bool anyByte = random() % 5 == 0;
                text.push_back(anyByte ? static_cast<char>(random() % 256) : alphabet[random() % alphabet.size()]);
            }
            const std::string expected = test::ReferenceDigits(text);
            ASSERT_EQ(GetParam().countDigits(text), expected.size()) << "text: " << text;

            std::string out(expected.size() + kAppendSlack, '\0');
            char* end = GetParam().appendDigits(text, out.data());
            ASSERT_EQ(std::string(out.data(), end), expected) << "text: " << text;
        }
    }
}

std::vector<KernelSet> AvailableKernelSets() {
    std::vector<KernelSet> sets{{"Portable", CountDigitsPortable, AppendDigitsPortable}};
#if HEXQUILL_HAS_SSSE3_KERNELS
    if (CpuHasSsse3()) sets.push_back({"Ssse3", CountDigitsSsse3, AppendDigitsSsse3});
#endif
    return sets;
}

INSTANTIATE_TEST_SUITE_P(Sets, HexDigitKernels, testing::ValuesIn(AvailableKernelSets()),
                         [](const testing::TestParamInfo<KernelSet>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace hexquill::kernels
