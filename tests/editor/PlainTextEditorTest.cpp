#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QTest>
#include <QWheelEvent>
#include <functional>
#include <vector>
#include <gtest/gtest.h>

#include "editor/PlainTextEditor.h"
#include "tests/editor/TestEditor.h"
#include "tests/support/QtPrinters.h"

namespace hexquill {
namespace {

// The editor alone, shown at the main window's editor size.
class PlainTextEditorTest : public testing::Test {
public:
    PlainTextEditorTest() {
        test::Show(editor_, {492, 320});
        editor_.setFocus();
    }

    // Types `text` a character at a time, as a keyboard does.
    void Keys(const QString& text) {
        for (const char32_t c : text.toUcs4()) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString::fromUcs4(&c, 1));
            QApplication::sendEvent(&editor_, &press);
        }
    }
    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(&editor_, key, modifiers);
    }
    void Key(QKeySequence::StandardKey standard) {
        const QKeyCombination combination = QKeySequence(standard)[0];
        QTest::keyClick(&editor_, combination.key(), combination.keyboardModifiers());
    }
    qsizetype CursorPosition() const { return editor_.inputMethodQuery(Qt::ImAbsolutePosition).toLongLong(); }
    QRect CursorRect() const { return editor_.inputMethodQuery(Qt::ImCursorRectangle).toRect(); }

    PlainTextEditor editor_;
};

struct KeyCase {
    const char* name;
    std::function<void(PlainTextEditorTest&)> keys;
    QString text;
};

void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }

class EditingKeys : public PlainTextEditorTest, public testing::WithParamInterface<KeyCase> {};

TEST_P(EditingKeys, GiveTheText) {
    GetParam().keys(*this);
    EXPECT_EQ(editor_.toPlainText(), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EditingKeys,
    testing::Values(
        KeyCase{"TypeAndBackspace",
                [](PlainTextEditorTest& t) {
                    t.Keys(QStringLiteral("0123"));
                    t.Key(Qt::Key_Backspace);
                },
                QStringLiteral("012")},
        KeyCase{"TypeInTheMiddle",
                [](PlainTextEditorTest& t) {
                    t.Keys(QStringLiteral("ab"));
                    t.Key(Qt::Key_Left);
                    t.Key(Qt::Key_Left);
                    t.Keys(QStringLiteral("x"));
                },
                QStringLiteral("xab")},
        KeyCase{"EnterSplitsTheLine",
                [](PlainTextEditorTest& t) {
                    t.Keys(QStringLiteral("4142"));
                    t.Key(Qt::Key_Left);
                    t.Key(Qt::Key_Left);
                    t.Key(Qt::Key_Return);
                },
                QStringLiteral("41\n42")},
        KeyCase{"BackspaceJoinsLines",
                [](PlainTextEditorTest& t) {
                    t.Keys(QStringLiteral("41"));
                    t.Key(Qt::Key_Return);
                    t.Keys(QStringLiteral("42"));
                    t.Key(Qt::Key_Home);
                    t.Key(Qt::Key_Backspace);
                },
                QStringLiteral("4142")},
        KeyCase{"TypingReplacesASelection",
                [](PlainTextEditorTest& t) {
                    t.Keys(QStringLiteral("41 42"));
                    t.Key(Qt::Key_Left, Qt::ShiftModifier);
                    t.Key(Qt::Key_Left, Qt::ShiftModifier);
                    t.Keys(QStringLiteral("FF"));
                },
                QStringLiteral("41 FF")},
        KeyCase{"DeleteTakesTheNextCharacter",
                [](PlainTextEditorTest& t) {
                    t.Keys(QStringLiteral("abc"));
                    t.Key(Qt::Key_Home);
                    t.Key(Qt::Key_Delete);
                },
                QStringLiteral("bc")},
        KeyCase{"ControlBackspaceTakesAWord",
                [](PlainTextEditorTest& t) {
                    t.Keys(QStringLiteral("41 4243"));
                    t.Key(QKeySequence::DeleteStartOfWord);
                },
                QStringLiteral("41 ")},
        KeyCase{"BackspaceTakesASurrogatePairWhole",
                [](PlainTextEditorTest& t) {
                    t.Keys(QStringLiteral("a\U0001F600"));
                    t.Key(Qt::Key_Backspace);
                },
                QStringLiteral("a")},
        KeyCase{"RightStepsOverASurrogatePair",
                [](PlainTextEditorTest& t) {
                    t.Keys(QStringLiteral("\U0001F600b"));
                    t.Key(Qt::Key_Home);
                    t.Key(Qt::Key_Right);
                    t.Keys(QStringLiteral("x"));
                },
                QStringLiteral("\U0001F600xb")},
        KeyCase{"TabTypesATab",
                [](PlainTextEditorTest& t) {
                    t.Keys(QStringLiteral("41"));
                    t.Key(Qt::Key_Tab);
                    t.Keys(QStringLiteral("42"));
                },
                QStringLiteral("41\t42")},
        KeyCase{"UndoTakesBackTypingAsOne",
                [](PlainTextEditorTest& t) {
                    t.Keys(QStringLiteral("41"));
                    t.Key(Qt::Key_Return);
                    t.Keys(QStringLiteral("4243"));
                    t.Key(QKeySequence::Undo);
                },
                QStringLiteral("41\n")},
        KeyCase{"RedoPutsItBack",
                [](PlainTextEditorTest& t) {
                    t.Keys(QStringLiteral("4243"));
                    t.Key(Qt::Key_Backspace);
                    t.Key(QKeySequence::Undo);
                    t.Key(QKeySequence::Undo);
                    t.Key(QKeySequence::Redo);
                },
                QStringLiteral("4243")},
        KeyCase{"UndoAfterSelectAllAndDeleteRestores",
                [](PlainTextEditorTest& t) {
                    t.Keys(QStringLiteral("41 42"));
                    t.Key(QKeySequence::SelectAll);
                    t.Key(Qt::Key_Delete);
                    t.Key(QKeySequence::Undo);
                },
                QStringLiteral("41 42")}),
    [](const testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.name); });

