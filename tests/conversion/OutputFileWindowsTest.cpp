#include "conversion/OutputFile.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <windows.h>

#include "tests/support/ForeignHandle.h"
#include "tests/support/TempDir.h"

namespace hexquill {
namespace {

using test::Bytes;

// The other handle allows everything, so only the output file's own share
// mode can turn it away.
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

struct OtherHandleCase {
    const char* name;
    DWORD access;
    bool opensBesideExistingFile;
};

void PrintTo(const OtherHandleCase& c, std::ostream* os) { *os << c.name; }

class OtherHandle : public testing::TestWithParam<OtherHandleCase> {
protected:
    test::TempDir dir_;
};

TEST_P(OtherHandle, IsRefusedWhileACreatedFileIsOpen) {
    const std::string file = dir_.file("new.bin");
    {
        const std::optional<OutputFile> output = OutputFile::create(file);
        ASSERT_TRUE(output);
        const test::ForeignHandle other(file, GetParam().access, kShareAll);
        EXPECT_FALSE(other.isOpen());
        EXPECT_EQ(other.openError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
    }
    const test::ForeignHandle afterwards(file, GetParam().access, kShareAll);
    EXPECT_TRUE(afterwards.isOpen()) << "error " << afterwards.openError();
}

TEST_P(OtherHandle, MayOnlyReadWhileAnExistingFileIsOpen) {
    const std::string file = dir_.file("existing.bin");
    test::WriteBytes(file, Bytes("xyz"));
    const std::optional<OutputFile> output = OutputFile::openExisting(file);
    ASSERT_TRUE(output);
    const test::ForeignHandle other(file, GetParam().access, kShareAll);
    EXPECT_EQ(other.isOpen(), GetParam().opensBesideExistingFile) << "error " << other.openError();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OtherHandle,
    testing::Values(OtherHandleCase{"Reader", GENERIC_READ, true},
                    OtherHandleCase{"Writer", GENERIC_WRITE, false},
                    OtherHandleCase{"ReaderAndWriter", GENERIC_READ | GENERIC_WRITE, false},
                    OtherHandleCase{"Deleter", DELETE, false}),
    [](const testing::TestParamInfo<OtherHandleCase>& info) { return std::string(info.param.name); });

TEST(OutputFileTest, ReaderBesideAnExistingFileSeesItWrittenInPlace) {
    const test::TempDir dir;
    const std::string file = dir.file("existing.bin");
    test::WriteBytes(file, Bytes("xyz"));
    std::optional<OutputFile> output = OutputFile::openExisting(file);
    ASSERT_TRUE(output);
    test::ForeignHandle reader(file, GENERIC_READ, kShareAll);
    ASSERT_TRUE(reader.isOpen()) << "error " << reader.openError();

    WriteProgress progress;
    ASSERT_TRUE(output->write(Bytes("A"), progress));
    EXPECT_EQ(reader.readAll(), Bytes("Ayz"));
}

}  // namespace
}  // namespace hexquill
