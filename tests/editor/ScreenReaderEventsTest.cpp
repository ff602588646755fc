// What screen readers hear of each edit and caret move, from the editor and
// from a QPlainTextEdit side by side: the same notices, in the same order.
//
// Differences kept on purpose:
//   - QPlainTextEdit tells of removed text as as many spaces, its document
//     having forgotten the text by then; the editor tells the text itself,
//     so that a screen reader can say what went. The comparison reads the
//     editor's removed text as spaces, and checks on its own that it is
//     the text removed.
//   - QPlainTextEdit tells of a line break it inserts as U+2029, the
//     paragraph separator its document keeps between blocks; the editor
//     tells '\n', the line break its text holds and its text interface
//     gives. The comparison reads U+2029 as '\n'.
//   - While an input method composes, QPlainTextEdit tells of the whole
//     paragraph as replaced at every change of the composition, the commit
//     among them, as its layout lays the paragraph out anew; the editor
//     tells only of the text a commit inserts, as every other edit. For a
//     commit the comparison leaves out what either says of the text, and
//     checks the editor's on its own.

#include <QAccessible>
#include <QPlainTextEdit>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "editor/PlainTextEditor.h"
#include "tests/editor/Dragging.h"
#include "tests/editor/SideBySide.h"
#include "tests/support/QtPrinters.h"

