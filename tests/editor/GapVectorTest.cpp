// The gap vector as tables of steps, each checked against a plain vector
// after every step: inserts and erases at both ends and in the middle, the
// gap moving back and forth, and the room given back after a large erase.

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <vector>

#include "editor/text/GapVector.h"

namespace hexquill {
namespace {

struct Step {
    enum Kind { Insert, Erase, Shrink } kind;
    qsizetype index = 0;
    qsizetype count = 0;
};

struct GapCase {
    const char* name;
    std::vector<Step> steps;
};

void PrintTo(const GapCase& c, std::ostream* os) { *os << c.name; }

class GapVectorSteps : public testing::TestWithParam<GapCase> {};

// Every element, and the runs forEachRun gives for ranges all over, at
// most two of them: before and after the gap.
void ExpectSame(GapVector<int>& gap, const std::vector<int>& plain, std::size_t step) {
    ASSERT_EQ(gap.size(), static_cast<qsizetype>(plain.size())) << "step " << step;
    for (qsizetype i = 0; i < gap.size(); ++i) ASSERT_EQ(gap[i], plain[static_cast<std::size_t>(i)]) << "step " << step;
    const qsizetype stride = std::max<qsizetype>(1, gap.size() / 16);
    for (qsizetype from = 0; from <= gap.size(); from += stride) {
        for (qsizetype to = from; to <= gap.size(); to += stride) {
            std::vector<int> seen;
            int runs = 0;
            gap.forEachRun(from, to, [&](int* first, int* last) {
                seen.insert(seen.end(), first, last);
                ++runs;
            });
            ASSERT_LE(runs, 2) << "step " << step;
            ASSERT_TRUE(std::equal(seen.begin(), seen.end(), plain.begin() + from, plain.begin() + to)) << "step " << step;
        }
    }
}

TEST_P(GapVectorSteps, HoldWhatAPlainVectorHolds) {
    GapVector<int> gap;
    std::vector<int> plain;
    int next = 0;
    const std::vector<Step>& steps = GetParam().steps;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const Step& step = steps[i];
        const auto at = plain.begin() + step.index;
        if (step.kind == Step::Insert) {
            gap.reserveMore(step.count);
            gap.insertUnset(step.index, step.count);
            std::vector<int> values(static_cast<std::size_t>(step.count));
            std::iota(values.begin(), values.end(), next);
            next += static_cast<int>(step.count);
            for (qsizetype k = 0; k < step.count; ++k) gap[step.index + k] = values[static_cast<std::size_t>(k)];
            plain.insert(at, values.begin(), values.end());
        } else if (step.kind == Step::Erase) {
            gap.erase(step.index, step.count);
            plain.erase(at, at + step.count);
        } else {
            gap.shrinkWhenSparse();
        }
        ExpectSame(gap, plain, i);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GapVectorSteps,
    testing::Values(
        GapCase{"InsertsAtTheStartAndTheEnd",
                {{Step::Insert, 0, 3}, {Step::Insert, 3, 2}, {Step::Insert, 0, 1}, {Step::Insert, 6, 4}}},
        GapCase{"ErasesAtTheStartAndTheEnd",
                {{Step::Insert, 0, 20}, {Step::Erase, 0, 3}, {Step::Erase, 14, 3}, {Step::Erase, 0, 1}, {Step::Erase, 12, 1}}},
        // Each step moves the gap past what the one before left.
        GapCase{"GapMovesBackAndForth",
                {{Step::Insert, 0, 30}, {Step::Insert, 15, 5}, {Step::Insert, 2, 2}, {Step::Erase, 30, 3},
                 {Step::Insert, 1, 1}, {Step::Erase, 20, 10}, {Step::Insert, 21, 4}}},
        GapCase{"EverythingErasedAndFilledAgain",
                {{Step::Insert, 0, 10}, {Step::Erase, 0, 10}, {Step::Insert, 0, 3}, {Step::Insert, 1, 1}}},
        // Most of the room goes back after a large erase, wherever the gap
        // stood; what is kept stays, and the vector grows again.
        GapCase{"ShrinksAfterALargeEraseAtTheEnd",
                {{Step::Insert, 0, 20000}, {Step::Erase, 100, 19900}, {Step::Shrink}, {Step::Insert, 50, 30},
                 {Step::Insert, 0, 5000}}},
        GapCase{"ShrinksAfterALargeEraseInTheMiddle",
                {{Step::Insert, 0, 20000}, {Step::Erase, 50, 19000}, {Step::Shrink}, {Step::Insert, 3, 2},
                 {Step::Insert, 600, 1}, {Step::Erase, 0, 10}}},
        // Room is made with the gap where it stands, amid what is kept.
        GapCase{"GrowsWithTheGapInTheMiddle", {{Step::Insert, 0, 300}, {Step::Insert, 50, 5000}, {Step::Insert, 5100, 9000}}},
        GapCase{"KeepsWhatIsNotSparse", {{Step::Insert, 0, 20000}, {Step::Erase, 100, 900}, {Step::Shrink}}}),
    [](const testing::TestParamInfo<GapCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace hexquill
