#include "conversion/BinaryOutputCommand.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <sys/resource.h>
#include <vector>

#include "tests/conversion/CommandFixture.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/SpecialFiles.h"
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

// A reader that takes 4 KiB every 0.2 s: the write goes on to the end on a
// thread of its own, its progress moving, while the window waits; a cancel
// ends it as a failed write, with what was written kept.
struct SlowReaderCase {
    const char* name;
    bool cancelOnceStarted;
    std::vector<std::string> messages;
};

void PrintTo(const SlowReaderCase& c, std::ostream* os) { *os << c.name; }

class SlowReader : public BinaryOutputCommandTest, public testing::WithParamInterface<SlowReaderCase> {};

TEST_P(SlowReader, IsWrittenToWhileTheWindowWaits) {
    constexpr std::size_t kBytes = 6 * test::Fifo::kSlowReadBytes;
    test::Fifo fifo(dir_.path() / "fifo", test::Fifo::Reader::kSlowButSteady);
    FakeWindow window(std::u16string(2 * kBytes, u'5'), dir_.file("fifo"));
    std::vector<std::uint64_t> progress;
    window.onWaiting = [&](WriteProgress& write) {
        EXPECT_EQ(write.byteCount(), kBytes);
        if (progress.empty() || progress.back() != write.bytesWritten()) progress.push_back(write.bytesWritten());
        if (GetParam().cancelOnceStarted && write.bytesWritten() > 0) write.cancel();
    };
    RunBinaryOutputCommand(window);
    EXPECT_EQ(window.messages, GetParam().messages);
    const std::string received = fifo.received();
    EXPECT_EQ(received, std::string(received.size(), '\x55'));
    if (GetParam().cancelOnceStarted) {
        EXPECT_LT(received.size(), kBytes);
    } else {
        EXPECT_EQ(received.size(), kBytes);
        EXPECT_GT(progress.size(), 3u) << "the progress never moved";
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, SlowReader,
                         testing::Values(SlowReaderCase{"WrittenToTheEnd", false, {}},
                                         SlowReaderCase{"Cancelled", true, {"Error! (-4)"}}),
                         [](const testing::TestParamInfo<SlowReaderCase>& info) { return std::string(info.param.name); });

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
