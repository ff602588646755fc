/*
 * Checks sets of digit-counting and digit-appending kernels against a plain reference rule, on
 * byte text and on UTF-16 text. A KernelSet bundles four function pointers, so the same two tests
 * run on the portable kernels and, where build and CPU allow, on the SSSE3 ones. Both tests hand
 * their pair of functions to one template, which draws random texts, gets the expected digits from
 * ReferenceDigits, and checks the count before the appended digits.
 */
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
    std::size_t (*countBytes)(std::string_view);
    char* (*appendBytes)(std::string_view, char*);
    std::size_t (*countUnits)(std::u16string_view);
    char* (*appendUnits)(std::u16string_view, char*);
};

void PrintTo(const KernelSet& set, std::ostream* os) { *os << set.name; }

std::string ReferenceDigits(std::string_view text) {
    return test::ReferenceDigits(text);
}

// A unit beyond Latin-1 is never a digit, whatever its low byte.
std::string ReferenceDigits(std::u16string_view text) {
    std::string latin1;
    // 0x80 is no digit and stands in for every unit from 0x100 up. A bare cast would turn U+0141
    // into 0x41, the letter A.
    for (const char16_t unit : text) latin1 += unit < 0x100 ? static_cast<char>(unit) : '\x80';
    return test::ReferenceDigits(latin1);
}

// Texts of every length up to several blocks, so block, tail and unit-wise
// paths and every digit pattern within a block are all taken. A quarter of
// the units are any value at all; the rest come from `alphabet`.
template <typename Char, typename AnyUnit>
void ExpectAgreementWithTheRule(std::size_t (*count)(std::basic_string_view<Char>),
                                char* (*append)(std::basic_string_view<Char>, char*),
                                std::basic_string_view<Char> alphabet, AnyUnit anyUnit) {
    std::mt19937 random(2024);
    for (std::size_t length = 0; length < 200; ++length) {
        for (int sample = 0; sample < 20; ++sample) {
            std::basic_string<Char> text;
            for (std::size_t i = 0; i < length; ++i) {
                text.push_back(random() % 4 == 0 ? anyUnit(random) : alphabet[random() % alphabet.size()]);
            }
            const std::string expected = ReferenceDigits(text);
            ASSERT_EQ(count(text), expected.size()) << "length " << length;

            // The buffer has kAppendSlack characters beyond the digits, room for a kernel to write
            // past its result; only the part up to the returned end is compared.
            std::string out(expected.size() + kAppendSlack, '\0');
            char* end = append(text, out.data());
            ASSERT_EQ(std::string(out.data(), end), expected) << "length " << length;
        }
    }
}

class HexDigitKernels : public testing::TestWithParam<KernelSet> {};

TEST_P(HexDigitKernels, AgreeWithTheRuleOnBytes) {
    ExpectAgreementWithTheRule<char>(GetParam().countBytes, GetParam().appendBytes,
                                     "0123456789abcdefABCDEFgGxX \t\r\n/:@`\x80\xE3\xFF",
                                     [](std::mt19937& random) { return static_cast<char>(random() % 256); });
}

TEST_P(HexDigitKernels, AgreeWithTheRuleOnUtf16Units) {
    // U+0130, U+0141, U+3046 and U+FF41 have the low bytes of 0, A, F and A, so a kernel that
    // dropped the high byte would count them.
    ExpectAgreementWithTheRule<char16_t>(
        GetParam().countUnits, GetParam().appendUnits,
        u"0123456789abcdefABCDEFgGxX \t\r\n/:@`\x80\xFF\u0130\u0141\u3046\uFF21\uFF41",
        [](std::mt19937& random) { return static_cast<char16_t>(random() % 0x10000); });
}

std::vector<KernelSet> AvailableKernelSets() {
    std::vector<KernelSet> sets{{"Portable", CountDigitsPortable<std::string_view>,
                                 AppendDigitsPortable<std::string_view>, CountDigitsPortable<std::u16string_view>,
                                 AppendDigitsPortable<std::u16string_view>}};
#if HEXQUILL_HAS_SSSE3_KERNELS
    // Asked at run time, since a build that has these kernels can still run on a CPU without the
    // instructions.
    if (CpuHasSsse3()) {
        sets.push_back({"Ssse3", CountDigitsSsse3<std::string_view>, AppendDigitsSsse3<std::string_view>,
                        CountDigitsSsse3<std::u16string_view>, AppendDigitsSsse3<std::u16string_view>});
    }
#endif
    return sets;
}

INSTANTIATE_TEST_SUITE_P(Sets, HexDigitKernels, testing::ValuesIn(AvailableKernelSets()),
                         [](const testing::TestParamInfo<KernelSet>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace hexquill::kernels
