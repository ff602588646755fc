/*
 * Runs SplitEditorLines over a table of short texts and compares the lines it returns with those
 * listed, each case's name serving both as test name and as printed value.
 */
#include "conversion/EditorLines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace hexquill {
namespace {

struct SplitCase {
    const char* name;
    std::string_view text;
    std::vector<std::string_view> lines;
};

void PrintTo(const SplitCase& c, std::ostream* os) { *os << c.name; }

class SplitEditorLinesTable : public testing::TestWithParam<SplitCase> {};

TEST_P(SplitEditorLinesTable, CountsLinesAsAnEditorDoes) {
    EXPECT_EQ(SplitEditorLines(GetParam().text), GetParam().lines);
}

// A break ends a line and does not start one: "41\n" gives the single line "41", while "\n\n"
// gives two empty lines, one for each break.
INSTANTIATE_TEST_SUITE_P(
    Cases, SplitEditorLinesTable,
    testing::Values(SplitCase{"EmptyTextHasNoLines", "", {}},
                    SplitCase{"LoneBreakIsOneEmptyLine", "\n", {""}},
                    SplitCase{"NoBreak", "41 42", {"41 42"}},
                    SplitCase{"TrailingBreakAddsNoLine", "41\n", {"41"}},
                    SplitCase{"TwoLines", "41\n42", {"41", "42"}},
                    SplitCase{"EmptyLineKeptInside", "41\n\n42", {"41", "", "42"}},
                    SplitCase{"TwoBreaks", "\n\n", {"", ""}}),
    [](const testing::TestParamInfo<SplitCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace hexquill
