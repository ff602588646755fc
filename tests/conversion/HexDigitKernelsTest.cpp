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
    std::uint8_t* (*appendBytes)(std::string_view, std::uint8_t*);
    std::size_t (*countUnits)(std::u16string_view);
    std::uint8_t* (*appendUnits)(std::u16string_view, std::uint8_t*);
    void (*pack)(const std::uint8_t*, std::size_t, std::uint8_t*);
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

std::vector<std::uint8_t> ValuesOf(const std::string& digits) {
    std::vector<std::uint8_t> values;
    for (const char digit : digits) values.push_back(static_cast<std::uint8_t>(digit <= '9' ? digit - '0' : digit - 'A' + 10));
    return values;
}

// Texts of every length up to several blocks, so block, tail and unit-wise
// paths and every digit pattern within a block are all taken. A quarter of
// the units are any value at all; the rest come from `alphabet`.
template <typename Char, typename AnyUnit>
void ExpectAgreementWithTheRule(std::size_t (*count)(std::basic_string_view<Char>),
                                std::uint8_t* (*append)(std::basic_string_view<Char>, std::uint8_t*),
                                std::basic_string_view<Char> alphabet, AnyUnit anyUnit) {
    std::mt19937 random(2024);
    for (std::size_t length = 0; length < 200; ++length) {
        for (int sample = 0; sample < 20; ++sample) {
            std::basic_string<Char> text;
            for (std::size_t i = 0; i < length; ++i) {
                text.push_back(random() % 4 == 0 ? anyUnit(random) : alphabet[random() % alphabet.size()]);
            }
            const std::vector<std::uint8_t> expected = ValuesOf(ReferenceDigits(text));
            ASSERT_EQ(count(text), expected.size()) << "length " << length;

            std::vector<std::uint8_t> out(expected.size() + kAppendSlack);
            const std::uint8_t* end = append(text, out.data());
            ASSERT_EQ(std::vector<std::uint8_t>(out.cbegin(), out.cbegin() + (end - out.data())), expected) << "length " << length;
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

// Every count of pairs up to several blocks, into a buffer of exactly that
// size between guards that must stay as they are.
TEST_P(HexDigitKernels, PackPairsHighHalfFirstAndWriteNoMore) {
    std::mt19937 random(99);
    constexpr std::uint8_t kGuard = 0xA5;
    for (std::size_t pairs = 0; pairs < 200; ++pairs) {
        std::vector<std::uint8_t> values(2 * pairs);
        for (std::uint8_t& value : values) value = static_cast<std::uint8_t>(random() % 16);
        std::vector<std::uint8_t> out(pairs + 2, kGuard);
        GetParam().pack(values.data(), pairs, out.data() + 1);
        ASSERT_EQ(out.front(), kGuard) << pairs << " pairs";
        ASSERT_EQ(out.back(), kGuard) << pairs << " pairs";
        for (std::size_t i = 0; i < pairs; ++i) {
            ASSERT_EQ(out[i + 1], values[2 * i] * 16 + values[2 * i + 1]) << "pair " << i << " of " << pairs;
        }
    }
}

std::vector<KernelSet> AvailableKernelSets() {
    std::vector<KernelSet> sets{{"Portable", CountDigitsPortable<std::string_view>,
                                 AppendNibblesPortable<std::string_view>, CountDigitsPortable<std::u16string_view>,
                                 AppendNibblesPortable<std::u16string_view>, PackNibblesPortable}};
#if HEXQUILL_HAS_X86_KERNELS
    if (CpuHasSsse3()) {
        sets.push_back({"Ssse3", CountDigitsSsse3<std::string_view>, AppendNibblesSsse3<std::string_view>,
                        CountDigitsSsse3<std::u16string_view>, AppendNibblesSsse3<std::u16string_view>,
                        PackNibblesSsse3});
    }
    if (CpuHasAvx2()) {
        sets.push_back({"Avx2", CountDigitsAvx2<std::string_view>, AppendNibblesAvx2<std::string_view>,
                        CountDigitsAvx2<std::u16string_view>, AppendNibblesAvx2<std::u16string_view>,
                        PackNibblesAvx2});
    }
#endif
    return sets;
}

INSTANTIATE_TEST_SUITE_P(Sets, HexDigitKernels, testing::ValuesIn(AvailableKernelSets()),
                         [](const testing::TestParamInfo<KernelSet>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace hexquill::kernels
