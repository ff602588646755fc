#include "conversion/BinaryOutputCommand.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <sys/resource.h>

#include "conversion/BinaryFileWriter.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempDir.h"

namespace hexquill {
namespace {

using test::Bytes;
using test::ReadBytes;

// Stands in for the main window: an editor with fixed lines, a message box
// that records its texts and a save dialog with a prepared answer.
class FakeWindow : public BinaryOutputWindow {
public:
    FakeWindow(std::vector<std::string> lines, std::optional<std::string> answer)
        : lines_(std::move(lines)), answer_(std::move(answer)) {}

    void ReadEditorLines(const LinesReader& read) const override {
        const std::vector<std::string_view> views(lines_.begin(), lines_.end());
        read(views);
    }
    void ShowMessage(const std::string& text) override { messages.push_back(text); }
    std::optional<std::string> AskSaveFileName() override {
        ++dialogsOpened;
        return answer_;
    }

    std::vector<std::string> messages;
    int dialogsOpened = 0;

private:
    std::vector<std::string> lines_;
    std::optional<std::string> answer_;
};

class BinaryOutputCommandTest : public testing::Test {
protected:
    bool DirIsEmpty() const { return std::filesystem::is_empty(dir_.Path()); }

    test::TempDir dir_;
};

TEST_F(BinaryOutputCommandTest, EmptyEditorDoesNothingAtAll) {
    FakeWindow window({}, dir_.File("out.dat"));
    RunBinaryOutputCommand(window);
    EXPECT_EQ(window.dialogsOpened, 0);
    EXPECT_TRUE(window.messages.empty());
    EXPECT_TRUE(DirIsEmpty());
}

TEST_F(BinaryOutputCommandTest, OneEmptyLineOpensTheDialogAndWritesAnEmptyFile) {
    FakeWindow window({""}, dir_.File("out.dat"));
    RunBinaryOutputCommand(window);
    EXPECT_EQ(window.dialogsOpened, 1);
    EXPECT_TRUE(window.messages.empty());
    EXPECT_EQ(ReadBytes(dir_.File("out.dat")), Bytes(""));
}

TEST_F(BinaryOutputCommandTest, OddDigitCountShowsSizeMessageWithoutDialog) {
    FakeWindow window({"G1 4", "1"}, dir_.File("out.dat"));
    RunBinaryOutputCommand(window);
    EXPECT_EQ(window.dialogsOpened, 0);
    EXPECT_EQ(window.messages, std::vector<std::string>{"サイズが異常です"});
    EXPECT_TRUE(DirIsEmpty());
}

TEST_F(BinaryOutputCommandTest, CancelledDialogWritesNothingAndSaysNothing) {
    FakeWindow window({"41 42"}, std::nullopt);
    RunBinaryOutputCommand(window);
    EXPECT_EQ(window.dialogsOpened, 1);
    EXPECT_TRUE(window.messages.empty());
    EXPECT_TRUE(DirIsEmpty());
}

TEST_F(BinaryOutputCommandTest, SuccessWritesTheBytesAndSaysNothing) {
    FakeWindow window({"48 65 6c", "6C 6", "F"}, dir_.File("hello.dat"));
    RunBinaryOutputCommand(window);
    EXPECT_TRUE(window.messages.empty());
    EXPECT_EQ(ReadBytes(dir_.File("hello.dat")), Bytes("Hello"));
}

TEST_F(BinaryOutputCommandTest, CreateFailureShowsItsCode) {
    FakeWindow window({"41"}, dir_.File("missing/out.dat"));
    RunBinaryOutputCommand(window);
    EXPECT_EQ(window.messages, std::vector<std::string>{"Error! (-1)"});
}

TEST_F(BinaryOutputCommandTest, OpenFailureShowsItsCode) {
    const std::string file = dir_.File("locked.bin");
    test::WriteBytes(file, Bytes("xyz"));
    const test::ForeignLock lock(file);
    ASSERT_TRUE(lock.Held());
    FakeWindow window({"41"}, file);
    RunBinaryOutputCommand(window);
    EXPECT_EQ(window.messages, std::vector<std::string>{"Error! (-2)"});
}

TEST_F(BinaryOutputCommandTest, WriteFailureShowsItsCode) {
    const std::string file = dir_.File("limited.bin");
    const int result = test::RunInChildProcess([&file] {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{1, 1};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return 100;
        FakeWindow window({"41 42 43"}, file);
        RunBinaryOutputCommand(window);
        return window.messages == std::vector<std::string>{"Error! (-4)"} ? 0 : 1;
    });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(ReadBytes(file), Bytes("A"));
}

}  // namespace
}  // namespace hexquill
