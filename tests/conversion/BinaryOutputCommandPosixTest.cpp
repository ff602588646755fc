/*
 * Runs the whole command against a fake window under POSIX conditions that make it fail, and
 * compares the messages shown with what is left on disk. Limits are set in a child process, so
 * that they do not hold for later tests.
 */
#include "conversion/BinaryOutputCommand.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <sys/resource.h>
#include <vector>

#include "tests/conversion/CommandFixture.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempDir.h"

namespace hexquill {
namespace {

using test::Bytes;
using test::ReadBytes;

class BinaryOutputCommandTest : public testing::Test {
protected:
    test::TempDir dir_;
};

TEST_F(BinaryOutputCommandTest, OpenFailureShowsItsCode) {
    const std::string file = dir_.file("locked.bin");
    test::WriteBytes(file, Bytes("xyz"));
    // Held to the end of the test, so the command meets the lock when it opens the file.
    const test::ForeignLock lock(file);
    ASSERT_TRUE(lock.held());
    FakeWindow window(u"41", file);
    RunBinaryOutputCommand(window);
    EXPECT_EQ(window.messages, std::vector<std::string>{"Error! (-2)"});
}

TEST_F(BinaryOutputCommandTest, WriteFailureShowsItsCode) {
    const std::string file = dir_.file("limited.bin");
    const int result = test::RunInChildProcess([&file] {
        // Without this the signal would end the child before the command could show its message.
        std::signal(SIGXFSZ, SIG_IGN);
        // One byte is allowed: of "41 42 43", that is "ABC", just "A" reaches the file.
        const rlimit limit{1, 1};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return 100;
        FakeWindow window(u"41 42 43", file);
        RunBinaryOutputCommand(window);
        return window.messages == std::vector<std::string>{"Error! (-4)"} ? 0 : 1;
    });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(ReadBytes(file), Bytes("A"));
}

// 64 Mi digits need 64 MiB to collect; with 16 MiB left the command says
// memory is short, and neither asks for a file nor touches one.
TEST_F(BinaryOutputCommandTest, TooLittleMemoryShowsItsMessageAndTouchesNoFile) {
    if (!test::kAddressSpaceCanBeLimited) GTEST_SKIP() << "the sanitizer's address space cannot be limited";
    const std::string file = dir_.file("never.bin");
    const int result = test::RunInChildProcess([&file] {
        // Built before the limit is set, as the text itself takes 128 MiB in UTF-16.
        FakeWindow window(std::u16string(std::size_t{64} << 20, u'0'), file);
        if (!test::LimitAddressSpace(std::size_t{16} << 20)) return 100;
        RunBinaryOutputCommand(window);
        // A separate number, so that a dialog opened too early is told apart from a wrong message.
        if (window.dialogsOpened != 0) return 2;
        return window.messages == std::vector<std::string>{std::string(kOutOfMemoryMessage)} ? 0 : 1;
    });
    EXPECT_EQ(result, 0) << "-1: the process was ended";
    EXPECT_FALSE(std::filesystem::exists(file));
}

}  // namespace
}  // namespace hexquill
