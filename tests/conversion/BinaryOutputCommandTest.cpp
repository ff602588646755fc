#include "conversion/BinaryOutputCommand.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "tests/conversion/CommandFixture.h"
#include "tests/support/TempDir.h"

namespace hexquill {
namespace {

using test::Bytes;
using test::ReadBytes;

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

}  // namespace
}  // namespace hexquill