TEST_F(PlainTextEditorTest, PasteTurnsEveryLineBreakIntoANewline) {
    QApplication::clipboard()->setText(QStringLiteral("41\r\n42\r43\u202944"));
    Keys(QStringLiteral("00 "));
    Key(QKeySequence::Paste);
    EXPECT_EQ(editor_.toPlainText(), QStringLiteral("00 41\n42\n43\n44"));
    Key(QKeySequence::Undo);
    EXPECT_EQ(editor_.toPlainText(), QStringLiteral("00 "));
}

TEST_F(PlainTextEditorTest, CopyAndCutPutTheSelectionOnTheClipboard) {
    editor_.setPlainText(QStringLiteral("41 42\n43"));
    Key(QKeySequence::SelectAll);
    Key(QKeySequence::Copy);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("41 42\n43"));

    Key(QKeySequence::MoveToStartOfDocument);
    Key(QKeySequence::SelectNextWord);
    Key(QKeySequence::Cut);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("41 "));
    EXPECT_EQ(editor_.toPlainText(), QStringLiteral("42\n43"));
}

// An input method first shows what is being composed, which is not yet
// text, then commits it.
TEST_F(PlainTextEditorTest, InputMethodComposesThenCommits) {
    Keys(QStringLiteral("41 "));
    QInputMethodEvent compose(QStringLiteral("よんに"), {});
    QApplication::sendEvent(&editor_, &compose);
    EXPECT_EQ(editor_.toPlainText(), QStringLiteral("41 "));

    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral("４２"));
    QApplication::sendEvent(&editor_, &commit);
    EXPECT_EQ(editor_.toPlainText(), QStringLiteral("41 ４２"));
    EXPECT_EQ(editor_.inputMethodQuery(Qt::ImSurroundingText).toString(), QStringLiteral("41 ４２"));
    EXPECT_EQ(editor_.inputMethodQuery(Qt::ImCursorPosition).toInt(), 5);

    // Reconversion: the method replaces the two characters before the caret.
    QInputMethodEvent replace;
    replace.setCommitString(QStringLiteral("42"), -2, 2);
    QApplication::sendEvent(&editor_, &replace);
    EXPECT_EQ(editor_.toPlainText(), QStringLiteral("41 42"));
}

