// What input methods see of the editor and what they do to it, beside a
// QPlainTextEdit: compositions with their clause formats and caret, the
// selection they set, replacements around the caret, commits; the keys
// that type text; and that the input method hears of every move of the
// caret.

#include <QAbstractTextDocumentLayout>
#include <QAction>
#include <QApplication>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>
#include <QTextCharFormat>
#include <QWheelEvent>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

#include "tests/editor/SideBySide.h"
#include "tests/support/QtPrinters.h"

namespace hexquill {
namespace {

using test::Kind;
using test::Pair;
using test::Press;
using test::Step;
using test::Type;

QInputMethodEvent::Attribute Caret(int at, bool visible = true) {
    return {QInputMethodEvent::Cursor, at, visible ? 1 : 0, QVariant()};
}

// An input method's clause: underlined, or, for the clause being
// converted, drawn as a selection.
QInputMethodEvent::Attribute Clause(int start, int length, bool active) {
    QTextCharFormat format;
    if (active) {
        format.setBackground(QApplication::palette().highlight());
        format.setForeground(QApplication::palette().highlightedText());
    } else {
        format.setUnderlineStyle(QTextCharFormat::SingleUnderline);
    }
    return {QInputMethodEvent::TextFormat, start, length, format};
}

// What an input method sends, kept until it is sent (the event itself
// cannot be copied).
struct MethodEvent {
    QString preedit;
    QList<QInputMethodEvent::Attribute> attributes;
    QString commit;
    int replaceFrom = 0;
    int replaceLength = 0;
};

MethodEvent Composition(const QString& text, QList<QInputMethodEvent::Attribute> attributes) {
    return {text, std::move(attributes), QString()};
}

MethodEvent Commit(const QString& text, int replaceFrom = 0, int replaceLength = 0,
                   QList<QInputMethodEvent::Attribute> attributes = {}) {
    return {QString(), std::move(attributes), text, replaceFrom, replaceLength};
}

// Sends `sent` through `deliver`, which takes the event while it lives.
void Deliver(const MethodEvent& sent, const std::function<void(QInputMethodEvent&)>& deliver) {
    QInputMethodEvent event(sent.preedit, sent.attributes);
    if (!sent.commit.isEmpty() || sent.replaceLength != 0 || sent.replaceFrom != 0) {
        event.setCommitString(sent.commit, sent.replaceFrom, sent.replaceLength);
    }
    deliver(event);
}

void Send(Pair& pair, const MethodEvent& sent) {
    Deliver(sent, [&](QInputMethodEvent& event) { pair.send(event); });
}

void SendTo(QWidget& widget, const MethodEvent& sent) {
    Deliver(sent, [&](QInputMethodEvent& event) { QApplication::sendEvent(&widget, &event); });
}

struct InputCase {
    const char* name;
    std::vector<Step> before;  // steps that set the scene
    std::vector<MethodEvent> events;
    QSize size = {492, 320};
};

void PrintTo(const InputCase& c, std::ostream* os) { *os << c.name; }

class InputMethodEvents : public testing::TestWithParam<InputCase> {};

std::string Answer(const QWidget& editor, Qt::InputMethodQuery query) {
    const QVariant answer = editor.inputMethodQuery(query);
    if (answer.canConvert<QRectF>() && answer.userType() != QMetaType::QString) {
        const QRectF box = answer.toRectF();
        return QStringLiteral("%1,%2 %3x%4").arg(box.x()).arg(box.y()).arg(box.width()).arg(box.height()).toStdString();
    }
    return answer.toString().toStdString();
}

// The same text, caret, selection and top row; the same answers to the
// input method; and the same pixels, clauses and wrapping included.
TEST_P(InputMethodEvents, LeaveTheEditorAsQtLeavesItsOwn) {
    const InputCase& c = GetParam();
    Pair pair(c.size);
    for (const Step& step : c.before) pair.run(step);
    for (const MethodEvent& event : c.events) Send(pair, event);

    EXPECT_EQ(test::Describe(pair.ours()), test::Describe(pair.qt()));
    for (const Qt::InputMethodQuery query :
         {Qt::ImCursorPosition, Qt::ImAnchorPosition, Qt::ImSurroundingText, Qt::ImCurrentSelection}) {
        EXPECT_EQ(Answer(pair.ourEditor(), query), Answer(pair.qtEditor(), query)) << query;
    }
    // The caret's and the anchor's boxes: QPlainTextEdit gives them in its
    // viewport's coordinates and unrounded, the editor in its own, as the
    // input method takes them, frame included.
    const QPoint frame = pair.qtEditor().viewport()->pos();
    for (const Qt::InputMethodQuery query : {Qt::ImCursorRectangle, Qt::ImAnchorRectangle}) {
        const QRect ours = pair.ourEditor().inputMethodQuery(query).toRect();
        const QRect qt = pair.qtEditor().inputMethodQuery(query).toRectF().toRect().translated(frame);
        EXPECT_EQ(ours, qt) << query;
        EXPECT_TRUE(pair.ourEditor().rect().contains(ours)) << query;
    }

    // QPlainTextEdit draws its caret after an input method's event even
    // without the focus; the editor only with it. The caret is left out.
    const QRect caret = pair.qtEditor().cursorRect().adjusted(-1, 0, 1, 0);
    const auto [oursShown, qtShown] = pair.viewports();
    QImage ours = oursShown.toImage();
    QImage qt = qtShown.toImage();
    for (QImage* image : {&ours, &qt}) {
        QPainter(image).fillRect(caret, pair.qtEditor().palette().base());
    }
    EXPECT_TRUE(ours == qt);
    if (ours != qt) {
        ours.save(QStringLiteral("%1-ours.png").arg(QString::fromUtf8(c.name)));
        qt.save(QStringLiteral("%1-qt.png").arg(QString::fromUtf8(c.name)));
    }
}

Step SelectLeft() { return Press(Qt::Key_Left, Qt::ShiftModifier); }

INSTANTIATE_TEST_SUITE_P(
    Cases, InputMethodEvents,
    testing::Values(
        InputCase{"ClausesAndTheActiveOne",
                  {Type("41 42 ")},
                  {Composition(QStringLiteral("今日はいい天気"), {Clause(0, 3, true), Clause(3, 4, false), Caret(3)})}},
        InputCase{"HiddenCaret", {Type("41 42 ")}, {Composition(QStringLiteral("にほん"), {Caret(2, false)})}},
        InputCase{"CompositionOverASelectionRemovesIt",
                  {Type("41 42 43"), SelectLeft(), SelectLeft()},
                  {Composition(QStringLiteral("よん"), {Caret(2)})}},
        InputCase{"CommitOverASelection",
                  {Type("41 42 43"), SelectLeft(), SelectLeft()},
                  {Commit(QStringLiteral("四十三"))}},
        InputCase{"CommitSettingASelection",
                  {Type("41 42")},
                  {Commit(QStringLiteral(" 日本語"), 0, 0, {{QInputMethodEvent::Selection, 6, -3, QVariant()}})}},
        InputCase{"ReconversionReplacesAroundTheCaret",
                  {Type("41 にほんご 42"), {Kind::Key, {}, Qt::Key_Left}, {Kind::Key, {}, Qt::Key_Left},
                   {Kind::Key, {}, Qt::Key_Left}},
                  {Commit(QStringLiteral("日本語"), -5, 4)}},
        InputCase{"ReplacementOfLengthZeroInserts", {Type("41 42")}, {Commit(QStringLiteral("、"), -3, 0)}},
        InputCase{"CompositionAtTheEndOfAFullRowWraps",
                  {Type("4F 6C 0D 0A 54 68 65 20 71 75 69 63 6B 20 62 72 6F 77 6E 20 66 6F 78 4A 75 6D 70 "
                        "73 20 6F 76 65 72 20 74 68 65 2E")},
                  {Composition(QStringLiteral("にほんごのぶんしょうをながくかきます"), {Clause(0, 18, false), Caret(18)})},
                  {300, 120}},
        InputCase{"CommitThenAnotherComposition",
                  {Type("41 ")},
                  {Composition(QStringLiteral("かんじ"), {Caret(3)}), Commit(QStringLiteral("漢字")),
                   Composition(QStringLiteral("へんかん"), {Clause(0, 4, true), Caret(4)})}}),
    [](const testing::TestParamInfo<InputCase>& info) { return std::string(info.param.name); });

// Reconversion as mozc does it through ibus: the selection is deleted as
// the text before the caret when it was made left to right, and left for
// the composition to replace when made right to left; the reading is then
// composed and the conversion committed. QPlainTextEdit counts the deletion
// from where the selection began once it is gone, and so loses "41 " of a
// selection made left to right; the editor loses nothing either way.
struct ReconversionCase {
    const char* name;
    std::vector<Step> select;
    std::vector<MethodEvent> events;
};

void PrintTo(const ReconversionCase& c, std::ostream* os) { *os << c.name; }

class Reconversion : public testing::TestWithParam<ReconversionCase> {};

TEST_P(Reconversion, KeepsTheTextAroundTheSelection) {
    const ReconversionCase& c = GetParam();
    Pair pair({492, 320});
    pair.run(Type("41 日本語 42"));
    for (const Step& step : c.select) pair.run(step);
    for (const MethodEvent& event : c.events) Send(pair, event);
    EXPECT_EQ(pair.ours().text, QStringLiteral("41 日本語 42"));
    EXPECT_EQ(pair.ours().cursor, 6);
    EXPECT_EQ(pair.ours().anchor, 6);
}

const std::vector<MethodEvent> kReconverted = {
    Composition(QStringLiteral("にほんご"), {Clause(0, 4, true), Caret(4)}),
    Composition(QStringLiteral("日本語"), {Clause(0, 3, true), Caret(3)}),
    Commit(QStringLiteral("日本語")),
};

std::vector<MethodEvent> AfterDeletingTheSelection(std::vector<MethodEvent> events) {
    events.insert(events.begin(), Commit(QString(), -3, 3));
    return events;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Reconversion,
    testing::Values(
        ReconversionCase{"LeftToRight",
                         {Press(Qt::Key_Home), Press(Qt::Key_Right), Press(Qt::Key_Right), Press(Qt::Key_Right),
                          Press(Qt::Key_Right, Qt::ShiftModifier), Press(Qt::Key_Right, Qt::ShiftModifier),
                          Press(Qt::Key_Right, Qt::ShiftModifier)},
                         AfterDeletingTheSelection(kReconverted)},
        ReconversionCase{"RightToLeft",
                         {Press(Qt::Key_Left), Press(Qt::Key_Left), Press(Qt::Key_Left), Press(Qt::Key_Left, Qt::ShiftModifier),
                          Press(Qt::Key_Left, Qt::ShiftModifier), Press(Qt::Key_Left, Qt::ShiftModifier)},
                         kReconverted}),
    [](const testing::TestParamInfo<ReconversionCase>& info) { return std::string(info.param.name); });

// What an input method does once the editor has ended its composition:
// ibus commits the same text once more, to whatever has the focus then
// (the editor, or the save dialog's name field); that repeat is dropped,
// and only that. Off screen no method commits, so the editor commits what
// it showed itself.
struct EchoCase {
    const char* name;
    std::function<void(PlainTextEditor&, QLineEdit&)> after;
    QString editorText;
    QString fieldText;
};

void PrintTo(const EchoCase& c, std::ostream* os) { *os << c.name; }

class CommitEcho : public testing::TestWithParam<EchoCase> {};

TEST_P(CommitEcho, OnlyTheRepeatIsDropped) {
    const EchoCase& c = GetParam();
    PlainTextEditor editor;
    QLineEdit field;
    editor.setPlainText(QStringLiteral("41 "));
    editor.setSelection(3, 3);
    SendTo(editor, Composition(QStringLiteral("にほんご"), {Caret(4)}));
    editor.finishComposition();
    ASSERT_EQ(editor.toPlainText(), QStringLiteral("41 にほんご"));
    c.after(editor, field);
    EXPECT_EQ(editor.toPlainText(), c.editorText);
    EXPECT_EQ(field.text(), c.fieldText);
}

const MethodEvent kRepeat = Commit(QStringLiteral("にほんご"));

INSTANTIATE_TEST_SUITE_P(
    Cases, CommitEcho,
    testing::Values(
        EchoCase{"RepeatToTheEditor", [](PlainTextEditor& editor, QLineEdit&) { SendTo(editor, kRepeat); },
                 QStringLiteral("41 にほんご"), QString()},
        EchoCase{"RepeatToAnotherField",
                 [](PlainTextEditor&, QLineEdit& field) {
                     SendTo(field, Composition(QString(), {}));
                     SendTo(field, kRepeat);
                     SendTo(field, Commit(QStringLiteral("a")));
                 },
                 QStringLiteral("41 にほんご"), QStringLiteral("a")},
        EchoCase{"SameTextAfterAKey",
                 [](PlainTextEditor& editor, QLineEdit&) {
                     QTest::keyClick(&editor, Qt::Key_A);
                     SendTo(editor, kRepeat);
                 },
                 QStringLiteral("41 にほんごaにほんご"), QString()},
        EchoCase{"SameTextAfterANewComposition",
                 [](PlainTextEditor& editor, QLineEdit&) {
                     SendTo(editor, Composition(QStringLiteral("にほんご"), {Caret(4)}));
                     SendTo(editor, kRepeat);
                 },
                 QStringLiteral("41 にほんごにほんご"), QString()},
        EchoCase{"OtherText",
                 [](PlainTextEditor& editor, QLineEdit&) { SendTo(editor, Commit(QStringLiteral("日本語"))); },
                 QStringLiteral("41 にほんご日本語"), QString()}),
    [](const testing::TestParamInfo<EchoCase>& info) { return std::string(info.param.name); });

// Scrolled away from the caret, a composition brings the view back to it.
TEST(InputMethodView, CompositionOutOfViewBringsItBack) {
    Pair pair({300, 120});
    pair.run({Kind::Paste, QStringLiteral("00\n").repeated(40) + QStringLiteral("41")});
    for (int i = 0; i < 3; ++i) {
        const QPointF inside(10, 10);
        QWheelEvent up(inside, inside, QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        pair.sendToViewports(up);
    }
    ASSERT_TRUE(pair.ourEditor().cursorRect().isEmpty()) << "the caret is out of view";
    Send(pair, Composition(QStringLiteral("か"), {Caret(1)}));
    EXPECT_FALSE(pair.ourEditor().cursorRect().isEmpty());
    EXPECT_EQ(test::Describe(pair.ours()), test::Describe(pair.qt()));
}

// Keys typed with modifiers: text comes through unless Ctrl is held
// without Alt (Ctrl+Alt is AltGr on Windows), format and private-use
// characters included; as Qt's own rule has it.
struct KeyCase {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    QString text;
    bool types;
};

void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }

class TypedKeys : public testing::TestWithParam<KeyCase> {};

TEST_P(TypedKeys, TypeAsInQt) {
    const KeyCase& c = GetParam();
    Pair pair({300, 120});
    pair.run(Type("41"));
    QKeyEvent press(QEvent::KeyPress, c.key, c.modifiers, c.text);
    pair.send(press);
    EXPECT_EQ(pair.ours().text, c.types ? QStringLiteral("41") + c.text : QStringLiteral("41"));
    EXPECT_EQ(test::Describe(pair.ours()), test::Describe(pair.qt()));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TypedKeys,
    testing::Values(KeyCase{"ControlAltAt", Qt::Key_At, Qt::ControlModifier | Qt::AltModifier, QStringLiteral("@"), true},
                    KeyCase{"AltGrEuro", Qt::Key_unknown, Qt::GroupSwitchModifier, QStringLiteral("€"), true},
                    KeyCase{"ZeroWidthNonJoiner", Qt::Key_unknown, Qt::ShiftModifier, QStringLiteral("\u200C"), true},
                    KeyCase{"SoftHyphen", Qt::Key_unknown, Qt::NoModifier, QStringLiteral("\u00AD"), true},
                    KeyCase{"PrivateUse", Qt::Key_unknown, Qt::NoModifier, QStringLiteral("\uE000"), true},
                    KeyCase{"ControlLetter", Qt::Key_B, Qt::ControlModifier, QStringLiteral("\u0002"), false},
                    KeyCase{"ControlShiftLetter", Qt::Key_B, Qt::ControlModifier | Qt::ShiftModifier,
                            QStringLiteral("B"), false},
                    KeyCase{"Escape", Qt::Key_Escape, Qt::NoModifier, QStringLiteral("\u001B"), false}),
    [](const testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.name); });

// The input method is told whenever the caret's box moves: it places its
// candidate list there.
TEST(InputMethodUpdates, FollowEditsMovesAndScrolling) {
    PlainTextEditor editor;
    test::Show(editor, {300, 120}, QStringLiteral("00\n").repeated(40));
    editor.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&editor));
    editor.setFocus();
    QSignalSpy moved(QGuiApplication::inputMethod(), &QInputMethod::cursorRectangleChanged);
    const auto movesAfter = [&](const std::function<void()>& act) {
        moved.clear();
        act();
        return moved.count();
    };
    EXPECT_GT(movesAfter([&] { QTest::keyClicks(&editor, QStringLiteral("41")); }), 0) << "typing";
    EXPECT_GT(movesAfter([&] { QTest::keyClick(&editor, Qt::Key_Down); }), 0) << "a caret move";
    EXPECT_GT(movesAfter([&] {
                  const QPointF inside(10, 10);
                  QWheelEvent turn(inside, editor.viewport()->mapToGlobal(inside), QPoint(), QPoint(0, -120),
                                   Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
                  QApplication::sendEvent(editor.viewport(), &turn);
              }),
              0)
        << "scrolling";
    EXPECT_GT(movesAfter([&] {
                  QInputMethodEvent compose(QStringLiteral("にほん"), {Caret(3)});
                  QApplication::sendEvent(&editor, &compose);
              }),
              0)
        << "composing";
    EXPECT_GT(movesAfter([&] { editor.resize(200, 120); }), 0) << "resizing";
}

