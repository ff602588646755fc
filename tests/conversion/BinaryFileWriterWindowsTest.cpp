#include "conversion/BinaryFileWriter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <iterator>
#include <string>
#include <windows.h>

#include "tests/conversion/WriterFixture.h"
#include "tests/support/ForeignHandle.h"
#include "tests/support/TempDir.h"

namespace hexquill {
namespace {

using test::Bytes;
using test::ReadBytes;
using test::WriteBytes;

struct HeldFileCase {
    const char* name;
    DWORD access;
    DWORD share;
    std::int32_t result;
    std::string contentAfter;
};

void PrintTo(const HeldFileCase& c, std::ostream* os) { *os << c.name; }

class WriteHeldFile : public WriteBinaryFileTest, public testing::WithParamInterface<HeldFileCase> {};

// Windows has no advisory locks: a program keeps writers out by the share
// mode of its handle, and the writer must respect it.
TEST_P(WriteHeldFile, WritesOnlyWhenTheOtherHandleSharesWriting) {
    const std::string file = dir_.file("held.bin");
    WriteBytes(file, Bytes("xyz"));
    {
        const test::ForeignHandle other(file, GetParam().access, GetParam().share);
        ASSERT_TRUE(other.isOpen()) << "error " << other.openError();
        EXPECT_EQ(WriteBinaryFile(file, CollectHexDigits("41")), GetParam().result);
    }
    EXPECT_EQ(ReadBytes(file), Bytes(GetParam().contentAfter));
    EXPECT_EQ(WriteBinaryFile(file, CollectHexDigits("42")), kWriteSucceeded);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WriteHeldFile,
    testing::Values(HeldFileCase{"ReaderSharingNothing", GENERIC_READ, 0, kOpenExistingFailed, "xyz"},
                    HeldFileCase{"ReaderSharingReading", GENERIC_READ, FILE_SHARE_READ, kOpenExistingFailed, "xyz"},
                    HeldFileCase{"WriterSharingReading", GENERIC_WRITE, FILE_SHARE_READ, kOpenExistingFailed, "xyz"},
                    HeldFileCase{"ReaderSharingWriting", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                 kWriteSucceeded, "Ayz"}),
    [](const testing::TestParamInfo<HeldFileCase>& info) { return std::string(info.param.name); });

// The name is given twice, as UTF-8 for the writer and as UTF-16 for the
// checks, both encoded by the compiler, so a wrong conversion in the writer
// cannot hide behind the same wrong conversion in the test.
struct JapanesePathCase {
    const char* name;
    std::string file;
    std::wstring wideFile;
    std::string contentBefore;  // empty: the file does not exist yet
    std::string contentAfter;
};

void PrintTo(const JapanesePathCase& c, std::ostream* os) { *os << c.name; }

class WriteJapanesePath : public WriteBinaryFileTest, public testing::WithParamInterface<JapanesePathCase> {};

TEST_P(WriteJapanesePath, ReachesTheSystemAsUtf16) {
    const JapanesePathCase& c = GetParam();
    const std::filesystem::path wideFile = dir_.path() / c.wideFile;
    const std::filesystem::path folder = wideFile.parent_path();
    std::filesystem::create_directories(folder);
    if (!c.contentBefore.empty()) WriteBytes(wideFile, Bytes(c.contentBefore));

    EXPECT_EQ(WriteBinaryFile(dir_.file(c.file), CollectHexDigits("4142")), kWriteSucceeded);

    const DWORD attributes = ::GetFileAttributesW(wideFile.c_str());
    ASSERT_NE(attributes, INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(attributes & FILE_ATTRIBUTE_DIRECTORY, 0u);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()), 1);
    EXPECT_EQ(ReadBytes(wideFile), Bytes(c.contentAfter));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WriteJapanesePath,
    testing::Values(JapanesePathCase{"NewFile", "出力データ.bin", L"出力データ.bin", "", "AB"},
                    JapanesePathCase{"ExistingFile", "既存ファイル.bin", L"既存ファイル.bin", "xyz", "ABz"},
                    JapanesePathCase{"InJapaneseFolder", "保存先/結果.bin", L"保存先\\結果.bin", "", "AB"}),
    [](const testing::TestParamInfo<JapanesePathCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace hexquill
