/*
 * Drives RunBinaryOutputCommand with a fake window that supplies the editor's text and the answer
 * to the file dialog, and records dialogs and messages. One table covers the command's outcomes on
 * a single text; a second gives text in pieces and demands the same outcome as for the joined
 * text. The last test makes the listing of the pieces itself run out of memory. Each test has its
 * own scratch folder, so what lies in it afterwards comes from the command.
 */
#include "conversion/BinaryOutputCommand.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "tests/conversion/CommandFixture.h"
#include "tests/support/TempDir.h"

namespace hexquill {
namespace {

using test::Bytes;

struct CommandCase {
    const char* name;
    std::u16string text;
    std::optional<std::string> answer;  // a name in the scratch folder; none cancels the dialog
    int dialogsOpened;
    std::vector<std::string> messages;
    // A case with bytes here must also have an `answer`, since the test takes the file's name from
    // it.
    std::optional<std::vector<std::uint8_t>> written;  // the answer's file; none: the folder stays empty
};

void PrintTo(const CommandCase& c, std::ostream* os) { *os << c.name; }

class BinaryOutputCommandTable : public testing::TestWithParam<CommandCase> {
protected:
    test::TempDir dir_;
};

TEST_P(BinaryOutputCommandTable, OpensTheDialogShowsTheMessagesAndWritesTheFile) {
    const CommandCase& c = GetParam();
    // The name is turned into a path in the scratch folder; no name stays no value, which the fake
    // window takes as a cancelled dialog.
    FakeWindow window(c.text, c.answer ? std::optional(dir_.file(*c.answer)) : std::nullopt);
    RunBinaryOutputCommand(window);
    EXPECT_EQ(window.dialogsOpened, c.dialogsOpened);
    EXPECT_EQ(window.messages, c.messages);
    if (c.written) {
        EXPECT_EQ(test::ReadBytes(dir_.file(*c.answer)), *c.written);
    } else {
        // Looks at the folder, not at one name, so a file left under another name is noticed too.
        EXPECT_TRUE(std::filesystem::is_empty(dir_.path()));
    }
}

// What counts is the digits, wherever blanks and breaks fall: "6\nF" is the byte 6F. "G1 4\n1"
// holds 1, 4 and 1, an odd count, so it is refused before the dialog. An empty text and one
// without digits differ: a lone line break still opens the dialog and gives an empty file.
INSTANTIATE_TEST_SUITE_P(
    Cases, BinaryOutputCommandTable,
    testing::Values(
        CommandCase{"EmptyEditorDoesNothingAtAll", u"", "out.dat", 0, {}, std::nullopt},
        CommandCase{"OneLineBreakOpensTheDialogAndWritesAnEmptyFile", u"\n", "out.dat", 1, {}, Bytes("")},
        CommandCase{"OddDigitCountShowsSizeMessageWithoutDialog", u"G1 4\n1", "out.dat", 0, {"サイズが異常です"},
                    std::nullopt},
        CommandCase{"CancelledDialogWritesNothingAndSaysNothing", u"41 42", std::nullopt, 1, {}, std::nullopt},
        CommandCase{"SuccessWritesTheBytesAndSaysNothing", u"48 65 6c\n6C 6\nF", "hello.dat", 1, {}, Bytes("Hello")},
        CommandCase{"JapaneseAddsNoDigit", u"41 ア 42 ｱ Ａ", "kana.dat", 1, {}, Bytes("AB")},
        CommandCase{"CreateFailureShowsItsCode", u"41", "missing/out.dat", 1, {"Error! (-1)"}, std::nullopt}),
    [](const testing::TestParamInfo<CommandCase>& info) { return std::string(info.param.name); });

struct PiecesCase {
    const char* name;
    std::vector<std::u16string> pieces;
    int dialogsOpened;
    std::vector<std::string> messages;
    // Compared with both files, the one from the pieces and the one from the joined text.
    std::optional<std::vector<std::uint8_t>> written;  // none: no file
};

void PrintTo(const PiecesCase& c, std::ostream* os) { *os << c.name; }

class BinaryOutputCommandPiecesTable : public testing::TestWithParam<PiecesCase> {
protected:
    test::TempDir dir_;
};

// The editor's text in pieces, then joined into one: the same file or the
// same refusal from both.
TEST_P(BinaryOutputCommandPiecesTable, ActsOnThePiecesAsOnTheWholeText) {
    const PiecesCase& c = GetParam();
    std::u16string whole;
    // With no pieces, or just empty ones, this stays empty, so the second window then stands for
    // an empty editor.
    for (const std::u16string& piece : c.pieces) whole += piece;
    // Two file names, so that the output of one run cannot pass for that of the other.
    FakeWindow inPieces(c.pieces, dir_.file("pieces.dat"));
    FakeWindow inOne(whole, dir_.file("whole.dat"));
    for (const auto& [window, file] : {std::pair{&inPieces, "pieces.dat"}, std::pair{&inOne, "whole.dat"}}) {
        // Adds the file's name to failure messages, which tells the two runs apart.
        SCOPED_TRACE(file);
        RunBinaryOutputCommand(*window);
        EXPECT_EQ(window->dialogsOpened, c.dialogsOpened);
        EXPECT_EQ(window->messages, c.messages);
        if (c.written) {
            EXPECT_EQ(test::ReadBytes(dir_.file(file)), *c.written);
        } else {
            EXPECT_FALSE(std::filesystem::exists(dir_.path() / file));
        }
    }
}

// The split "48 6", "5 6c\n6", "C 6F" holds 3, 4 and 3 digits, so pairs must carry over from piece
// to piece to give the five bytes of "Hello". In the odd case the pieces hold 2, 1 and 2: the sum
// of 5 decides, not any piece alone.
INSTANTIATE_TEST_SUITE_P(
    Cases, BinaryOutputCommandPiecesTable,
    testing::Values(
        PiecesCase{"NoPiecesDoNothingAtAll", {}, 0, {}, std::nullopt},
        PiecesCase{"EmptyPiecesDoNothingAtAll", {u"", u"", u""}, 0, {}, std::nullopt},
        PiecesCase{"LineBreakAmongEmptyPiecesOpensTheDialog", {u"", u"\n", u""}, 1, {}, Bytes("")},
        PiecesCase{"TextAfterEmptyPiecesIsWritten", {u"", u"", u"41"}, 1, {}, Bytes("A")},
        PiecesCase{"DigitPairsSplitBetweenPiecesAreWritten", {u"48 6", u"5 6c\n6", u"C 6F"}, 1, {}, Bytes("Hello")},
        PiecesCase{"OddTotalShowsSizeMessageThoughFirstAndLastPiecesAreEven", {u"41 ", u"4", u"\n42"}, 0,
                   {"サイズが異常です"}, std::nullopt}),
    [](const testing::TestParamInfo<PiecesCase>& info) { return std::string(info.param.name); });

// An editor in many pieces needs memory to list them; wanting it is told
// as wanting memory for the digits is.
TEST(BinaryOutputCommand, PiecesThatCannotBeListedShowTheMemoryMessage) {
    // Keeps the constructors and records of FakeWindow and replaces just the listing of the text.
    class UnlistableWindow : public FakeWindow {
    public:
        using FakeWindow::FakeWindow;
        // Throws when the command asks for the text, before there is a digit to collect, so the
        // command must already be catching bad_alloc at that point.
        std::vector<std::u16string_view> editorText() const override { throw std::bad_alloc(); }
    };
    test::TempDir dir;
    UnlistableWindow window(u"41", dir.file("never.dat"));
    RunBinaryOutputCommand(window);
    // The message must come instead of the dialog, not after it.
    EXPECT_EQ(window.dialogsOpened, 0);
    EXPECT_EQ(window.messages, std::vector<std::string>{std::string(kOutOfMemoryMessage)});
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

}  // namespace
}  // namespace hexquill
