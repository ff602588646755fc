// The document alone, as tables of edits and moves and what each leaves:
// the text, the cursor and its anchor, the column Up and Down keep to, and
// what its client hears.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "editor/text/TextDocument.h"
#include "tests/support/QtPrinters.h"

namespace hexquill {
namespace {

// Records what the document tells its client.
class RecordingClient : public TextDocument::Client {
public:
    void textChanged(qsizetype position, qsizetype removed, const QString& removedText, const QString& inserted,
                     bool) override {
        heard += "text " + std::to_string(position) + " -" + std::to_string(removed) + " \"" +
                 removedText.toStdString() + "\" +\"" + inserted.toStdString() + "\"\n";
    }
    bool wantsRemovedText() const override { return removedTextWanted; }
    void cursorChanged(const TextDocument::CursorNotice& notice) override {
        heard += "cursor from " + std::to_string(notice.oldCursor) + "," + std::to_string(notice.oldAnchor) + " to " +
                 std::to_string(document->cursor()) + "," + std::to_string(document->anchor()) +
                 (notice.movedByEdit ? ", moved by an edit" : "") + (notice.textChanged ? ", text changed" : "") + "\n";
    }
    void compositionChanged(std::optional<qsizetype>) override { heard += "composition\n"; }
    void memoryRanOut() override { heard += "out of memory\n"; }

    const TextDocument* document = nullptr;
    bool removedTextWanted = true;
    std::string heard;
};

// A move of the cursor, as the control makes one.
void Select(TextDocument& document, qsizetype anchor, qsizetype cursor, std::optional<qreal> column = std::nullopt) {
    const TextDocument::CursorChange change(document);
    document.setSelection(anchor, cursor, column);
}

std::function<void(TextDocument&)> Selecting(qsizetype anchor, qsizetype cursor, std::optional<qreal> column = std::nullopt) {
    return [=](TextDocument& document) { Select(document, anchor, cursor, column); };
}

class TextDocumentTest : public testing::Test {
protected:
    TextDocumentTest() { client_.document = &document_; }

