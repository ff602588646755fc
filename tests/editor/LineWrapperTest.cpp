#include "editor/layout/LineWrapper.h"

#include <QTextBoundaryFinder>
#include <QTextLayout>
#include <gtest/gtest.h>
#include <random>

#include "tests/editor/TestEditor.h"
#include "tests/support/QtPrinters.h"

namespace hexquill {
namespace {

const std::optional<Composition> kNoComposition;

QFont WrapFont() {
    QFont font = test::EditorFont();
    font.setKerning(false);
    return font;
}

// Where Qt's own text layout starts each line of `text` when it wraps it
// at `width` at word boundaries, or anywhere in a word too long for a line.
std::vector<qsizetype> QtRowStarts(const QString& text, int width) {
    QTextLayout layout(text, WrapFont());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    std::vector<qsizetype> starts;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        starts.push_back(line.textStart());
    }
    layout.endLayout();
    return starts;
}

// The rows of the text's first line, walked as the view walks them.
std::vector<qsizetype> RowStarts(const LineWrapper& wrapper) {
    std::vector<qsizetype> starts;
    for (std::optional<LineWrapper::RowRef> row = LineWrapper::RowRef{}; row && row->line == 0; row = wrapper.next(*row)) {
        starts.push_back(wrapper.row(*row).start);
    }
    return starts;
}

std::vector<qsizetype> WrapperRowStarts(const QString& text, int width) {
    TextBuffer buffer;
    buffer.replace(0, 0, text);
    LineWrapper wrapper(buffer, kNoComposition, WrapFont());
    wrapper.setWidth(width);
    return RowStarts(wrapper);
}

QString Repeat(const char* piece, int times) {
    return QString::fromUtf8(piece).repeated(times);
}

struct WrapCase {
    const char* name;
    QString text;
};

void PrintTo(const WrapCase& c, std::ostream* os) { *os << c.name; }

class WrapsLikeQtLayout : public testing::TestWithParam<std::tuple<WrapCase, int>> {};

// The editor finds rows its own way, for speed; they must be the rows Qt's
// layout gives.
TEST_P(WrapsLikeQtLayout, SameRowStarts) {
    const auto& [wrapCase, width] = GetParam();
    EXPECT_EQ(WrapperRowStarts(wrapCase.text, width), QtRowStarts(wrapCase.text, width));
}

INSTANTIATE_TEST_SUITE_P(
    Texts, WrapsLikeQtLayout,
    testing::Combine(
        testing::Values(WrapCase{"SpacedPairs", Repeat("4F 6C 0D 0A 54 ", 40)},
                        WrapCase{"Sentence", Repeat("Ordinary words wrap at blanks, like in any editor. ", 6)},
                        WrapCase{"SolidRun", Repeat("0123456789ABCDEF", 40)},
                        WrapCase{"WordsThenLongRun", QStringLiteral("Header: ") + Repeat("00FF", 100)},
                        WrapCase{"LeadingBlankBeforeLongRun", QStringLiteral(" ") + Repeat("0123456789ABCDEF", 40)},
                        WrapCase{"ColonSeparatedPairs", Repeat("12:34:56:78:9A:BC:", 30)},
                        WrapCase{"Japanese", Repeat("日本語のテキストも折り返されます。", 8)},
                        WrapCase{"JapaneseAndHex", Repeat("データ 00 11 22 33 ", 20)},
                        WrapCase{"Punctuation", Repeat("a-b c(d) e/f, g.h; i!j? [k] ", 12)},
                        WrapCase{"RunsOfBlanks", Repeat("00    11      22 ", 25)},
                        WrapCase{"Tabs", Repeat("\t00\t11 22", 30)},
                        WrapCase{"IdeographicSpaces", Repeat("見出し\u3000データ\u3000", 20)},
                        WrapCase{"ZeroWidthSpaces", Repeat("abc\u200bdef\u200b", 40)},
                        WrapCase{"NoBreakSpaces", Repeat("12\u00a034 ", 40)},
                        WrapCase{"CombiningMarks", Repeat("e\u0301a\u0308o\u0302 ", 40)},
                        // A blank and the marks on it hang past the edge as
                        // one; a mark from another font than the blank's (the
                        // test font lacks U+0323) starts the next word.
                        WrapCase{"MarksOnBlanks", Repeat("0D \u0301\u0302A \u0323B\u3000\u0308", 30)},
                        WrapCase{"Thai", Repeat("ภาษาไทยเป็นภาษาที่มีระดับเสียง ", 10)},
                        WrapCase{"Emoji", Repeat("\U0001F600 \U0001F468\u200D\U0001F469 ", 30)},
                        WrapCase{"Korean", Repeat("한국어 텍스트도 줄바꿈됩니다 ", 10)},
                        WrapCase{"SoftHyphens", Repeat("hy\u00adphen\u00adated ", 20)}),
        testing::Values(60, 151, 484)),
    [](const auto& info) {
        return std::string(std::get<0>(info.param).name) + "_" + std::to_string(std::get<1>(info.param));
    });

// Random texts of the kinds people paste, at random widths.
TEST(WrapDifferential, RandomTextsWrapLikeQtLayout) {
    const char* const pieces[] = {"4F", "6C", "0D", " ", "  ", "\t", ":", "12:34", ",", "日本語", "の", "。",
                                  "a", "word", "Header:", "000000000000000000000000000000", "-", "(", ")",
                                  "\u00a0", "\u3000", "\u200b", "e\u0301", "テキスト", "x", "\u0308", " \u0301",
                                  " \u0301\u0302", "\u3000\u0308", "\t\u0301", " \u0323", " \u200d", "\ue000"};
    std::mt19937 random(2026);
    for (int sample = 0; sample < 400; ++sample) {
        QString text;
        for (int i = static_cast<int>(random() % 60); i > 0; --i) text += QString::fromUtf8(pieces[random() % std::size(pieces)]);
        const int width = 20 + static_cast<int>(random() % 480);
        ASSERT_EQ(WrapperRowStarts(text, width), QtRowStarts(text, width)) << "width " << width << " text " << text.toStdString();
    }
}

// Rows measured in one font are forgotten for another, and kept when the
// same font is set again, as every resize does.
TEST(WrapDifferential, RowsFollowTheFont) {
    const QString text = Repeat("4F 0A 日本語 ", 40);
    TextBuffer buffer;
    buffer.replace(0, 0, text);
    QFont larger = WrapFont();
    larger.setPointSize(14);
    LineWrapper wrapper(buffer, kNoComposition, larger);
    wrapper.setWidth(151);
    ASSERT_NE(RowStarts(wrapper), QtRowStarts(text, 151));

    wrapper.setFont(WrapFont());
    EXPECT_EQ(RowStarts(wrapper), QtRowStarts(text, 151));
    wrapper.setFont(WrapFont());
    EXPECT_EQ(RowStarts(wrapper), QtRowStarts(text, 151));
}

// Rows are remembered between looks and forgotten as the text changes:
// after every edit and every change of the composition they must be the
// rows a fresh wrapper finds. Lines longer than a chunk keep what lies
// before an edit, and pieces change between being wrapped whole and in
// small chunks as Thai comes and goes.
struct EditedText {
    const char* name;
    QString text;
    std::vector<const char*> pieces;  // inserted at random places
    int steps;
};

void PrintTo(const EditedText& c, std::ostream* os) { *os << c.name; }

class RememberedRows : public testing::TestWithParam<EditedText> {};

std::vector<LineWrapper::Row> AllRows(const LineWrapper& wrapper) {
    std::vector<LineWrapper::Row> rows;
    for (auto row = std::optional(LineWrapper::RowRef{}); row; row = wrapper.next(*row)) rows.push_back(wrapper.row(*row));
    return rows;
}

TEST_P(RememberedRows, FollowEveryEdit) {
    const EditedText& c = GetParam();
    std::mt19937 random(7);
    std::mt19937 composing(11);
    const QString composed[] = {QStringLiteral("x"), QStringLiteral("にほんご"),
                                QStringLiteral("へんかんちゅうのながいぶんしょうをにゅうりょくします")};
    TextBuffer buffer;
    buffer.replace(0, 0, c.text);
    std::optional<Composition> composition;
    LineWrapper kept(buffer, composition, WrapFont());
    kept.setWidth(151);
    const auto setComposition = [&](std::optional<Composition> to) {
        const std::optional<qsizetype> old = composition ? std::optional(composition->position) : std::nullopt;
        composition = std::move(to);
        kept.compositionChanged(old);
    };
    const auto expectFreshRows = [&](int step, qsizetype position) {
        LineWrapper fresh(buffer, composition, WrapFont());
        fresh.setWidth(151);
        const std::vector<LineWrapper::Row> keptRows = AllRows(kept);
        const std::vector<LineWrapper::Row> freshRows = AllRows(fresh);
        ASSERT_EQ(keptRows.size(), freshRows.size()) << "step " << step;
        for (std::size_t i = 0; i < keptRows.size(); ++i) {
            ASSERT_EQ(keptRows[i].start, freshRows[i].start) << "step " << step << " row " << i;
            ASSERT_EQ(keptRows[i].end, freshRows[i].end) << "step " << step << " row " << i;
            ASSERT_EQ(keptRows[i].compositionAt, freshRows[i].compositionAt) << "step " << step << " row " << i;
            ASSERT_EQ(keptRows[i].compositionFrom, freshRows[i].compositionFrom) << "step " << step << " row " << i;
            ASSERT_EQ(keptRows[i].compositionLength, freshRows[i].compositionLength) << "step " << step << " row " << i;
        }
        ASSERT_EQ(kept.rowAt(position), fresh.rowAt(position)) << "step " << step;
    };
    for (int step = 0; step < c.steps; ++step) {
        // Looked at before the edit, near where it will be, or all.
        const auto position = static_cast<qsizetype>(random() % (buffer.size() + 1));
        if (random() % 2 == 0) {
            AllRows(kept);
        } else {
            kept.rowAt(position);
        }
        // An edit ends a composition, as an input method's commit does.
        if (composition) setComposition(std::nullopt);
        const auto length = std::min<qsizetype>(buffer.size() - position, random() % 4);
        const QString with = random() % 3 == 0 ? QString() : QString::fromUtf8(c.pieces[random() % c.pieces.size()]);
        const qsizetype linesBefore = buffer.lineCount();
        buffer.replace(position, length, with);
        kept.textReplaced(position, buffer.lineCount() != linesBefore || with.contains(u'\n'));
        ASSERT_NO_FATAL_FAILURE(expectFreshRows(step, position));

        // Then a composition may start somewhere, and grow where it stands.
        if (composing() % 2 == 0) continue;
        const auto at = static_cast<qsizetype>(composing() % (buffer.size() + 1));
        for (const QString& text : {composed[composing() % 2], composed[2]}) {
            setComposition(Composition{at, text, text.size()});
            ASSERT_NO_FATAL_FAILURE(expectFreshRows(step, at));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Texts, RememberedRows,
    testing::Values(EditedText{"ShortLines", QString(), {"4F ", "0123456789", " ", "日本語", "\t", "\n", "word "}, 600},
                    EditedText{"LongSolidLine", QStringLiteral("0123456789ABCDEF").repeated(9000),
                               {"4F", "0", " ", "日本語", "\t"}, 60},
                    EditedText{"LongLineOfWords", QStringLiteral("41 42 word 日本語 ").repeated(9000),
                               {"4F ", "0123456789", " ", "\u0E20\u0E32", "e\u0301"}, 60}),
    [](const testing::TestParamInfo<EditedText>& info) { return std::string(info.param.name); });

// A line longer than a chunk is cut near each 65,536 characters, or 4,096
// beyond ASCII, and every position belongs to exactly one row, in order;
// no row starts inside a character (the test font draws every mark here).
struct LongLine {
    const char* name;
    QString text;
};

void PrintTo(const LongLine& line, std::ostream* os) { *os << line.name; }

class LongLines : public testing::TestWithParam<LongLine> {};

TEST_P(LongLines, ChunksCoverTheLineInOrder) {
    TextBuffer buffer;
    buffer.replace(0, 0, GetParam().text);
    LineWrapper wrapper(buffer, kNoComposition, WrapFont());
    wrapper.setWidth(484);
    const QString text = buffer.toString();
    QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, text);
    qsizetype expectedStart = 0;
    for (auto row = std::optional(LineWrapper::RowRef{}); row; row = wrapper.next(*row)) {
        const LineWrapper::Row range = wrapper.row(*row);
        ASSERT_EQ(range.start, expectedStart);
        ASSERT_LT(range.start, range.end);
        characters.setPosition(range.start);
        ASSERT_TRUE(characters.isAtBoundary()) << "row at " << range.start;
        ASSERT_EQ(wrapper.rowAt(range.start), *row);
        expectedStart = range.end;
    }
    EXPECT_EQ(expectedStart, buffer.size());
    // From the end, the rows are the same ones.
    qsizetype expectedEnd = buffer.size();
    for (auto row = std::optional(wrapper.lastRow()); row; row = wrapper.previous(*row)) {
        const LineWrapper::Row range = wrapper.row(*row);
        ASSERT_EQ(range.end, expectedEnd);
        expectedEnd = range.start;
    }
    EXPECT_EQ(expectedEnd, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, LongLines,
    testing::Values(
        LongLine{"Hex", QStringLiteral("4F 6C ").repeated(40000) + QStringLiteral("0123456789ABCDEF").repeated(20000)},
        LongLine{"JapaneseAndHex", QStringLiteral("41 42 これは見出し\u3000").repeated(9000) +
                                       QStringLiteral("日本語の文章").repeated(3000)},
        // Thai is wrapped in small chunks; a piece whose start moved back
        // further than its end is longer than 65,536 characters.
        LongLine{"ThaiPiecesLongerThanAChunk", QStringLiteral("41 \u0E20\u0E32\u0E29").repeated(40000)},
        LongLine{"ZeroWidthSpacesAndMarks", QString(70000, QChar(0x200B)) + QStringLiteral("e\u0301\u0300").repeated(8000) +
                                                QStringLiteral("\U0001F44D\U0001F3FD").repeated(5000)},
        // Cut after the marks on a blank, not between them and the blank.
        LongLine{"MarksOnBlanks", QStringLiteral("41 \u0301\u0302").repeated(20000)}),
    [](const testing::TestParamInfo<LongLine>& info) { return std::string(info.param.name); });

// The composition is wrapped with the text of its row: a long one near the
// right edge goes on to the next row as text would.
TEST(Composition, WrapsWithTheRowThatHoldsIt) {
    TextBuffer buffer;
    const QString text = QStringLiteral("0123456789").repeated(3);
    buffer.replace(0, 0, text);
    std::optional<Composition> composition;
    LineWrapper wrapper(buffer, composition, WrapFont());
    wrapper.setWidth(151);
    const QString composed = QStringLiteral("にほんごのぶんしょうをにゅうりょくします");
    composition = Composition{text.size(), composed, composed.size()};
    wrapper.compositionChanged(std::nullopt);

    QString shown;
    for (auto row = std::optional(LineWrapper::RowRef{}); row; row = wrapper.next(*row)) {
        shown += wrapper.shownText(wrapper.row(*row));
    }
    EXPECT_EQ(shown, text + composed);
    EXPECT_EQ(RowStarts(wrapper).size(), QtRowStarts(text + composed, 151).size());
}

}  // namespace
}  // namespace hexquill
