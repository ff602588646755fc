// The history keeps the larger of 64 MiB and twice the text, dropping its
// oldest steps first and never the one just made.

#include "editor/text/EditHistory.h"

#include <gtest/gtest.h>

namespace hexquill {
namespace {

// A step taken back or again as the editor takes it: prepared, then
// committed once the text has changed.
std::optional<TextEdit> Take(std::optional<EditHistory::PendingStep> step) {
    if (!step) return std::nullopt;
    const TextEdit edit = step->edit();
    step->commit();
    return edit;
}
std::optional<TextEdit> Undo(EditHistory& history) { return Take(history.prepareUndo()); }
std::optional<TextEdit> Redo(EditHistory& history) { return Take(history.prepareRedo()); }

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
    while (const auto edit = Undo(history)) {
        EXPECT_EQ(edit->inserted, inserted);
        ++undoable;
    }
    EXPECT_EQ(undoable, c.expectedUndoable);
    // What was taken back can be made again, all of it.
    int redoable = 0;
    while (Redo(history)) ++redoable;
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
    ASSERT_TRUE(Undo(history));
    history.record(Replacement(0, QString(), QStringLiteral("B")), EditHistory::Kind::Typed, 1);
    EXPECT_FALSE(history.canRedo());
    EXPECT_EQ(history.size(), kCharacter);
}

// A step that could not be applied, its text wanting memory, is never
// committed: the history stays as it was, and the step can be taken later.
TEST(History, AStepNotCommittedStaysToBeTaken) {
    EditHistory history;
    history.clear(0);
    history.record(Replacement(0, QString(), QStringLiteral("41")), EditHistory::Kind::Other, 2);
    history.record(Replacement(2, QString(), QStringLiteral("\n")), EditHistory::Kind::Other, 3);
    {
        const auto refused = history.prepareUndo();
        ASSERT_TRUE(refused);
        EXPECT_EQ(refused->edit().inserted, QStringLiteral("\n"));
    }
    EXPECT_FALSE(history.canRedo());
    const auto undone = Undo(history);
    ASSERT_TRUE(undone);
    EXPECT_EQ(undone->inserted, QStringLiteral("\n"));
    ASSERT_TRUE(Undo(history));
    EXPECT_FALSE(history.canUndo());
    {
        const auto refused = history.prepareRedo();
        ASSERT_TRUE(refused);
    }
    EXPECT_EQ(Redo(history)->inserted, QStringLiteral("41"));
    EXPECT_EQ(Redo(history)->inserted, QStringLiteral("\n"));
    EXPECT_FALSE(history.canRedo());
}

}  // namespace
}  // namespace hexquill