    RecordingClient client_;
    TextDocument document_{client_};
};

// What one step does to a document holding "41 42 43" as new text, the
// cursor at the end: the text, the cursor and anchor, and what the client hears. The
// cursor is told of as moved by an edit as Qt's document tells of its
// cursor: when the edit moves it, even back to where it stood.
struct EditCase {
    const char* name;
    std::function<void(TextDocument&)> step;
    QString text;
    qsizetype cursor;
    qsizetype anchor;
    std::string heard;
};

void PrintTo(const EditCase& c, std::ostream* os) { *os << c.name; }

class Edits : public TextDocumentTest, public testing::WithParamInterface<EditCase> {};

TEST_P(Edits, LeaveTheTextTheCursorAndWhatIsHeard) {
    const EditCase& c = GetParam();
    document_.setPlainText(QStringLiteral("41 42 43"));
    Select(document_, 8, 8);
    client_.heard.clear();
    c.step(document_);
    EXPECT_EQ(document_.buffer().toString(), c.text);
    EXPECT_EQ(document_.cursor(), c.cursor);
    EXPECT_EQ(document_.anchor(), c.anchor);
    EXPECT_EQ(client_.heard, c.heard);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Edits,
    testing::Values(
        EditCase{"TypingAtTheCursor",
                 [](TextDocument& d) { d.replace(8, 8, QStringLiteral(" 44"), EditHistory::Kind::Typed); },
                 QStringLiteral("41 42 43 44"), 11, 11,
                 "text 8 -0 \"\" +\" 44\"\ncursor from 8,8 to 11,11, moved by an edit, text changed\n"},
        // Every line break a paste may bring becomes '\n' on the way in.
        EditCase{"LineBreaksOfEveryKind",
                 [](TextDocument& d) {
                     d.replace(8, 8, QStringLiteral("\r\n44\r45\u202846\u202947"), EditHistory::Kind::Other);
                 },
                 QStringLiteral("41 42 43\n44\n45\n46\n47"), 20, 20,
                 "text 8 -0 \"\" +\"\n44\n45\n46\n47\"\ncursor from 8,8 to 20,20, moved by an edit, text changed\n"},
        EditCase{"ABackspace", [](TextDocument& d) { d.replace(7, 8, QString(), EditHistory::Kind::CharacterRemoved); },
                 QStringLiteral("41 42 4"), 7, 7,
                 "text 7 -1 \"3\" +\"\"\ncursor from 8,8 to 7,7, moved by an edit, text changed\n"},
        // Text removed after the cursor leaves it where it stands, and
        // untold, as after Delete or Ctrl+Backspace.
        EditCase{"ADeleteAtTheCursor",
                 [](TextDocument& d) {
                     Select(d, 0, 0);
                     d.replace(0, 1, QString(), EditHistory::Kind::CharacterRemoved);
                 },
                 QStringLiteral("1 42 43"), 0, 0,
                 "cursor from 8,8 to 0,0\ntext 0 -1 \"4\" +\"\"\ncursor from 0,0 to 0,0, text changed\n"},
        EditCase{"ASelectionMadeBackwardsRemoved",
                 [](TextDocument& d) {
                     const TextDocument::CursorChange change(d);
                     d.setSelection(8, 6);
                     d.replace(6, 8, QString(), EditHistory::Kind::Other);
                 },
                 QStringLiteral("41 42 "), 6, 6, "text 6 -2 \"43\" +\"\"\ncursor from 8,8 to 6,6, text changed\n"},
        EditCase{"ASelectionMadeForwardsRemoved",
                 [](TextDocument& d) {
                     const TextDocument::CursorChange change(d);
                     d.setSelection(3, 6);
                     d.replace(3, 6, QString(), EditHistory::Kind::Other);
                 },
                 QStringLiteral("41 43"), 3, 3,
                 "text 3 -3 \"42 \" +\"\"\ncursor from 8,8 to 3,3, moved by an edit, text changed\n"},
        // Without a listener, the whole text is not copied to say what went.
        EditCase{"NewText", [](TextDocument& d) { d.setPlainText(QStringLiteral("0A\r\n0B")); }, QStringLiteral("0A\n0B"), 0,
                 0, "composition\ntext 0 -8 \"41 42 43\" +\"0A\n0B\"\ncursor from 8,8 to 0,0, text changed\n"},
        // An undo moves a cursor even at the start of what it takes away.
        EditCase{"UndoOfTypingBeforeTheCursor",
                 [](TextDocument& d) {
                     d.replace(8, 8, QStringLiteral("4"), EditHistory::Kind::Typed);
                     Select(d, 8, 8);
                     d.undo();
                 },
                 QStringLiteral("41 42 43"), 8, 8,
                 "text 8 -0 \"\" +\"4\"\ncursor from 8,8 to 9,9, moved by an edit, text changed\n"
                 "cursor from 9,9 to 8,8\ncomposition\n"
                 "text 8 -1 \"4\" +\"\"\ncursor from 8,8 to 8,8, moved by an edit, text changed\n"},
        EditCase{"UndoOfTyping",
                 [](TextDocument& d) {
                     d.replace(8, 8, QStringLiteral("4"), EditHistory::Kind::Typed);
                     d.undo();
                 },
                 QStringLiteral("41 42 43"), 8, 8,
                 "text 8 -0 \"\" +\"4\"\ncursor from 8,8 to 9,9, moved by an edit, text changed\ncomposition\n"
                 "text 8 -1 \"4\" +\"\"\ncursor from 9,9 to 8,8, moved by an edit, text changed\n"},
        // Moves are no edits, and tell of no text.
        EditCase{"AMove", Selecting(2, 5), QStringLiteral("41 42 43"), 5, 2, "cursor from 8,8 to 5,2\n"},
        EditCase{"AMoveBeyondTheText", Selecting(-4, 99), QStringLiteral("41 42 43"), 8, 0, "cursor from 8,8 to 8,0\n"}),
    [](const testing::TestParamInfo<EditCase>& info) { return std::string(info.param.name); });

TEST_F(TextDocumentTest, NewTextCopiesTheOldOnlyForAListener) {
    document_.setPlainText(QStringLiteral("41 42"));
    client_.removedTextWanted = false;
    client_.heard.clear();
    document_.setPlainText(QStringLiteral("43"));
    EXPECT_EQ(client_.heard, "composition\ntext 0 -5 \"\" +\"43\"\ncursor from 0,0 to 0,0, text changed\n");
}

// The column Up and Down keep to: every move forgets it, but one that
// gives it, and so does every edit.
struct ColumnCase {
    const char* name;
    std::function<void(TextDocument&)> step;
    std::optional<qreal> column;
};

void PrintTo(const ColumnCase& c, std::ostream* os) { *os << c.name; }

class Column : public TextDocumentTest, public testing::WithParamInterface<ColumnCase> {};

TEST_P(Column, IsForgottenUnlessTheMoveGivesIt) {
    document_.setPlainText(QStringLiteral("41 42\n43 44"));
    Select(document_, 9, 9, 30.0);
    ASSERT_EQ(document_.column(), 30.0);
    GetParam().step(document_);
    EXPECT_EQ(document_.column(), GetParam().column);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Column,
    testing::Values(
        ColumnCase{"AnotherVerticalMove", Selecting(9, 3, 30.0), 30.0},
        ColumnCase{"AMoveAlong", Selecting(8, 8), std::nullopt},
        ColumnCase{"AMoveToWhereItStands", Selecting(9, 9), std::nullopt},
        ColumnCase{"ASelection", Selecting(0, 11), std::nullopt},
        ColumnCase{"AVerticalMoveKeepingTheAnchor",
                   [](TextDocument& d) {
                       const TextDocument::CursorChange change(d);
                       d.setCursor(3, true, 30.0);
                   },
                   30.0},
        ColumnCase{"AnEdit", [](TextDocument& d) { d.replace(0, 0, QStringLiteral("0"), EditHistory::Kind::Typed); },
                   std::nullopt},
        ColumnCase{"AnUndo",
                   [](TextDocument& d) {
                       d.replace(0, 0, QStringLiteral("0"), EditHistory::Kind::Typed);
                       Select(d, 9, 9, 30.0);
                       d.undo();
                   },
                   std::nullopt},
        ColumnCase{"AnUndoWithNothingToUndo", [](TextDocument& d) { d.undo(); }, 30.0}),
    [](const testing::TestParamInfo<ColumnCase>& info) { return std::string(info.param.name); });

// A composition whose input method hid the cursor: whatever ends it, the
// cursor shows again, as it is the composition's to hide.
TEST_F(TextDocumentTest, TheCursorAnInputMethodHidShowsOnceItsCompositionEnds) {
    document_.replace(0, 0, QStringLiteral("41"), EditHistory::Kind::Typed);
    for (const auto& end : std::vector<std::function<void()>>{[&] { document_.undo(); },
                                                               [&] { document_.setPlainText(QStringLiteral("42")); }}) {
        document_.setComposition(Composition{document_.cursor(), QStringLiteral("にほん"), 3, {}, false});
        ASSERT_FALSE(document_.composition()->cursorVisible);
        end();
        EXPECT_FALSE(document_.composition().has_value());
    }
}

// A move-drop replaces a span and then puts the cursor where the dropped
// text ends: the client hears once, of where the cursor was before.
TEST_F(TextDocumentTest, ChangesWithinAChangeAreToldOnceWhenItEnds) {
    document_.replace(0, 0, QStringLiteral("41 42 43"), EditHistory::Kind::Other);
    Select(document_, 3, 3);
    client_.heard.clear();
    {
        const TextDocument::CursorChange change(document_);
        document_.replace(0, 6, QStringLiteral("42 41 "), EditHistory::Kind::Other);
        document_.setCursor(2, false);
        EXPECT_EQ(client_.heard, "text 0 -6 \"41 42 \" +\"42 41 \"\n");
    }
    EXPECT_EQ(client_.heard,
              "text 0 -6 \"41 42 \" +\"42 41 \"\ncursor from 3,3 to 2,2, moved by an edit, text changed\n");
}

// Typing on from a long paste is kept as a step of its own, taken back with
// the paste: the text changes twice, the cursor is told of once.
TEST_F(TextDocumentTest, StepsTakenTogetherTellTheCursorOnce) {
    const QString paste(70000, u'A');
    document_.replace(0, 0, paste, EditHistory::Kind::Other);
    document_.replace(paste.size(), paste.size(), QStringLiteral("0"), EditHistory::Kind::Typed);
    client_.removedTextWanted = false;
    client_.heard.clear();
    EXPECT_TRUE(document_.undo());
    EXPECT_EQ(document_.buffer().size(), 0);
    const std::string heard = client_.heard;
    EXPECT_EQ(std::count(heard.begin(), heard.end(), '\n'), 5) << heard;  // two compositions, two texts, one cursor
    EXPECT_TRUE(heard.ends_with("cursor from 70001,70001 to 0,0, moved by an edit, text changed\n")) << heard;
}

}  // namespace
}  // namespace hexquill
