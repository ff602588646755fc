#include "conversion/BinaryOutputCommand.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tests/conversion/CommandFixture.h"
#include "tests/support/TempDir.h"

namespace hexquill {
namespace {

using test::Bytes;

struct CommandCase {
    const char* name;
    std::u16string text;
    std::optional<std::string> answer;  // a name in the scratch folder; none cancels the dialog
    int dialogsOpened;
    std::vector<std::string> messages;
    std::optional<std::vector<std::uint8_t>> written;  // the answer's file; none: the folder stays empty
};

void PrintTo(const CommandCase& c, std::ostream* os) { *os << c.name; }

class BinaryOutputCommandTable : public testing::TestWithParam<CommandCase> {
protected:
    test::TempDir dir_;
};

TEST_P(BinaryOutputCommandTable, OpensTheDialogShowsTheMessagesAndWritesTheFile) {
    const CommandCase& c = GetParam();
    FakeWindow window(c.text, c.answer ? std::optional(dir_.file(*c.answer)) : std::nullopt);
    RunBinaryOutputCommand(window);
    EXPECT_EQ(window.dialogsOpened, c.dialogsOpened);
    EXPECT_EQ(window.messages, c.messages);
    if (c.written) {
        EXPECT_EQ(test::ReadBytes(dir_.file(*c.answer)), *c.written);
    } else {
        EXPECT_TRUE(std::filesystem::is_empty(dir_.path()));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BinaryOutputCommandTable,
    testing::Values(
        CommandCase{"EmptyEditorDoesNothingAtAll", u"", "out.dat", 0, {}, std::nullopt},
        CommandCase{"OneLineBreakOpensTheDialogAndWritesAnEmptyFile", u"\n", "out.dat", 1, {}, Bytes("")},
        CommandCase{"OddDigitCountShowsSizeMessageWithoutDialog", u"G1 4\n1", "out.dat", 0, {"サイズが異常です"},
                    std::nullopt},
        CommandCase{"CancelledDialogWritesNothingAndSaysNothing", u"41 42", std::nullopt, 1, {}, std::nullopt},
        CommandCase{"SuccessWritesTheBytesAndSaysNothing", u"48 65 6c\n6C 6\nF", "hello.dat", 1, {}, Bytes("Hello")},
        CommandCase{"JapaneseAddsNoDigit", u"41 ア 42 ｱ Ａ", "kana.dat", 1, {}, Bytes("AB")},
        CommandCase{"CreateFailureShowsItsCode", u"41", "missing/out.dat", 1, {"Error! (-1)"}, std::nullopt}),
    [](const testing::TestParamInfo<CommandCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace hexquill
