#include "conversion/HexDigits.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "tests/support/ReferenceDigits.h"

namespace hexquill {
namespace {

using namespace std::string_view_literals;

struct CollectCase {
    const char* name;
    // A view, so the text behind it must outlive the test: literals do, and so does kEveryUnit at
    // namespace scope, where a temporary string would dangle.
    std::u16string_view text;
    std::string digits;
};

void PrintTo(const CollectCase& c, std::ostream* os) { *os << c.name; }

// The editor's UTF-16 and its UTF-8 form, as the two overloads take them.
std::string ToUtf8(std::u16string_view text) {
    std::string utf8;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        // The size check comes before the look at the next unit, as a high surrogate may be the
        // last one. A pair makes one character: 0xD83D 0xDE00 gives 0x10000 + (0x3D << 10) + 0x200
        // = 0x1F600, and ++i steps over its second half.
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000) {
            c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
        } else if (c >= 0xD800 && c < 0xE000) {
            c = 0xFFFD;  // a lone surrogate, as Qt's conversion writes it
        }
        if (c < 0x80) {
            utf8 += static_cast<char>(c);
        } else if (c < 0x800) {
            utf8 += static_cast<char>(0xC0 | c >> 6);
            utf8 += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            // Three bytes carry 4, 6 and 6 bits: U+30A2 becomes E3 82 A2.
            utf8 += static_cast<char>(0xE0 | c >> 12);
            utf8 += static_cast<char>(0x80 | (c >> 6 & 0x3F));
            utf8 += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            utf8 += static_cast<char>(0xF0 | c >> 18);
            utf8 += static_cast<char>(0x80 | (c >> 12 & 0x3F));
            utf8 += static_cast<char>(0x80 | (c >> 6 & 0x3F));
            utf8 += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return utf8;
}

std::u16string EveryLatin1AndBeyond() {
    std::u16string text;
    for (char16_t unit = 0; unit < 0x100; ++unit) text += unit;
    // Units whose low byte is a digit: only the whole unit may count.
    for (const char16_t high : {0x0100, 0x3000, 0x8000, 0xFF00}) {
        // The loop also walks the literal's closing zero, which adds the bare high unit; that is
        // no digit either, so the expected digits stay the same.
        for (const char16_t low : u"09AFaf") text += static_cast<char16_t>(high | low);
    }
    return text;
}

const std::u16string kEveryUnit = EveryLatin1AndBeyond();

class CollectHexDigitsTable : public testing::TestWithParam<CollectCase> {};

TEST_P(CollectHexDigitsTable, KeepsDigitsInOrderAndUpperCaseFromUtf16AndUtf8) {
    EXPECT_EQ(test::DigitsOf(CollectHexDigits(GetParam().text)), GetParam().digits);
    EXPECT_EQ(test::DigitsOf(CollectHexDigits(ToUtf8(GetParam().text))), GetParam().digits);
}

// The sv suffix keeps the full length of the NUL case, where a view made from the bare literal
// would stop at the first NUL. The literals of that case and of the surrogate case are split
// because a digit right after the escape would be read as part of it. kEveryUnit gives 22 digits:
// 0-9, A-F, then a-f made upper case, in the order of their codes.
INSTANTIATE_TEST_SUITE_P(
    Cases, CollectHexDigitsTable,
    testing::Values(CollectCase{"Empty", u"", ""},
                    CollectCase{"OneLineBreak", u"\n", ""},
                    CollectCase{"SpacedPairs", u"48 65 6C 6C 6F", "48656C6C6F"},
                    CollectCase{"PrefixZeroCountsXDropped", u"0x41 0x42", "041042"},
                    CollectCase{"PairSplitAcrossLines", u"4\n1", "41"},
                    CollectCase{"LowerCaseMadeUpper", u"ab cd", "ABCD"},
                    CollectCase{"MixedCase", u"aB", "AB"},
                    CollectCase{"LettersBeyondF", u"G1 ghijxyz GHXYZ", "1"},
                    CollectCase{"TabsCarriageReturnsPunctuation", u"\t4,\r1;\r\n-2:f.", "412F"},
                    CollectCase{"NulCharacters", u"4\0"
                                                 u"1\0"sv,
                                "41"},
                    CollectCase{"EveryLatin1UnitAndHighUnitsWithDigitLowBytes", kEveryUnit,
                                "0123456789ABCDEFABCDEF"},
                    CollectCase{"JapaneseBetweenDigits", u"41 ア 42", "4142"},
                    CollectCase{"FullWidthAndHalfWidthLetters", u"Ａ ｂ ｱ 音", ""},
                    CollectCase{"SurrogatesLoneAndPaired", u"4\xD800"
                                                           u"1 \U0001F600 4\xDC00"
                                                           u"2",
                                "4142"},
                    CollectCase{"EmptyLinesBetween", u"\n4\n\n\n1\n", "41"}),
    [](const testing::TestParamInfo<CollectCase>& info) { return std::string(info.param.name); });

// Long enough that every block and tail path of the fast loops is taken.
std::u16string LongIrregularText() {
    std::mt19937 random(12345);
    const std::u16string alphabet = u"0123456789abcdefABCDEFxX \t\r\n\x80\xE3\xFF\u3042\u0141\uFF21";
    std::u16string text;
    for (int i = 0; i < 50'000; ++i) {
        const bool anyUnit = random() % 4 == 0;
        text += anyUnit ? static_cast<char16_t>(random() % 0x10000) : alphabet[random() % alphabet.size()];
        // With surrogates replaced by a non-digit, each unit is a character of its own: ToUtf8
        // meets neither pairs nor lone halves, and a cut at any point splits no character.
        if (text.back() >= 0xD800 && text.back() < 0xE000) text.back() = u'?';
    }
    return text;
}

const std::u16string kLongIrregularText = LongIrregularText();

// Long irregular texts against the plain rule.
TEST(CollectHexDigits, AgreesWithTheByteRuleOnLongIrregularText) {
    const std::u16string& text = kLongIrregularText;
    const std::string utf8 = ToUtf8(text);
    EXPECT_EQ(test::DigitsOf(CollectHexDigits(text)), test::ReferenceDigits(utf8));
    EXPECT_EQ(test::DigitsOf(CollectHexDigits(utf8)), test::ReferenceDigits(utf8));
}

// Texts large enough to be shared out among threads, where a part may start
// or end inside a byte, hold no digit at all, or leave the count odd.
struct LargeCase {
    const char* name;
    std::function<std::u16string()> make;
};

void PrintTo(const LargeCase& c, std::ostream* os) { *os << c.name; }

class CollectLargeTexts : public testing::TestWithParam<LargeCase> {};

TEST_P(CollectLargeTexts, GiveTheDigitsOfTheWholeText) {
    const std::u16string text = GetParam().make();
    std::string latin1;
    for (const char16_t unit : text) latin1 += unit < 0x100 ? static_cast<char>(unit) : '\x80';
    const std::string expected = test::ReferenceDigits(latin1);
    EXPECT_EQ(test::DigitsOf(CollectHexDigits(text)), expected);
    // Cut where no part ends, so that parts take parts of pieces.
    const std::u16string_view whole(text);
    const std::vector<std::u16string_view> pieces{whole.substr(0, 12'345), whole.substr(12'345, 5'000'001),
                                                  whole.substr(5'012'346)};
    EXPECT_EQ(test::DigitsOf(CollectHexDigits(pieces)), expected);
}

constexpr std::size_t kLargeUnits = (std::size_t{33} << 20) + 7;

INSTANTIATE_TEST_SUITE_P(
    Cases, CollectLargeTexts,
    testing::Values(LargeCase{"Irregular",
                              [] {
                                  std::mt19937 random(4321);
                                  const std::u16string alphabet = u"0123456789abcdefABCDEF \n\u3042";
                                  std::u16string text(kLargeUnits, u' ');
                                  for (char16_t& unit : text) unit = alphabet[random() % alphabet.size()];
                                  return text;
                              }},
                    LargeCase{"DigitsOnlyAtTheEnds",
                              [] {
                                  std::u16string text(kLargeUnits, u' ');
                                  text.front() = u'4';
                                  text.back() = u'1';
                                  return text;
                              }},
                    LargeCase{"OddCountOfDigitsOnly", [] { return std::u16string(kLargeUnits, u'e'); }}),
    [](const testing::TestParamInfo<LargeCase>& info) { return std::string(info.param.name); });

// `text` cut at `cuts`, in ascending order; a cut repeated or at either end
// makes an empty piece.
std::vector<std::u16string> CutAt(std::u16string_view text, const std::vector<std::size_t>& cuts) {
    std::vector<std::u16string> pieces;
    std::size_t start = 0;
    for (const std::size_t cut : cuts) {
        // start is the previous cut, so the pieces join up to the whole text again. Cuts {2, 2} in
        // "4142" give "41", "" and "42"; a cut below the one before would make cut - start wrap
        // round to a huge length.
        pieces.emplace_back(text.substr(start, cut - start));
        start = cut;
    }
    pieces.emplace_back(text.substr(start));
    return pieces;
}

std::vector<std::u16string> OnePiecePerUnit(std::u16string_view text) {
    std::vector<std::size_t> cuts;
    for (std::size_t cut = 1; cut < text.size(); ++cut) cuts.push_back(cut);
    return CutAt(text, cuts);
}

// Pieces from a few units to a few blocks long, some empty.
std::vector<std::u16string> CutAtRandomPoints(std::u16string_view text) {
    std::mt19937 random(678);
    std::vector<std::size_t> cuts;
    // The + 1 lets a cut fall at the very end, which makes the last piece empty. The cuts come in
    // any order, so they are sorted before CutAt gets them.
    for (int i = 0; i < 3000; ++i) cuts.push_back(random() % (text.size() + 1));
    std::ranges::sort(cuts);
    return CutAt(text, cuts);
}

struct PiecesCase {
    const char* name;
    std::vector<std::u16string> pieces;  // each in memory of its own, as the editor's are
    std::string digits;
};

void PrintTo(const PiecesCase& c, std::ostream* os) { *os << c.name; }

class CollectHexDigitsPiecesTable : public testing::TestWithParam<PiecesCase> {};

TEST_P(CollectHexDigitsPiecesTable, GivesTheDigitsOfTheWholeText) {
    const std::vector<std::u16string_view> pieces(GetParam().pieces.begin(), GetParam().pieces.end());
    std::u16string whole;
    for (const std::u16string_view piece : pieces) whole += piece;
    EXPECT_EQ(test::DigitsOf(CollectHexDigits(pieces)), GetParam().digits);
    EXPECT_EQ(test::DigitsOf(CollectHexDigits(whole)), GetParam().digits);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CollectHexDigitsPiecesTable,
    testing::Values(
        PiecesCase{"NoPieces", {}, ""},
        PiecesCase{"NoCut", {u"48 65 6c\n6C 6f"}, "48656C6C6F"},
        PiecesCase{"OnePiecePerUnit", OnePiecePerUnit(kEveryUnit), "0123456789ABCDEFABCDEF"},
        // U+1F641, whose low surrogate's low byte is 'A'.
        PiecesCase{"CutInsideASurrogatePair", {u"4\xD83D", u"\xDE41" u"1"}, "41"},
        PiecesCase{"CutBetweenADigitPair", {u"4", u"1 4", u"2"}, "4142"},
        PiecesCase{"EmptyPiecesAtStartMiddleAndEnd", {u"", u"", u"41", u"", u"42", u"", u""}, "4142"},
        // What each piece writes past its own end lies within the room
        // kept past the last digit, and is written over by the next piece.
        PiecesCase{"DigitFreeBlocksAfterTheLastDigit",
                   {std::u16string(999, u'a'), u"1", std::u16string(40, u'x'), u"", std::u16string(17, u' ')},
                   std::string(999, 'A') + "1"},
        PiecesCase{"LongIrregularTextCutAtRandomPoints", CutAtRandomPoints(kLongIrregularText),
                   test::ReferenceDigits(ToUtf8(kLongIrregularText))}),
    [](const testing::TestParamInfo<PiecesCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace hexquill
