// The line index as tables of edits, each checked after every edit against
// the line starts found by walking the text: edits at the ends and in the
// middle, each further on or further back than the one before, also past
// lines just inserted, lines removed and added by the thousand, and across
// blocks of them.

#include <gtest/gtest.h>

#include <vector>

#include "editor/text/LineStarts.h"
#include "tests/support/QtPrinters.h"

namespace hexquill {
namespace {

struct Edit {
    qsizetype position;
    qsizetype removed;
    QString inserted;
    bool changesLines;
};

struct LinesCase {
    const char* name;
    QString text;
    std::vector<Edit> edits;
};

void PrintTo(const LinesCase& c, std::ostream* os) { *os << c.name; }

std::vector<qsizetype> StartsOf(const QString& text) {
    std::vector<qsizetype> starts{0};
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'\n') starts.push_back(i + 1);
    }
    return starts;
}

// Applies `edit` to both, the index through prepare and apply.
void Replace(LineStarts& lines, QString& text, const Edit& edit) {
    LineStarts::Edit prepared = lines.prepare(edit.position, edit.removed, edit.inserted);
    EXPECT_EQ(prepared.changesLines(), edit.changesLines);
    lines.apply(prepared);
    text.replace(edit.position, edit.removed, edit.inserted);
}

void ExpectIndexOf(const LineStarts& lines, const QString& text, std::size_t edit) {
    const std::vector<qsizetype> starts = StartsOf(text);
    ASSERT_EQ(lines.count(), static_cast<qsizetype>(starts.size())) << "edit " << edit;
    for (qsizetype line = 0; line < lines.count(); ++line) {
        ASSERT_EQ(lines.start(line), starts[static_cast<std::size_t>(line)]) << "edit " << edit << ", line " << line;
    }
    for (qsizetype position = 0, line = 0; position <= text.size(); ++position) {
        if (line + 1 < lines.count() && position == starts[static_cast<std::size_t>(line + 1)]) ++line;
        ASSERT_EQ(lines.lineOf(position), line) << "edit " << edit << ", position " << position;
    }
}

class LineStartsEdits : public testing::TestWithParam<LinesCase> {};

TEST_P(LineStartsEdits, FollowTheText) {
    LineStarts lines;
    QString text;
    Replace(lines, text, {0, 0, GetParam().text, GetParam().text.contains(u'\n')});
    ExpectIndexOf(lines, text, 0);
    const std::vector<Edit>& edits = GetParam().edits;
    for (std::size_t i = 0; i < edits.size(); ++i) {
        Replace(lines, text, edits[i]);
        ExpectIndexOf(lines, text, i + 1);
    }
}

const QString kTenLines = QStringLiteral("00\n11\n22\n33\n44\n55\n66\n77\n88\n99");

INSTANTIATE_TEST_SUITE_P(
    Cases, LineStartsEdits,
    testing::Values(
        LinesCase{"EmptyTextIsOneLine", QString(), {{0, 0, QStringLiteral("4"), false}, {0, 1, QString(), false}}},
        LinesCase{"EditsInTheLastLine", kTenLines,
                  {{28, 0, QStringLiteral("9999"), false}, {33, 1, QString(), false}, {31, 0, QStringLiteral("\n"), true}}},
        LinesCase{"EditsAtTheStart", kTenLines,
                  {{0, 0, QStringLiteral("x"), false}, {0, 0, QStringLiteral("\n"), true}, {0, 2, QString(), true}}},
        // Each edit moves the lines after it, those between it and the
        // edit before too.
        LinesCase{"EditsFurtherOn", kTenLines,
                  {{4, 0, QStringLiteral("1111"), false}, {20, 1, QString(), false}, {28, 0, QStringLiteral("8"), false}}},
        LinesCase{"EditsFurtherBack", kTenLines,
                  {{25, 0, QStringLiteral("888"), false}, {4, 1, QString(), false}, {1, 0, QStringLiteral("00"), false}}},
        // Lines inserted at line 2, then edits after them and before them.
        LinesCase{"EditsAroundInsertedLines", kTenLines,
                  {{6, 0, QStringLiteral("a\nb\nc\n"), true}, {30, 0, QStringLiteral("777"), false},
                   {1, 0, QStringLiteral("0"), false}, {37, 0, QStringLiteral("9\n9"), true}}},
        LinesCase{"LinesRemovedAndAdded", kTenLines,
                  {{3, 12, QString(), true}, {3, 0, QStringLiteral("x\ny\nz\nw\n"), true}, {5, 9, QStringLiteral("\n"), true}}},
        LinesCase{"ThousandsOfLines", QStringLiteral("41\n").repeated(3000),
                  {{3000, 3000, QString(), true}, {0, 0, QStringLiteral("\n").repeated(5000), true},
                   {8000, 10, QStringLiteral("4"), true}, {6, 6, QStringLiteral("ab"), true}}},
        // Blocks of lines: removed across several, one split into several
        // by a paste, a key at the start moving all, and nearly all removed.
        LinesCase{"LinesInBlocks", QStringLiteral("4\n").repeated(40000),
                  {{10001, 40001, QString(), true}, {3, 0, QStringLiteral("\n").repeated(20000), true},
                   {16386, 1, QStringLiteral("x\n"), true}, {0, 0, QStringLiteral("0"), false},
                   {60000, 0, QStringLiteral("\n"), true}, {1, 59000, QString(), true}}}),
    [](const testing::TestParamInfo<LinesCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace hexquill
