// A selection dragged to another place in the text moves there, and with
// Ctrl held at the drop it is copied, as in QPlainTextEdit: each drag is
// made in the editor and in a QPlainTextEdit, each alone on the screen, by
// the same mouse events.

#include <QPlainTextEdit>
#include <gtest/gtest.h>

#include "editor/PlainTextEditor.h"
#include "tests/editor/Dragging.h"
#include "tests/support/QtPrinters.h"

namespace hexquill {
namespace {

struct DragCase {
    const char* name;
    qsizetype from;  // the selection
    qsizetype to;
    qsizetype dropAt;  // the character the drop lands before
    Qt::KeyboardModifiers modifiers;
    QString text;  // afterwards
};

void PrintTo(const DragCase& c, std::ostream* os) { *os << c.name; }

const QString kText = QStringLiteral("41 42 43 44");

struct Outcome {
    QString text;
    qsizetype cursor = 0;
    qsizetype anchor = 0;
    bool operator==(const Outcome&) const = default;
};

void PrintTo(const Outcome& o, std::ostream* os) {
    *os << "cursor " << o.cursor << ", anchor " << o.anchor << ", text \"" << o.text.toStdString() << '"';
}

class DraggedSelection : public testing::TestWithParam<DragCase> {};

TEST_P(DraggedSelection, MovesOrCopiesAsInQt) {
    const DragCase& c = GetParam();
    Outcome ours;
    {
        PlainTextEditor editor;
        ASSERT_TRUE(test::ShowWithText(editor, kText));
        editor.setSelection(c.from, c.to);
        const QRect dropBox = editor.characterRect(c.dropAt);
        ASSERT_TRUE(test::Drag(editor, test::Between(editor.characterRect(c.from), editor.characterRect(c.from + 1)),
                         {dropBox.left() + 1, dropBox.center().y()}, c.modifiers));
        ours = {editor.toPlainText(), editor.cursorPosition(), editor.anchorPosition()};
    }
    Outcome qt;
    {
        QPlainTextEdit editor;
        ASSERT_TRUE(test::ShowWithText(editor, kText));
        QTextCursor cursor(editor.document());
        const auto box = [&](qsizetype position) {
            cursor.setPosition(static_cast<int>(position));
            return editor.cursorRect(cursor);
        };
        const QRect from = box(c.from);
        const QRect next = box(c.from + 1);
        const QRect drop = box(c.dropAt);
        cursor.setPosition(static_cast<int>(c.from));
        cursor.setPosition(static_cast<int>(c.to), QTextCursor::KeepAnchor);
        editor.setTextCursor(cursor);
        ASSERT_TRUE(test::Drag(editor, test::Between(from, next), {drop.left() + 1, drop.center().y()}, c.modifiers));
        qt = {editor.toPlainText(), editor.textCursor().position(), editor.textCursor().anchor()};
    }
    EXPECT_EQ(qt.text, c.text) << "QPlainTextEdit itself";
    EXPECT_EQ(ours, qt);
}

INSTANTIATE_TEST_SUITE_P(Cases, DraggedSelection,
                         testing::Values(DragCase{"MovesForward", 3, 5, 9, Qt::NoModifier, QStringLiteral("41  43 4244")},
                                         DragCase{"MovesBack", 6, 8, 0, Qt::NoModifier, QStringLiteral("4341 42  44")},
                                         DragCase{"ControlCopies", 3, 5, 9, Qt::ControlModifier,
                                                  QStringLiteral("41 42 43 4244")},
                                         DragCase{"DropOnItselfChangesNothing", 3, 5, 4, Qt::NoModifier, kText}),
                         [](const testing::TestParamInfo<DragCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace hexquill
