#include "conversion/BinaryFileWriter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "tests/conversion/WriterFixture.h"
#include "tests/support/TempDir.h"

namespace hexquill {
namespace {

using test::Bytes;
using test::ReadBytes;
using test::WriteBytes;

struct WriteCase {
    const char* name;
    std::optional<std::vector<std::uint8_t>> existing;  // the file before the write; none: no file
    std::string digits;
    std::vector<std::uint8_t> bytes;  // the file afterwards
};

void PrintTo(const WriteCase& c, std::ostream* os) { *os << c.name; }

class WriteFile : public WriteBinaryFileTest, public testing::WithParamInterface<WriteCase> {};

TEST_P(WriteFile, HoldsTheDecodedBytes) {
    const std::string file = dir_.file("out.dat");
    if (GetParam().existing) WriteBytes(file, *GetParam().existing);
    EXPECT_EQ(WriteBinaryFile(file, CollectHexDigits(GetParam().digits)), kWriteSucceeded);
    EXPECT_EQ(ReadBytes(file), GetParam().bytes);
}

// Digits pair up from the left, high half first: "414" gives 0x41 and drops the last 4. An
// existing file is never shortened, so "41" over "xyz" gives "Ayz" and no digits leave it as it
// was.
INSTANTIATE_TEST_SUITE_P(
    Cases, WriteFile,
    testing::Values(WriteCase{"NoDigitsGiveEmptyNewFile", std::nullopt, "", {}},
                    WriteCase{"HighHalfFirst", std::nullopt, "00FF7F80", {0x00, 0xFF, 0x7F, 0x80}},
                    WriteCase{"Text", std::nullopt, "48656C6C6F", Bytes("Hello")},
                    WriteCase{"UnpairedLastDigitIgnored", std::nullopt, "414", {0x41}},
                    WriteCase{"ManyChunks", std::nullopt, HexOf(PatternBytes(200'001)), PatternBytes(200'001)},
                    WriteCase{"ExistingFileOverwrittenInPlaceKeepingItsTail", Bytes("xyz"), "41", Bytes("Ayz")},
                    WriteCase{"NoDigitsLeaveExistingFileUnchanged", Bytes("keep me"), "", Bytes("keep me")},
                    WriteCase{"LongerDataLengthensExistingFile", Bytes("xy"), "414243", Bytes("ABC")}),
    [](const testing::TestParamInfo<WriteCase>& info) { return std::string(info.param.name); });

TEST_F(WriteBinaryFileTest, CreatingInMissingFolderFails) {
    EXPECT_EQ(WriteBinaryFile(dir_.file("missing/out.dat"), CollectHexDigits("41")), kCreateFailed);
    EXPECT_FALSE(std::filesystem::exists(dir_.path() / "missing"));
}

TEST_F(WriteBinaryFileTest, DirectoryCountsAsMissingAndCannotBeCreated) {
    std::filesystem::create_directory(dir_.path() / "folder");
    EXPECT_EQ(WriteBinaryFile(dir_.file("folder"), CollectHexDigits("41")), kCreateFailed);
    EXPECT_TRUE(std::filesystem::is_directory(dir_.path() / "folder"));
}

}  // namespace
}  // namespace hexquill