// Asked for the text before or after the caret with a negative length,
// the editor answers as QPlainTextEdit does: the caret's line on that side,
// never text from the other side of the caret.
TEST(InputMethodQueries, NegativeLengthsGiveTheLineOnThatSideAsQt) {
    Pair pair({492, 320});
    pair.run({Kind::Paste, QStringLiteral("41 42\n43 44 45\n46")});
    for (const qsizetype position : {0, 3, 9, 14, 17}) {
        pair.run({Kind::Click, {}, Qt::Key_unknown, Qt::NoModifier, position});
        for (const int length : {-1, -4, -100}) {
            for (const Qt::InputMethodQuery query : {Qt::ImTextBeforeCursor, Qt::ImTextAfterCursor}) {
                EXPECT_EQ(pair.ourEditor().inputMethodQuery(query, length).toString(),
                          pair.qtEditor().inputMethodQuery(query, length).toString())
                    << "caret " << position << ", length " << length << ", query " << query;
            }
        }
    }
}

// A window's shortcut never takes a key the editor uses.
TEST(InputMethodUpdates, EditingKeysAreNotShortcutsOfTheWindow) {
    QMainWindow window;
    auto* editor = new PlainTextEditor;
    window.setCentralWidget(editor);
    int triggered = 0;
    for (const QKeySequence& keys : {QKeySequence(QKeySequence::Undo), QKeySequence(Qt::Key_Backspace),
                                     QKeySequence(Qt::Key_Left), QKeySequence(QKeySequence::SelectAll)}) {
        auto* action = new QAction(&window);
        action->setShortcut(keys);
        QObject::connect(action, &QAction::triggered, [&] { ++triggered; });
        window.addAction(action);
    }
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    editor->setFocus();
    QTest::keyClicks(editor, QStringLiteral("4142"));
    QTest::keyClick(editor, Qt::Key_Backspace);
    QTest::keyClick(editor, Qt::Key_Left);
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(editor, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(triggered, 0);
    EXPECT_EQ(editor->toPlainText(), QStringLiteral("4142"));
}

}  // namespace
}  // namespace hexquill
