#include <QTextLayout>
#include <gtest/gtest.h>

#include "editor/LineWrapper.h"
#include "tests/editor/TestFont.h"
#include "tests/support/QtPrinters.h"

namespace hexquill {
namespace {

QFont EditorFont() {
    QFont font = test::EditorFont();
    font.setKerning(false);
    return font;
}

// Where Qt's own text layout breaks `text` into lines of `width` when it
// wraps at word boundaries, or anywhere in a word too long for a line.
std::vector<qsizetype> QtRowStarts(const QString& text, qreal width) {
    QTextLayout layout(text, EditorFont());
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

std::vector<qsizetype> WrapperRowStarts(const QString& text, qreal width) {
    TextBuffer buffer;
    buffer.replace(0, 0, text);
    LineWrapper wrapper;
    wrapper.setFont(EditorFont());
    wrapper.setWidth(width);
    std::vector<qsizetype> starts;
    for (qsizetype index = 0; const auto row = wrapper.row(buffer, 0, index); ++index) starts.push_back(row->start);
    return starts;
}

QString Repeat(const char* piece, int times) {
    return QString::fromUtf8(piece).repeated(times);
}

struct WrapCase {
    const char* name;
    QString text;
};

void PrintTo(const WrapCase& c, std::ostream* os) { *os << c.name; }

class WrapsLikeQtLayout : public testing::TestWithParam<std::tuple<WrapCase, qreal>> {};

// The editor finds rows its own way, for speed; for ordinary text they must
// be the rows Qt's layout gives.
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
                        WrapCase{"Japanese", Repeat("日本語のテキストも折り返されます。", 8)},
                        WrapCase{"JapaneseAndHex", Repeat("データ 00 11 22 33 ", 20)},
                        WrapCase{"Punctuation", Repeat("a-b c(d) e/f, g.h; i!j? [k] ", 12)},
                        WrapCase{"RunsOfBlanks", Repeat("00    11      22 ", 25)},
                        WrapCase{"Tabs", Repeat("\t00\t11 22", 30)}),
        testing::Values(60.0, 151.0, 484.0)),
    [](const auto& info) {
        return std::string(std::get<0>(info.param).name) + "_" + std::to_string(static_cast<int>(std::get<1>(info.param)));
    });

}  // namespace
}  // namespace hexquill
