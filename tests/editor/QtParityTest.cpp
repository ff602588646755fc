// Where the editor once behaved otherwise than QPlainTextEdit, each case
// is run on both, side by side, and both must end as written here: the
// text, the caret and the selection, and for the cases about the view the
// row at its top.

#include <QTextCursor>
#include <QWheelEvent>
#include <gtest/gtest.h>
#include <optional>
#include <vector>

#include "tests/editor/SideBySide.h"
#include "tests/support/QtPrinters.h"

namespace hexquill {
namespace {

using test::Kind;
using test::Pair;
using test::State;
using test::Press;
using test::Step;
using test::Type;

struct ParityCase {
    const char* name;
    std::vector<Step> steps;
    State expected;           // the top compared only when `view` is set
    bool view = false;
    QSize size = {492, 320};  // the main window's editor
    QFont font = test::EditorFont();
};

void PrintTo(const ParityCase& c, std::ostream* os) { *os << c.name; }

Step SetText(const QString& text) { return {Kind::SetText, text}; }
Step Paste(const QString& text) { return {Kind::Paste, text}; }
Step Press(QKeySequence::StandardKey standard) {
    const QKeyCombination keys = QKeySequence(standard)[0];
    return {Kind::Key, {}, keys.key(), keys.keyboardModifiers()};
}
Step Mouse(Kind kind, qsizetype position, qsizetype to = 0) { return {kind, {}, {}, {}, position, to}; }
// A click, or a drag's end, on the right half of the character.
Step MouseRight(Kind kind, qsizetype position, qsizetype to = 0) { return {kind, {}, {}, {}, position, to, true}; }
Step Preedit(const char* text) {
    const QString composed = QString::fromUtf8(text);
    return {Kind::Preedit, composed, {}, {}, composed.size()};
}

QString Lines(int count) {
    QString text;
    for (int i = 0; i < count; ++i) text += QStringLiteral("line %1\n").arg(i);
    text.chop(1);
    return text;
}

class QtParity : public testing::TestWithParam<ParityCase> {};

TEST_P(QtParity, EndsAsQPlainTextEditDoes) {
    const ParityCase& c = GetParam();
    // Where the face is missing (Qt's offscreen platform on Windows knows
    // only the fonts of one folder) Qt's own result is another.
    if (QFontInfo(c.font).family() != c.font.family()) GTEST_SKIP() << c.font.family().toStdString() << " is missing";
    Pair pair(c.size, c.font);
    for (const Step& step : c.steps) pair.run(step);
    State expected = c.expected;
    State ours = pair.ours();
    State qt = pair.qt();
    if (!c.view) ours.top = qt.top = expected.top = 0;
    // The cases say nothing of undo; the two must only agree.
    EXPECT_EQ(ours.undoAvailable, qt.undoAvailable);
    EXPECT_EQ(ours.redoAvailable, qt.redoAvailable);
    expected.undoAvailable = ours.undoAvailable = qt.undoAvailable;
    expected.redoAvailable = ours.redoAvailable = qt.redoAvailable;
    EXPECT_EQ(test::Describe(qt), test::Describe(expected)) << "QPlainTextEdit itself";
    EXPECT_EQ(test::Describe(ours), test::Describe(expected));
}

// Longer than what the history copies to go on typing into its step.
const QString kLongPaste = QString(70000, u'A');

const QString kHexAndJapanese = QStringLiteral("41 42 これは 見出し 43 44");
const QString kJapaneseWords = QStringLiteral("あいう 日本語 えお");
// Three rows, five and one, 300 pixels wide.
const QString kWordLines = QStringLiteral("word ").repeated(22).chopped(1) + u'\n' +
                           QStringLiteral("word ").repeated(40).chopped(1) + QStringLiteral("\nword");

INSTANTIATE_TEST_SUITE_P(
    Cases, QtParity,
    testing::Values(
        // Word steps stop at blanks and between scripts.
        ParityCase{"WordDeleteBeforeJapaneseKeepsTheHexBeforeIt",
                   {Paste(kHexAndJapanese), Mouse(Kind::Click, 13), Press(QKeySequence::DeleteStartOfWord)},
                   {QStringLiteral("41 42 これは  43 44"), 10, 10}},
        ParityCase{"WordDeleteTakesOneJapaneseWord",
                   {Paste(kJapaneseWords), Press(QKeySequence::DeleteStartOfWord)},
                   {QStringLiteral("あいう 日本語 "), 8, 8}},
        ParityCase{"DoubleClickSelectsOneJapaneseWord",
                   {Paste(kJapaneseWords), Mouse(Kind::DoubleClick, 5)},
                   {kJapaneseWords, 7, 4}},
        ParityCase{"ControlRightStopsAfterAJapaneseWord",
                   {Paste(kJapaneseWords), Press(Qt::Key_Home), Press(Qt::Key_Right, Qt::ControlModifier)},
                   {kJapaneseWords, 4, 4}},
        // The clipboard
        ParityCase{"EmptyPasteLeavesTheSelection",
                   {Type("41 42"), Press(QKeySequence::SelectAll), Paste(QString())},
                   {QStringLiteral("41 42"), 5, 0}},
        // Undo
        ParityCase{"UndoOfBackspaceSelectsNothing",
                   {Type("abc"), Press(Qt::Key_End, Qt::ControlModifier), Press(Qt::Key_Backspace), Press(QKeySequence::Undo)},
                   {QStringLiteral("abc"), 3, 3}},
        ParityCase{"UndoOfDeleteSelectsNothing",
                   {Type("abc"), Press(Qt::Key_Home), Press(Qt::Key_Delete), Press(QKeySequence::Undo)},
                   {QStringLiteral("abc"), 1, 1}},
        ParityCase{"UndoOfAReplacementSelectsNothing",
                   {Type("abc"), Press(Qt::Key_Left, Qt::ShiftModifier), Type("x"), Press(QKeySequence::Undo)},
                   {QStringLiteral("abc"), 3, 3}},
        ParityCase{"UndoTakesBackOneCommitOfAnInputMethod",
                   {{Kind::Compose, QStringLiteral("今日は")}, {Kind::Compose, QStringLiteral("いい天気")},
                    {Kind::Compose, QStringLiteral("ですね")}, Press(QKeySequence::Undo)},
                   {QStringLiteral("今日はいい天気"), 7, 7}},
        ParityCase{"BackspacesUndoAsOne",
                   {Type("abcd"), Press(Qt::Key_Backspace), Press(Qt::Key_Backspace), Press(Qt::Key_Backspace),
                    Press(QKeySequence::Undo)},
                   {QStringLiteral("abcd"), 4, 4}},
        ParityCase{"DeletesUndoAsOne",
                   {Type("abcd"), Press(Qt::Key_Home), Press(Qt::Key_Delete), Press(Qt::Key_Delete), Press(Qt::Key_Delete),
                    Press(QKeySequence::Undo)},
                   {QStringLiteral("abcd"), 3, 3}},
        ParityCase{"TypingAfterALongPasteUndoesWithIt",
                   {Paste(kLongPaste), Type("01"), Press(QKeySequence::Undo)},
                   {QString(), 0, 0}},
        ParityCase{"TypingAfterALongPasteRedoesWithIt",
                   {Paste(kLongPaste), Type("01"), Press(QKeySequence::Undo), Press(QKeySequence::Redo)},
                   {kLongPaste + QStringLiteral("01"), 70002, 70002}},
        // Selection and movement
        ParityCase{"ShiftUpOnTheFirstRowSelectsToTheStart",
                   {Type("abc"), Press(Qt::Key_Left), Press(Qt::Key_Up, Qt::ShiftModifier)},
                   {QStringLiteral("abc"), 0, 2}},
        ParityCase{"ShiftDownOnTheLastRowSelectsToTheEnd",
                   {Type("abc"), Press(Qt::Key_Home), Press(Qt::Key_Right), Press(Qt::Key_Down, Qt::ShiftModifier)},
                   {QStringLiteral("abc"), 3, 1}},
        ParityCase{"UpWithNoRowAboveLeavesTheCaret",
                   {Type("\u0301"), Press(Qt::Key_Up)},
                   {QStringLiteral("\u0301"), 1, 1}},
        ParityCase{"PageDownWithNoRowBelowLeavesTheCaret",
                   {Type("ab"), Press(Qt::Key_Left), Press(Qt::Key_PageDown)},
                   {QStringLiteral("ab"), 1, 1}},
        ParityCase{"PageDownAfterSelectAllBringsTheCursorIntoViewFirst",
                   {SetText(Lines(11)), Press(Qt::Key_PageUp, Qt::ShiftModifier), Press(QKeySequence::SelectAll),
                    Press(Qt::Key_PageDown)},
                   {Lines(11), 77, 0, 7},
                   true,
                   {180, 140}},
        ParityCase{"SelectAllForgetsTheColumn",
                   {Paste(QStringLiteral("abc\ndefgh")), Press(Qt::Key_Home, Qt::ControlModifier), Press(Qt::Key_Right),
                    Press(Qt::Key_Down), Press(QKeySequence::SelectAll), Press(Qt::Key_Up, Qt::ShiftModifier)},
                   {QStringLiteral("abc\ndefgh"), 3, 0}},
        ParityCase{"TripleClickSelectsTheLine",
                   {Paste(QStringLiteral("41 42\n43 44\n45")), Mouse(Kind::TripleClick, 7)},
                   {QStringLiteral("41 42\n43 44\n45"), 12, 6}},
        ParityCase{"DoubleClickThenDragExtendsByWords",
                   {Paste(QStringLiteral("41 42 43 44")), Mouse(Kind::WordDrag, 4, 9)},
                   {QStringLiteral("41 42 43 44"), 9, 3}},
        ParityCase{"ArrowsMoveVisuallyInRightToLeftText",
                   {Paste(QStringLiteral("abc \u05E9\u05DC\u05D5\u05DD")), Press(Qt::Key_Home), Press(Qt::Key_End),
                    Press(Qt::Key_Left), Press(Qt::Key_Left)},
                   {QStringLiteral("abc \u05E9\u05DC\u05D5\u05DD"), 6, 6}},
        // A blank and the marks its font draws on it hang past a row's edge
        // as one: Home, End and clicks find the rows Qt finds.
        ParityCase{"ShiftHomeAfterAMarkedBlankAtTheRowEnd",
                   {SetText(QStringLiteral("DC2E3E4910D7B5EC5399DCC18F8DF2BD62EF2")), MouseRight(Kind::Click, 22), Type(" "),
                    Type("\u0308"), Press(Qt::Key_Home, Qt::ShiftModifier)},
                   {QStringLiteral("DC2E3E4910D7B5EC5399DCC \u030818F8DF2BD62EF2"), 25, 25},
                   false, test::kMonospacedSize, test::MonospacedFont()},
        ParityCase{"ClickAfterAMarkedBlank",
                   {SetText(QStringLiteral("32C845823FED 046DA5\n\n52\n\n23D77F294F554B5A58A1FE07E63CB03A26D5585F32D6F2B1B3E778BD"
                                         "E0AD3B8EA656EF69ADF7C4")),
                    MouseRight(Kind::Click, 97), Press(Qt::Key_End, Qt::ShiftModifier), Type(" "), Type("\u0308"),
                    Mouse(Kind::Click, 100)},
                   {QStringLiteral("32C845823FED 046DA5\n\n52\n\n23D77F294F554B5A58A1FE07E63CB03A26D5585F32D6F2B1B3E778BDE0AD3B8"
                                   "EA656EF69A \u0308F7C4"),
                    100, 100},
                   false, test::kMonospacedSize, test::MonospacedFont()},
        ParityCase{"EndAfterAMarkedBlank",
                   {SetText(QStringLiteral("79E794A8  gqnhzapr  qceqlbxixo35A mwopxba  klopprpkCAEDF")), Type("y"),
                    Mouse(Kind::Drag, 21, 11), Press(Qt::Key_Left), Type("\U0002000B"), Type(" "), Type("s"),
                    Press(Qt::Key_Delete, Qt::ControlModifier), Press(QKeySequence::Undo), Type("\u0308"),
                    Mouse(Kind::Drag, 2, 0), Press(Qt::Key_End)},
                   {QStringLiteral("y79E794A8  \U0002000B sgqnhzapr  \u0308qceqlbxixo35A mwopxba  klopprpkCAEDF"), 26, 26},
                   false, test::kMonospacedSize, test::MonospacedFont()},
        // A mark from another font than the blank before it is shaped on its
        // own, as wide as its glyph there, and starts the next row; a
        // private-use character is as wide as its glyph too.
        ParityCase{"WordDragOverAMarkedBlank",
                   {SetText(QStringLiteral("8D0832AD\nwrxl 漢字変換 F28C ")), Press(Qt::Key_Right, Qt::ControlModifier),
                    Press(Qt::Key_Delete), Type("x"), Preedit("k"), Preedit("か"), Preedit("かn"), Preedit("かん"),
                    {Kind::Commit, QStringLiteral("かん")}, Type("\uE000"), Type("E"), Type("$"), Type("き"), Type("o"),
                    Press(Qt::Key_End), Type("\t"), Type("s"), {Kind::Compose, QStringLiteral("かん")},
                    MouseRight(Kind::ShiftClick, 28), Type(" "), Type("\u3099"), Type("9"), Preedit("n"), Preedit("に"),
                    Preedit("にh"), Preedit("にほ"), Preedit("にほん"), {Kind::Commit, QStringLiteral("日本")}, Type("2"),
                    Type("E"), Type("い"), Press(Qt::Key_Enter), Press(Qt::Key_Return), Type("o"), Type("v"),
                    {Kind::Type, QStringLiteral("|"), Qt::Key_unknown, Qt::ControlModifier | Qt::AltModifier}, Type("t"),
                    MouseRight(Kind::WordDrag, 18, 31)},
                   {QStringLiteral("8D0832ADxかん\uE000E$きowrxl 漢字変換 F28 \u30999日本2Eい\n\nov|t"), 30, 14},
                   false, test::kMonospacedSize, test::MonospacedFont()},
        // The view keeps as much text on screen as there is.
        ParityCase{"DeletingToTheEndKeepsTheViewFull",
                   {Paste(Lines(60)), Press(Qt::Key_End, Qt::ControlModifier), Press(Qt::Key_Up), Press(Qt::Key_Up),
                    Press(Qt::Key_Up), Press(Qt::Key_Up), Press(Qt::Key_Home),
                    Press(Qt::Key_End, Qt::ControlModifier | Qt::ShiftModifier), Press(Qt::Key_Delete)},
                   {Lines(55) + u'\n', 430, 430, 366},
                   true,
                   {180, 140}},
        ParityCase{"PastingOverEverythingKeepsTheViewFull",
                   {Paste(Lines(60)), Press(Qt::Key_End, Qt::ControlModifier), Press(QKeySequence::SelectAll),
                    Paste(Lines(3))},
                   {Lines(3), 20, 20, 0},
                   true,
                   {180, 140}},
        // Qt's viewport scrolls by whole pixels: scrolled up to the last row
        // of a line, the rows stand at whole pixels, not the fraction lower
        // that the line's exact height puts them, and a page down stops at
        // the row as far down as the cursor was.
        ParityCase{"PageDownAfterScrollingUpIntoALine",
                   {SetText(kWordLines), Press(Qt::Key_End, Qt::ControlModifier), Mouse(Kind::Click, 111), Press(Qt::Key_Up),
                    Press(Qt::Key_PageDown)},
                   {kWordLines, 111, 111, 110},
                   true,
                   {300, 90}}),
    [](const testing::TestParamInfo<ParityCase>& info) { return std::string(info.param.name); });


// New text forgets the word or lines a double or triple click selected in
// the old: a shift-click then extends from the caret, as in QPlainTextEdit,
// and never to where the old selection stood.
TEST(QtParityNewText, ForgetsWhatAClickSelected) {
    for (const Kind clicks : {Kind::DoubleClick, Kind::TripleClick}) {
        Pair pair({492, 320});
        pair.run({Kind::Paste, QStringLiteral("41 42 43 44 45 46 47 48\n49 4a 4b 4c")});
        pair.run({clicks, {}, Qt::Key_unknown, Qt::NoModifier, 30});
        pair.ourEditor().setPlainText(QStringLiteral("ab cd"));
        pair.qtEditor().setPlainText(QStringLiteral("ab cd"));
        pair.run({Kind::ShiftClick, {}, Qt::Key_unknown, Qt::NoModifier, 4});
        EXPECT_EQ(test::Describe(pair.ours()), test::Describe(pair.qt())) << test::Describe(Step{clicks, {}, {}, {}, 30});
    }
}

// A new text shows from its start where Qt's does: Qt empties its document
// first and scrolls there from where its top stood, short of the margin by
// a fraction of a pixel from deep in the first line, and so a pixel higher;
// clear() starts it over whole.
TEST(QtParityNewText, StartsWhereQtsDoes) {
    const QString text = QStringLiteral("word ").repeated(60) + u'\n' + kWordLines;
    for (const int rows : {6, 7, 12}) {
        for (const bool cleared : {false, true}) {
            Pair pair({300, 90});
            pair.run(SetText(text));
            for (int i = 0; i < rows; ++i) pair.run(Press(Qt::Key_Down));
            if (cleared) {
                pair.ourEditor().clear();
                pair.qtEditor().clear();
            }
            pair.run(SetText(text));
            EXPECT_EQ(pair.ourEditor().cursorRect(), pair.qtEditor().cursorRect())
                << rows << " rows down" << (cleared ? ", cleared" : "");
        }
    }
}

// Qt shapes and hit-tests a row in the runs of one script of its whole
// line: the digits and the marked blank at this row's start belong to the
// Latin run before it, so a click right of the blank lands before 漢 (with
// Debian's shaping), not at the end of a run that the row alone would make
// of it all. Where exactly depends on how the shaping Qt was built with
// makes clusters, so the two are held to each other.
TEST(QtParityClick, OnAMarkedBlankInTheRunBeforeTheRow) {
    Pair pair({180, 140});
    pair.run(SetText(QStringLiteral("word word word word word 12\u3000\u0301漢字 4F")));
    pair.run(MouseRight(Kind::Click, 27));
    EXPECT_EQ(test::Describe(pair.ours()), test::Describe(pair.qt()));
}

// Selected line ends and selected empty lines show the selection's colour,
// pixel for pixel as QPlainTextEdit draws them.
TEST(QtParityPaint, SelectionOverLineEndsIsDrawnAsQtDrawsIt) {
    Pair pair({300, 120});
    pair.run(Paste(QStringLiteral("41 42\n\n43 44 45\n46")));
    pair.run(Mouse(Kind::Click, 3));
    pair.run(Press(Qt::Key_Down, Qt::ShiftModifier));
    pair.run(Press(Qt::Key_Down, Qt::ShiftModifier));
    pair.run(Press(Qt::Key_Right, Qt::ShiftModifier));
    const auto [ours, qt] = pair.viewports();
    const QImage ourImage = ours.toImage();
    const QImage qtImage = qt.toImage();
    ASSERT_EQ(ourImage.size(), qtImage.size());
    EXPECT_TRUE(ourImage == qtImage);
    if (ourImage != qtImage) {
        ourImage.save(QStringLiteral("selection-ours.png"));
        qtImage.save(QStringLiteral("selection-qt.png"));
    }
}

// Thousands of blanks hang past the edge of their rows. Only as much of a
// row as can be seen is laid out, and the caret must stand where it stands
// in Qt's whole row: among the blanks at the edge, and after them in place.
TEST(QtParityCaret, AmongThousandsOfBlanksItStandsAsInQt) {
    Pair pair({300, 160});
    const QString text = QStringLiteral("41 ") + QString(9000, u' ') + QStringLiteral("42 ") + QString(5000, u' ') +
                         QStringLiteral("43");
    pair.run(Paste(text));
    for (const qsizetype position : {qsizetype{3}, qsizetype{200}, qsizetype{4100}, qsizetype{9002}, qsizetype{9004},
                                     qsizetype{10500}, qsizetype{14005}, text.size()}) {
        pair.ourEditor().setSelection(position, position);
        QTextCursor cursor = pair.qtEditor().textCursor();
        cursor.setPosition(static_cast<int>(position));
        pair.qtEditor().setTextCursor(cursor);
        EXPECT_EQ(pair.ourEditor().cursorRect(), pair.qtEditor().cursorRect()) << "caret at " << position;
    }
}

// Scrolled by whole pixels, up or down to a row inside a line, the caret's
// box stands on the pixel Qt's does, in every row.
TEST(QtParityCaret, AfterScrollingIntoALineItStandsAsInQt) {
    Pair pair({300, 90});
    pair.run(SetText(kWordLines));
    pair.run(Press(Qt::Key_End, Qt::ControlModifier));
    pair.run(Mouse(Kind::Click, 111));
    for (const Qt::Key key : {Qt::Key_Up, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down}) {
        pair.run(Press(key));
        EXPECT_EQ(pair.ourEditor().cursorRect(), pair.qtEditor().cursorRect()) << "caret at " << pair.qt().cursor;
    }
    EXPECT_EQ(test::Describe(pair.ours()), test::Describe(pair.qt()));
}

// An edit that takes away the top row scrolls Qt's viewport from the top
// line's start when the line lost the row after the top too, and not at all
// when the line is gone; the fraction of a pixel it keeps is another, and the
// caret stands a pixel higher or lower.
TEST(QtParityCaret, AfterAnEditTakesTheTopRowAwayItStandsAsInQt) {
    {
        Pair pair({300, 90});
        pair.run(SetText(QStringLiteral("word ").repeated(70) + u'\n' + kWordLines));
        pair.run(Mouse(Kind::Click, 2));
        QWheelEvent wheel(QPointF(50, 40), QPointF(50, 40), QPoint(), QPoint(0, -QWheelEvent::DefaultDeltasPerStep),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        pair.sendToViewports(wheel);
        pair.run(Mouse(Kind::ShiftClick, 280));
        pair.run(Press(Qt::Key_Delete));
        EXPECT_EQ(pair.ourEditor().cursorRect(), pair.qtEditor().cursorRect()) << "rows past the line's end gone";
        EXPECT_EQ(test::Describe(pair.ours()), test::Describe(pair.qt()));
    }
    {
        const QString line = QStringLiteral("word ").repeated(12).chopped(1) + u'\n';
        const QString text = line.repeated(19) + QStringLiteral("word");
        Pair pair({300, 90});
        pair.run(SetText(text));
        pair.run(Press(Qt::Key_End, Qt::ControlModifier));
        // From the start of a line above the top to the end.
        const qsizetype start = 15 * line.size();
        pair.ourEditor().setSelection(start, text.size());
        QTextCursor cursor = pair.qtEditor().textCursor();
        cursor.setPosition(static_cast<int>(start));
        cursor.setPosition(static_cast<int>(text.size()), QTextCursor::KeepAnchor);
        pair.qtEditor().setTextCursor(cursor);
        pair.run(Press(Qt::Key_Delete));
        EXPECT_EQ(pair.ourEditor().cursorRect(), pair.qtEditor().cursorRect()) << "the top line gone";
        EXPECT_EQ(test::Describe(pair.ours()), test::Describe(pair.qt()));
    }
}

// Held still below the editor, the button keeps the view scrolling and the
// selection growing, row after row, until the text's end.
TEST(QtParityMouse, HeldBelowTheViewTheSelectionGrowsToTheEnd) {
    Pair pair({180, 140});
    pair.run(Paste(Lines(100)));
    pair.run(Press(Qt::Key_Home, Qt::ControlModifier));
    const qsizetype end = Lines(100).size();
    EXPECT_TRUE(pair.holdBelowUntil(2, [&] { return pair.ours().cursor == end && pair.qt().cursor == end; }));
    EXPECT_EQ(test::Describe(pair.ours()), test::Describe(pair.qt()));
    EXPECT_EQ(pair.ours().cursor, end);
}

}  // namespace
}  // namespace hexquill