namespace hexquill {
namespace {

using test::Kind;
using test::Press;
using test::Step;
using test::Type;

struct Notice {
    const QObject* object;
    std::string said;  // removed text as spaces
    QString removed;
    bool ofText = false;
};

std::vector<Notice>& Notices() {
    static std::vector<Notice> notices;
    return notices;
}

std::string Quoted(const QString& text) {
    return '"' + text.toStdString() + '"';
}

void Record(QAccessibleEvent* event) {
    const auto spaces = [](const QString& text) { return Quoted(QString(text.size(), u' ')); };
    const auto lines = [](QString text) { return Quoted(text.replace(QChar::ParagraphSeparator, u'\n')); };
    switch (event->type()) {
        case QAccessible::TextInserted: {
            const auto* inserted = static_cast<QAccessibleTextInsertEvent*>(event);
            Notices().push_back({event->object(),
                                 "inserted " + lines(inserted->textInserted()) + " at " +
                                     std::to_string(inserted->changePosition()),
                                 QString(), true});
            break;
        }
        case QAccessible::TextRemoved: {
            const auto* removed = static_cast<QAccessibleTextRemoveEvent*>(event);
            Notices().push_back({event->object(),
                                 "removed " + spaces(removed->textRemoved()) + " at " +
                                     std::to_string(removed->changePosition()),
                                 removed->textRemoved(), true});
            break;
        }
        case QAccessible::TextUpdated: {
            const auto* updated = static_cast<QAccessibleTextUpdateEvent*>(event);
            Notices().push_back({event->object(),
                                 "replaced " + spaces(updated->textRemoved()) + " by " +
                                     lines(updated->textInserted()) + " at " + std::to_string(updated->changePosition()),
                                 updated->textRemoved(), true});
            break;
        }
        case QAccessible::TextCaretMoved:
            Notices().push_back({event->object(),
                                 "caret at " + std::to_string(static_cast<QAccessibleTextCursorEvent*>(event)->cursorPosition()),
                                 QString()});
            break;
        case QAccessible::TextSelectionChanged: {
            const auto* selected = static_cast<QAccessibleTextSelectionEvent*>(event);
            Notices().push_back({event->object(),
                                 "selected " + std::to_string(selected->selectionStart()) + " to " +
                                     std::to_string(selected->selectionEnd()),
                                 QString()});
            break;
        }
        default:
            break;
    }
}

// What `object` was heard to say, one notice a line: all of it, or of the
// text only, or all but that.
enum class Said { All, OfText, OfAllButText };

std::string SaidBy(const QObject* object, Said which = Said::All) {
    std::string said;
    for (const Notice& notice : Notices()) {
        if (notice.object != object || (which == Said::OfText && !notice.ofText) ||
            (which == Said::OfAllButText && notice.ofText)) {
            continue;
        }
        said += notice.said + '\n';
    }
    return said;
}

QStringList RemovedBy(const QObject* object) {
    QStringList removed;
    for (const Notice& notice : Notices()) {
        if (notice.object == object && !notice.removed.isNull()) removed.append(notice.removed);
    }
    return removed;
}

class ScreenReader : public testing::Test {
protected:
    ScreenReader() {
        previous_ = QAccessible::installUpdateHandler(Record);
        Notices().clear();
    }
    ~ScreenReader() override { QAccessible::installUpdateHandler(previous_); }

private:
    QAccessible::UpdateHandler previous_ = nullptr;
};

struct HeardCase {
    const char* name;
    std::vector<Step> before;
    std::vector<Step> steps;  // what is listened to
    QStringList removed;      // the text the editor tells of as removed
    // For an input method's commit: what the editor says of the text,
    // where QPlainTextEdit tells of its paragraph.
    std::optional<std::string> ofText = std::nullopt;
};

void PrintTo(const HeardCase& c, std::ostream* os) { *os << c.name; }

class HeardEdits : public ScreenReader, public testing::WithParamInterface<HeardCase> {};

TEST_P(HeardEdits, AreHeardAsFromQPlainTextEdit) {
    ASSERT_TRUE(QAccessible::isActive()) << "no screen reader listens on this platform";
    const HeardCase& c = GetParam();
    test::Pair pair({300, 120});
    for (const Step& step : c.before) pair.run(step);
    Notices().clear();
    for (const Step& step : c.steps) pair.run(step);
    const Said compared = c.ofText ? Said::OfAllButText : Said::All;
    const std::string qt = SaidBy(&pair.qtEditor(), compared);
    EXPECT_FALSE(qt.empty());
    EXPECT_EQ(SaidBy(&pair.ourEditor(), compared), qt);
    if (c.ofText) {
        EXPECT_EQ(SaidBy(&pair.ourEditor(), Said::OfText), *c.ofText);
    }
    EXPECT_EQ(RemovedBy(&pair.ourEditor()), c.removed);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HeardEdits,
    testing::Values(
        HeardCase{"Typing", {Type("41 ")}, {Type("42")}, {}},
        HeardCase{"TypingOverASelection",
                  {Type("41 42"), Press(Qt::Key_Left, Qt::ShiftModifier)},
                  {Type("3")},
                  {QStringLiteral("2")}},
        HeardCase{"Paste", {Type("41 ")}, {{Kind::Paste, QStringLiteral("42\r\n43")}}, {}},
        HeardCase{"Backspace", {Type("41 42")}, {Press(Qt::Key_Backspace)}, {QStringLiteral("2")}},
        HeardCase{"ControlBackspace",
                  {Type("41 4243")},
                  {Press(Qt::Key_Backspace, Qt::ControlModifier)},
                  {QStringLiteral("4243")}},
        HeardCase{"ControlDelete",
                  {Type("41 42 43"), Press(Qt::Key_Home), Press(Qt::Key_Right)},
                  {Press(Qt::Key_Delete, Qt::ControlModifier)},
                  {QStringLiteral("1 ")}},
        HeardCase{"ControlDeleteAtTheLineEnd",
                  {Type("41"), Press(Qt::Key_Return), Type("42"), Press(Qt::Key_Up), Press(Qt::Key_End)},
                  {Press(Qt::Key_Delete, Qt::ControlModifier)},
                  {QStringLiteral("\n")}},
        HeardCase{"SelectingWithKeys", {Type("41 42")}, {Press(Qt::Key_Left, Qt::ShiftModifier),
                                                         Press(Qt::Key_Left, Qt::ControlModifier | Qt::ShiftModifier),
                                                         Press(Qt::Key_Right)}, {}},
        HeardCase{"SelectAllAndDelete",
                  {Type("41 42")},
                  {Press(Qt::Key_A, Qt::ControlModifier), Press(Qt::Key_Delete)},
                  {QStringLiteral("41 42")}},
        HeardCase{"Undo", {Type("41 "), Type("42")}, {Press(Qt::Key_Z, Qt::ControlModifier)}, {QStringLiteral("41 42")}},
        HeardCase{"UndoWithTheCursorAtTheStart",
                  {Type("41"), Press(Qt::Key_Return), Type("42"), Press(Qt::Key_Left), Press(Qt::Key_Left)},
                  {Press(Qt::Key_Z, Qt::ControlModifier)},
                  {QStringLiteral("42")}},
        HeardCase{"UndoOfADeletion",
                  {Type("41 42"), Press(Qt::Key_Backspace), Press(Qt::Key_Backspace)},
                  {Press(Qt::Key_Z, Qt::ControlModifier)},
                  {}},
        HeardCase{"InputMethodCommit",
                  {Type("41 "), {Kind::Preedit, QStringLiteral("かんじ"), {}, {}, 3}},
                  {{Kind::Commit, QStringLiteral("漢字")}},
                  {},
                  "inserted \"漢字\" at 3\n"},
        HeardCase{"Delete", {Type("41 42"), Press(Qt::Key_Home)}, {Press(Qt::Key_Delete)}, {QStringLiteral("4")}},
        HeardCase{"Return", {Type("41 42"), Press(Qt::Key_Left)}, {Press(Qt::Key_Return)}, {}},
        HeardCase{"CutASelectionMadeBackwards",
                  {Type("41 42"), Press(Qt::Key_Left, Qt::ShiftModifier), Press(Qt::Key_Left, Qt::ShiftModifier)},
                  {Press(Qt::Key_X, Qt::ControlModifier)},
                  {QStringLiteral("42")}},
        HeardCase{"SelectingAPageDown",
                  {{Kind::Paste, QStringLiteral("41\n").repeated(30)}, Press(Qt::Key_Home, Qt::ControlModifier)},
                  {Press(Qt::Key_PageDown, Qt::ShiftModifier), Press(Qt::Key_PageDown, Qt::ShiftModifier),
                   Press(Qt::Key_PageUp)},
                  {}},
        HeardCase{"Reconversion", {Type("41 42")}, {{Kind::Reconvert, QStringLiteral("四二")}}, {QStringLiteral("42")},
                  "replaced \"  \" by \"四二\" at 3\n"},
        HeardCase{"DoubleAndTripleClicks",
                  {Type("41 42\n43 44")},
                  {{Kind::DoubleClick, {}, {}, {}, 4}, {Kind::TripleClick, {}, {}, {}, 7}},
                  {}},
        HeardCase{"DragAndWordDrag",
                  {Type("41 42 43 44")},
                  {{Kind::Drag, {}, {}, {}, 1, 7}, {Kind::WordDrag, {}, {}, {}, 10, 4}},
                  {}},
        HeardCase{"ClickAndShiftClick",
                  {Type("41 42 43")},
                  {{Kind::Click, {}, {}, {}, 1}, {Kind::ShiftClick, {}, {}, {}, 6}},
                  {}}),
    [](const testing::TestParamInfo<HeardCase>& info) { return std::string(info.param.name); });

// A selection dragged to another place in the text, in each editor alone
// on the screen, as the drag tests make it.
TEST_F(ScreenReader, AMoveDropIsHeardAsFromQPlainTextEdit) {
    ASSERT_TRUE(QAccessible::isActive()) << "no screen reader listens on this platform";
    const QString text = QStringLiteral("41 42 43 44");
    std::string ours;
    QStringList oursRemoved;
    {
        PlainTextEditor editor;
        ASSERT_TRUE(test::ShowWithText(editor, text));
        editor.setSelection(3, 5);
        const QRect drop = editor.characterRect(9);
        Notices().clear();
        ASSERT_TRUE(test::Drag(editor, test::Between(editor.characterRect(3), editor.characterRect(4)),
                               {drop.left() + 1, drop.center().y()}, Qt::NoModifier));
        ASSERT_EQ(editor.toPlainText(), QStringLiteral("41  43 4244"));
        ours = SaidBy(&editor);
        oursRemoved = RemovedBy(&editor);
    }
    std::string qt;
    {
        QPlainTextEdit editor;
        ASSERT_TRUE(test::ShowWithText(editor, text));
        QTextCursor cursor(editor.document());
        const auto box = [&](int position) {
            cursor.setPosition(position);
            return editor.cursorRect(cursor);
        };
        const QRect from = box(3);
        const QRect next = box(4);
        const QRect drop = box(9);
        cursor.setPosition(3);
        cursor.setPosition(5, QTextCursor::KeepAnchor);
        editor.setTextCursor(cursor);
        Notices().clear();
        ASSERT_TRUE(test::Drag(editor, test::Between(from, next), {drop.left() + 1, drop.center().y()}, Qt::NoModifier));
        ASSERT_EQ(editor.toPlainText(), QStringLiteral("41  43 4244"));
        qt = SaidBy(&editor);
    }
    EXPECT_FALSE(qt.empty());
    EXPECT_EQ(ours, qt);
    EXPECT_EQ(oursRemoved.join(u'|'), QStringLiteral("42 43 "));
}

}  // namespace
}  // namespace hexquill