// A run of digits longer than a row wraps anywhere; Down goes to the next
// row of the same line, at the same place.
TEST_F(PlainTextEditorTest, DownAndUpMoveByRowsOfAWrappedLine) {
    editor_.setPlainText(QStringLiteral("0123456789ABCDEF").repeated(20));
    const QRect first = CursorRect();
    Key(Qt::Key_Down);
    const QRect second = CursorRect();
    EXPECT_GT(CursorPosition(), 40);
    EXPECT_LT(CursorPosition(), 100);
    EXPECT_EQ(second.left(), first.left());
    EXPECT_EQ(second.top(), first.bottom() + 1);
    Key(Qt::Key_Up);
    EXPECT_EQ(CursorPosition(), 0);
}

// Three fine steps of a touchpad make one wheel step: three rows. Scrolled,
// the text starts right at the top, without the margin it has at its start.
TEST_F(PlainTextEditorTest, WheelScrollsByRowsAndAddsUpFineSteps) {
    editor_.setPlainText(QStringLiteral("00\n").repeated(200));
    EXPECT_EQ(editor_.characterRect(0).top(), 4);
    for (int i = 0; i < 3; ++i) {
        const QPointF inside(10, 10);
        QWheelEvent turn(inside, editor_.viewport()->mapToGlobal(inside), QPoint(), QPoint(0, -40), Qt::NoButton,
                         Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(editor_.viewport(), &turn);
    }
    const qsizetype fourthLine = 3 * QApplication::wheelScrollLines();  // lines of three characters
    EXPECT_TRUE(editor_.characterRect(0).isEmpty());
    EXPECT_EQ(editor_.characterRect(fourthLine).top(), 0);
}

TEST_F(PlainTextEditorTest, ClicksPlaceTheCaretAndDoubleClicksSelectAWord) {
    editor_.setPlainText(QStringLiteral("41 4243 44\nsecond line"));
    Key(Qt::Key_Down);
    const QPoint onSecondLine = CursorRect().center() - editor_.viewport()->pos();
    Key(QKeySequence::MoveToStartOfDocument);
    QTest::mouseClick(editor_.viewport(), Qt::LeftButton, {}, onSecondLine);
    EXPECT_EQ(CursorPosition(), 11);

    Key(QKeySequence::MoveToStartOfDocument);
    Key(Qt::Key_Right);
    Key(Qt::Key_Right);
    Key(Qt::Key_Right);
    Key(Qt::Key_Right);
    const QPoint inSecondWord = CursorRect().center() - editor_.viewport()->pos();
    QTest::mouseDClick(editor_.viewport(), Qt::LeftButton, {}, inSecondWord);
    EXPECT_EQ(editor_.selectedText(), QStringLiteral("4243"));
}

TEST_F(PlainTextEditorTest, ScreenReadersSeeAnEditableTextWithItsCaretAndSelection) {
    editor_.setPlainText(QStringLiteral("41 42\n43"));
    editor_.setSelection(3, 5);
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&editor_);
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->role(), QAccessible::EditableText);
    EXPECT_TRUE(accessible->state().editable);
    EXPECT_TRUE(accessible->state().multiLine);

    QAccessibleTextInterface* text = accessible->textInterface();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->characterCount(), 8);
    EXPECT_EQ(text->cursorPosition(), 5);
    ASSERT_EQ(text->selectionCount(), 1);
    int start = 0;
    int end = 0;
    text->selection(0, &start, &end);
    EXPECT_EQ(std::pair(start, end), std::pair(3, 5));
    EXPECT_EQ(text->textAtOffset(6, QAccessible::LineBoundary, &start, &end), QStringLiteral("43"));
    EXPECT_FALSE(text->characterRect(0).isEmpty());

    accessible->editableTextInterface()->replaceText(0, 2, QStringLiteral("FF"));
    EXPECT_EQ(editor_.toPlainText(), QStringLiteral("FF 42\n43"));
}

