#include "conversion/HexDigits.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "tests/support/ReferenceDigits.h"

namespace hexquill {
namespace {

using namespace std::string_view_literals;

struct CollectCase {
    const char* name;
    std::vector<std::string_view> lines;
    std::string digits;
};

void PrintTo(const CollectCase& c, std::ostream* os) { *os << c.name; }

std::string EveryByteValue() {
    std::string bytes;
    for (int value = 0; value < 256; ++value) bytes.push_back(static_cast<char>(value));
    return bytes;
}

const std::string kEveryByte = EveryByteValue();

class CollectHexDigitsTable : public testing::TestWithParam<CollectCase> {};

TEST_P(CollectHexDigitsTable, KeepsDigitsInOrderAndUpperCase) {
    EXPECT_EQ(CollectHexDigits(GetParam().lines), GetParam().digits);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CollectHexDigitsTable,
    testing::Values(
        CollectCase{"NoLines", {}, ""},
        CollectCase{"OneEmptyLine", {""}, ""},
        CollectCase{"SpacedPairs", {"48 65 6C 6C 6F"}, "48656C6C6F"},
        CollectCase{"PrefixZeroCountsXDropped", {"0x41 0x42"}, "041042"},
        CollectCase{"PairSplitAcrossLines", {"4", "1"}, "41"},
        CollectCase{"LowerCaseMadeUpper", {"ab cd"}, "ABCD"},
        CollectCase{"MixedCase", {"aB"}, "AB"},
        CollectCase{"LettersBeyondF", {"G1 ghijxyz GHXYZ"}, "1"},
        CollectCase{"TabsCarriageReturnsPunctuation", {"\t4,\r1;\r", "-2:f."}, "412F"},
        CollectCase{"NulBytes", {"4\0"
                                 "1\0"sv},
                    "41"},
        CollectCase{"EveryByteValue", {kEveryByte}, "0123456789ABCDEFABCDEF"},
        CollectCase{"JapaneseBetweenDigits", {"41 ア 42"}, "4142"},
        CollectCase{"FullWidthAndHalfWidthLetters", {"Ａ ｂ ｱ 音"}, ""},
        CollectCase{"EmptyLinesBetween", {"", "4", "", "", "1", ""}, "41"}),
    [](const testing::TestParamInfo<CollectCase>& info) { return std::string(info.param.name); });

// Many irregular lines in a row: the digits of each must land right after
// those of the line before.
TEST(CollectHexDigits, JoinsIrregularLinesByTheByteRule) {
    std::mt19937 random(12345);
    const std::string alphabet = "0123456789abcdefABCDEFxX \t\r\n\x80\xE3\xFF";
    std::vector<std::string> lines;
    for (std::size_t length = 0; length < 300; ++length) {
        std::string line;
        for (std::size_t i = 0; i < length; ++i) {
            const bool anyByte = random() % 4 == 0;
            line.push_back(anyByte ? static_cast<char>(random() % 256) : alphabet[random() % alphabet.size()]);
        }
        lines.push_back(line);
    }
    std::string joined;
    for (const std::string& line : lines) joined += line;
    const std::vector<std::string_view> views(lines.begin(), lines.end());
    EXPECT_EQ(CollectHexDigits(views), test::ReferenceDigits(joined));
}

}  // namespace
}  // namespace hexquill
