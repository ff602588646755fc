#include "conversion/BinaryFileWriter.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <sys/resource.h>
#include <sys/stat.h>

#include "tests/support/ChildProcess.h"
#include "tests/support/TempDir.h"

namespace hexquill {
namespace {

using test::Bytes;
using test::ReadBytes;
using test::WriteBytes;

// Every test also proves that no path out of the writer leaves a file open.
class WriteBinaryFileTest : public testing::Test {
protected:
    void TearDown() override { EXPECT_EQ(test::OpenDescriptorCount(), descriptorsBefore_); }

    test::TempDir dir_;

private:
    int descriptorsBefore_ = test::OpenDescriptorCount();
};

std::string HexOf(const std::vector<std::uint8_t>& bytes) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string hex;
    for (const std::uint8_t byte : bytes) {
        hex.push_back(kDigits[byte >> 4]);
        hex.push_back(kDigits[byte & 15]);
    }
    return hex;
}

// Spans several write chunks and ends inside one.
std::vector<std::uint8_t> PatternBytes(std::size_t count) {
    std::vector<std::uint8_t> bytes(count);
    for (std::size_t i = 0; i < count; ++i) bytes[i] = static_cast<std::uint8_t>(i * 7 + i / 256);
    return bytes;
}

struct NewFileCase {
    const char* name;
    std::string digits;
    std::vector<std::uint8_t> bytes;
};

void PrintTo(const NewFileCase& c, std::ostream* os) { *os << c.name; }

class WriteNewFile : public WriteBinaryFileTest, public testing::WithParamInterface<NewFileCase> {};

TEST_P(WriteNewFile, HoldsExactlyTheDecodedBytes) {
    const std::string file = dir_.File("out.dat");
    EXPECT_EQ(WriteBinaryFile(file, GetParam().digits), kWriteSucceeded);
    EXPECT_EQ(ReadBytes(file), GetParam().bytes);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WriteNewFile,
    testing::Values(NewFileCase{"NoDigitsGiveEmptyFile", "", {}},
                    NewFileCase{"HighHalfFirst", "00FF7F80", {0x00, 0xFF, 0x7F, 0x80}},
                    NewFileCase{"Text", "48656C6C6F", Bytes("Hello")},
                    NewFileCase{"UnpairedLastDigitIgnored", "414", {0x41}},
                    NewFileCase{"ManyChunks", HexOf(PatternBytes(200'001)), PatternBytes(200'001)}),
    [](const testing::TestParamInfo<NewFileCase>& info) { return std::string(info.param.name); });

TEST_F(WriteBinaryFileTest, OverwritesExistingFileInPlaceKeepingItsTail) {
    const std::string file = dir_.File("existing.bin");
    WriteBytes(file, Bytes("xyz"));
    EXPECT_EQ(WriteBinaryFile(file, "41"), kWriteSucceeded);
    EXPECT_EQ(ReadBytes(file), Bytes("Ayz"));
}

TEST_F(WriteBinaryFileTest, NoDigitsLeaveExistingFileUnchanged) {
    const std::string file = dir_.File("existing.bin");
    WriteBytes(file, Bytes("keep me"));
    EXPECT_EQ(WriteBinaryFile(file, ""), kWriteSucceeded);
    EXPECT_EQ(ReadBytes(file), Bytes("keep me"));
}

TEST_F(WriteBinaryFileTest, CreatingInMissingFolderFails) {
    EXPECT_EQ(WriteBinaryFile(dir_.File("missing/out.dat"), "41"), kCreateFailed);
    EXPECT_FALSE(std::filesystem::exists(dir_.Path() / "missing"));
}

TEST_F(WriteBinaryFileTest, DirectoryCountsAsMissingAndCannotBeCreated) {
    std::filesystem::create_directory(dir_.Path() / "folder");
    EXPECT_EQ(WriteBinaryFile(dir_.File("folder"), "41"), kCreateFailed);
    EXPECT_TRUE(std::filesystem::is_directory(dir_.Path() / "folder"));
}

TEST_F(WriteBinaryFileTest, ReadOnlyExistingFileCannotBeOpened) {
    const std::string file = dir_.File("read-only.bin");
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
    const std::string file = dir_.File("locked.bin");
    WriteBytes(file, Bytes("xyz"));
    {
        const test::ForeignLock lock(file);
        ASSERT_TRUE(lock.Held());
        EXPECT_EQ(WriteBinaryFile(file, "41"), kOpenExistingFailed);
    }
    EXPECT_EQ(ReadBytes(file), Bytes("xyz"));
    EXPECT_EQ(WriteBinaryFile(file, "41"), kWriteSucceeded);
}

// A file-size limit makes the write fail part-way, as a full disk would.
TEST_F(WriteBinaryFileTest, FailedWriteKeepsBytesBeforeItAndClosesTheFile) {
    constexpr rlim_t kLimit = 100'000;
    const std::string file = dir_.File("limited.bin");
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
