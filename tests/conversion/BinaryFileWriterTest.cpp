#include "conversion/BinaryFileWriter.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/conversion/WriterFixture.h"
#include "tests/support/TempDir.h"

namespace hexquill {
namespace {

using test::Bytes;
using test::ReadBytes;
using test::WriteBytes;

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

}  // namespace
}  // namespace hexquill
