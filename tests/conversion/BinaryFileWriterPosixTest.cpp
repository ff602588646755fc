#include "conversion/BinaryFileWriter.h"

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <memory>
#include <sys/resource.h>
#include <sys/stat.h>

#include "tests/conversion/WriterFixture.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/SpecialFiles.h"
#include "tests/support/TempDir.h"

namespace hexquill {
namespace {

using test::Bytes;
using test::ReadBytes;
using test::WriteBytes;

TEST_F(WriteBinaryFileTest, ReadOnlyExistingFileCannotBeOpened) {
    const std::string file = dir_.file("read-only.bin");
    WriteBytes(file, Bytes("xyz"));
    ::chmod(file.c_str(), 0444);
    const int result = test::RunInChildProcess([&file] {
        if (!test::DropRootPrivileges()) return 100;
        return WriteBinaryFile(file, "41") == kOpenExistingFailed ? 0 : 1;
    });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(ReadBytes(file), Bytes("xyz"));
}

TEST_F(WriteBinaryFileTest, FileLockedByAnotherProcessCannotBeOpened) {
    const std::string file = dir_.file("locked.bin");
    WriteBytes(file, Bytes("xyz"));
    {
        const test::ForeignLock lock(file);
        ASSERT_TRUE(lock.held());
        EXPECT_EQ(WriteBinaryFile(file, "41"), kOpenExistingFailed);
    }
    EXPECT_EQ(ReadBytes(file), Bytes("xyz"));
    EXPECT_EQ(WriteBinaryFile(file, "41"), kWriteSucceeded);
}

// A file-size limit makes the write fail part-way, as a full disk would.
TEST_F(WriteBinaryFileTest, FailedWriteKeepsBytesBeforeItAndClosesTheFile) {
    constexpr rlim_t kLimit = 100'000;
    const std::string file = dir_.file("limited.bin");
    const std::vector<std::uint8_t> bytes = PatternBytes(3 * kLimit);
    const std::string digits = HexOf(bytes);

    const int result = test::RunInChildProcess([&] {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{kLimit, kLimit};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return 100;
        const int descriptorsBefore = test::OpenDescriptorCount();
        if (WriteBinaryFile(file, digits) != kWriteFailed) return 1;
        return test::OpenDescriptorCount() == descriptorsBefore ? 0 : 2;
    });
    ASSERT_EQ(result, 0);
    EXPECT_EQ(ReadBytes(file), std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + kLimit));

    EXPECT_EQ(WriteBinaryFile(file, digits), kWriteSucceeded);
    EXPECT_EQ(ReadBytes(file), bytes);
}

// Targets that are not regular files: the call answers at once, whether
// anyone reads or not.
struct SpecialTarget {
    const char* name;
    std::function<std::string(const test::TempDir&, std::unique_ptr<test::Fifo>&, std::unique_ptr<test::SocketFile>&)>
        make;
    std::int32_t result;
};

void PrintTo(const SpecialTarget& t, std::ostream* os) { *os << t.name; }

class SpecialTargets : public testing::TestWithParam<SpecialTarget> {
protected:
    test::TempDir dir_;
    std::unique_ptr<test::Fifo> fifo_;
    std::unique_ptr<test::SocketFile> socket_;
};

TEST_P(SpecialTargets, AnswerWithoutWaiting) {
    const std::string path = GetParam().make(dir_, fifo_, socket_);
    EXPECT_EQ(WriteBinaryFile(path, "4142"), GetParam().result);
    if (fifo_) {
        EXPECT_FALSE(fifo_->rescued()) << "the write waited for a reader";
        if (GetParam().result == kWriteSucceeded) {
            EXPECT_EQ(fifo_->received(), "AB");
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SpecialTargets,
    testing::Values(SpecialTarget{"FifoWithoutReader",
                                  [](const test::TempDir& dir, auto& fifo, auto&) {
                                      fifo = std::make_unique<test::Fifo>(dir.path() / "fifo", false);
                                      return dir.file("fifo");
                                  },
                                  kOpenExistingFailed},
                    SpecialTarget{"FifoWithReader",
                                  [](const test::TempDir& dir, auto& fifo, auto&) {
                                      fifo = std::make_unique<test::Fifo>(dir.path() / "fifo", true);
                                      return dir.file("fifo");
                                  },
                                  kWriteSucceeded},
                    SpecialTarget{"Socket",
                                  [](const test::TempDir& dir, auto&, auto& socket) {
                                      socket = std::make_unique<test::SocketFile>(dir.path() / "socket");
                                      return dir.file("socket");
                                  },
                                  kOpenExistingFailed},
                    SpecialTarget{"DevNull", [](const test::TempDir&, auto&, auto&) { return std::string("/dev/null"); },
                                  kWriteSucceeded},
                    SpecialTarget{"DevFull", [](const test::TempDir&, auto&, auto&) { return std::string("/dev/full"); },
                                  kWriteFailed}),
    [](const testing::TestParamInfo<SpecialTarget>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace hexquill
