// The history keeps the larger of 64 MiB and twice the text, dropping its
// oldest steps first and never the one just made.

#include "editor/EditHistory.h"

#include <gtest/gtest.h>

namespace hexquill {
namespace {

constexpr qsizetype kMiB = qsizetype{1} << 20;
constexpr qsizetype kCharacter = sizeof(QChar);

struct BudgetCase {
    const char* name;
    qsizetype textSize;    // characters in the text as the edits are made
    qsizetype stepChars;   // characters each step removes and inserts
    int steps;
    int expectedUndoable;  // steps left to take back
};

void PrintTo(const BudgetCase& c, std::ostream* os) { *os << c.name; }

class HistoryBudget : public testing::TestWithParam<BudgetCase> {};

TextEdit Replacement(qsizetype position, const QString& removed, const QString& inserted) {
    TextEdit edit;
    edit.position = position;
    edit.removed = removed;
    edit.inserted = inserted;
    return edit;
}

// Each step replaces the whole text by another of the same size, as a
// paste over everything does; the strings share one buffer, so the case
// costs little memory while the history counts every character.
TEST_P(HistoryBudget, KeepsTheNewestStepsWithinIt) {
    const BudgetCase& c = GetParam();
    const QString removed(c.stepChars, u'0');
    const QString inserted(c.stepChars, u'1');
    EditHistory history;
    history.clear(c.textSize);
    for (int i = 0; i < c.steps; ++i) history.record(Replacement(0, removed, inserted), EditHistory::Kind::Other, c.textSize);

    const qsizetype budget = std::max(64 * kMiB, 2 * c.textSize * kCharacter);
    const qsizetype stepBytes = 2 * c.stepChars * kCharacter;
    EXPECT_LE(history.size(), std::max(budget, stepBytes));
    int undoable = 0;
    while (const auto edit = history.undo()) {
        EXPECT_EQ(edit->inserted, inserted);
        ++undoable;
    }
    EXPECT_EQ(undoable, c.expectedUndoable);
    // What was taken back can be made again, all of it.
    int redoable = 0;
    while (history.redo()) ++redoable;
    EXPECT_EQ(redoable, c.expectedUndoable);
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, HistoryBudget,
    testing::Values(
        // 1 MiB steps (4 MiB each with what they replaced): sixteen fit in 64 MiB.
        BudgetCase{"SmallTextKeeps64MiB", 1 * kMiB, 1 * kMiB, 40, 16},
        BudgetCase{"FewStepsAreAllKept", 1 * kMiB, 1 * kMiB, 5, 5},
        // A 64 Mi-character text (128 MiB): twice it, 256 MiB, is the budget.
        BudgetCase{"LargeTextKeepsTwiceItself", 64 * kMiB, 16 * kMiB, 10, 4},
        // A step larger than the whole budget is still kept, alone.
        BudgetCase{"OversizedStepIsKeptAlone", 1 * kMiB, 20 * kMiB, 3, 1}),
    [](const testing::TestParamInfo<BudgetCase>& info) { return std::string(info.param.name); });

// Typing after an undo forgets what was undone, and its bytes with it.
TEST(HistoryBudget, ANewEditForgetsWhatWasUndone) {
    EditHistory history;
    history.clear(0);
    history.record(Replacement(0, QString(), QString(8 * kMiB, u'A')), EditHistory::Kind::Other, 8 * kMiB);
    ASSERT_TRUE(history.undo());
    history.record(Replacement(0, QString(), QStringLiteral("B")), EditHistory::Kind::Typed, 1);
    EXPECT_FALSE(history.canRedo());
    EXPECT_EQ(history.size(), kCharacter);
}

}  // namespace
}  // namespace hexquill