TEST_F(PlainTextEditorTest, DroppedTextLandsWhereItIsDropped) {
    editor_.setPlainText(QStringLiteral("41 42"));
    editor_.setSelection(3, 3);
    const QPointF beforeSecondPair = editor_.characterRect(3).topLeft() + QPointF(0, 2);
    QMimeData data;
    data.setText(QStringLiteral("FF "));
    QDragEnterEvent enter(beforeSecondPair.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(editor_.viewport(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(beforeSecondPair, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(editor_.viewport(), &drop);
    EXPECT_TRUE(drop.isAccepted());
    EXPECT_EQ(editor_.toPlainText(), QStringLiteral("41 FF 42"));
}

// A composition whose input method hid the cursor, ended by an undo or by
// new text: the cursor shows again where it stands.
TEST_F(PlainTextEditorTest, ACursorAnInputMethodHidShowsOnceItsCompositionEnds) {
    editor_.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&editor_));
    const auto cursorShown = [&] {
        const QImage shown = editor_.viewport()->grab().toImage();
        const QRect cursor = editor_.cursorRect();
        const QRgb base = editor_.palette().base().color().rgb();
        for (int y = cursor.top(); y <= cursor.bottom(); ++y) {
            if (shown.pixel(cursor.left(), y) != base) return true;
        }
        return false;
    };
    for (const auto& end : std::vector<std::function<void()>>{[&] { editor_.undo(); },
                                                               [&] { editor_.setPlainText(QStringLiteral("43")); }}) {
        Keys(QStringLiteral("41 42"));
        QInputMethodEvent compose(QStringLiteral("よん"), {{QInputMethodEvent::Cursor, 2, 0, QVariant()}});
        QApplication::sendEvent(&editor_, &compose);
        ASSERT_FALSE(cursorShown());
        end();
        EXPECT_TRUE(cursorShown());
    }
}

// Dropped files put the cursor where they were dropped, as a click does:
// Up and Down go on from there, not from where they went before.
TEST_F(PlainTextEditorTest, DroppedFilesPutTheCursorWhereTheyWereDropped) {
    editor_.setPlainText(QStringLiteral("41 42 43 44\n45 46 47 48\n49"));
    Key(Qt::Key_End);
    Key(Qt::Key_Down);
    ASSERT_EQ(CursorPosition(), 23);
    const QPointF atThirdCharacter = editor_.characterRect(3).topLeft() + QPointF(1, 2);
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QStringLiteral("/nowhere/dropped.txt"))});
    QDragEnterEvent enter(atThirdCharacter.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(editor_.viewport(), &enter);
    QDropEvent drop(atThirdCharacter, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(editor_.viewport(), &drop);
    ASSERT_EQ(CursorPosition(), 3);
    Key(Qt::Key_Down);
    EXPECT_EQ(CursorPosition(), 15);
}

// A million lines: the end is reached at once and shown on the screen.
TEST_F(PlainTextEditorTest, EndOfAMillionLinesIsShown) {
    editor_.setPlainText(QStringLiteral("00112233445566778899AABBCCDDEEFF\n").repeated(1'000'000) + QStringLiteral("FF"));
    Key(QKeySequence::MoveToEndOfDocument);
    EXPECT_EQ(CursorPosition(), editor_.toPlainText().size());
    EXPECT_TRUE(editor_.rect().contains(CursorRect())) << "caret at " << CursorRect().top();
    Keys(QStringLiteral("0"));
    EXPECT_TRUE(editor_.toPlainText().endsWith(QStringLiteral("\nFF0")));
}

}  // namespace
}  // namespace hexquill
