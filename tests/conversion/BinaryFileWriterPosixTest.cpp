#include "conversion/BinaryFileWriter.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>

#include "tests/conversion/WriterFixture.h"
#include "tests/support/ChildProcess.h"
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

}  // namespace
}  // namespace hexquill
