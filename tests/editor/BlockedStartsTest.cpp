// The blocked entries, in blocks of at most eight so that a few dozen
// entries make many blocks, as tables of replacements and as random ones,
// each checked after every step against a plain vector: every entry with
// its start and value, and the entry found at every position.

#include "editor/text/BlockedStarts.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace hexquill {
namespace {

struct Entry {
    qsizetype start;
    int value;
};

using Blocked = BlockedStarts<Entry, 8>;

// Entries [first, last) give way to `count` new ones, as lines to those an
// edit brings: the text from just before entry `first` (a character before
// it, for an odd `seed`) to the start of entry `last` gives way to a
// character and the new entries, the i-th of them 2 + (i + seed) % 3
// characters long. The first entry starts the text, as the first line or
// run does, with nothing before it.
struct Step {
    qsizetype first;
    qsizetype last;
    qsizetype count;
    int seed = 0;
};

class Model {
public:
    void replace(const Step& step) {
        ASSERT_LE(step.first, step.last);
        ASSERT_LE(step.last, count());
        const qsizetype from = startOf(step.first) - (step.first > 0 && step.seed % 2 == 1 ? 1 : 0);
        const qsizetype to = startOf(step.last);
        std::vector<Entry> added;
        qsizetype end = step.first > 0 ? from + 1 : from;
        for (qsizetype i = 0; i < step.count; ++i) {
            added.push_back({end, next_++});
            end += 2 + (i + step.seed) % 3;
        }
        const qsizetype shift = end - to;
        Blocked::Plan plan = blocked_.plan(step.first, step.last, step.count);
        std::size_t taken = 0;
        blocked_.apply(plan, shift, [&] { return added[taken++]; });
        ASSERT_EQ(taken, added.size());

        for (std::size_t i = index(step.last); i < starts_.size(); ++i) starts_[i] += shift;
        starts_.erase(starts_.begin() + step.first, starts_.begin() + step.last);
        values_.erase(values_.begin() + step.first, values_.begin() + step.last);
        for (std::size_t i = 0; i < added.size(); ++i) {
            starts_.insert(starts_.begin() + step.first + static_cast<qsizetype>(i), added[i].start);
            values_.insert(values_.begin() + step.first + static_cast<qsizetype>(i), added[i].value);
        }
        size_ += shift;
    }

    void expectSame(std::size_t step) const {
        ASSERT_EQ(blocked_.count(), static_cast<qsizetype>(starts_.size())) << "step " << step;
        for (std::size_t i = 0; i < starts_.size(); ++i) {
            const Entry entry = blocked_.at(static_cast<qsizetype>(i));
            ASSERT_EQ(entry.start, starts_[i]) << "step " << step << ", entry " << i;
            ASSERT_EQ(entry.value, values_[i]) << "step " << step << ", entry " << i;
            ASSERT_EQ(blocked_.start(static_cast<qsizetype>(i)), starts_[i]) << "step " << step << ", entry " << i;
        }
        if (starts_.empty()) return;
        for (qsizetype position = 0, entry = 0; position <= size_ + 1; ++position) {
            while (index(entry + 1) < starts_.size() && starts_[index(entry + 1)] <= position) ++entry;
            ASSERT_EQ(blocked_.find(position), entry) << "step " << step << ", position " << position;
        }
    }

    qsizetype count() const { return static_cast<qsizetype>(starts_.size()); }

private:
    static std::size_t index(qsizetype i) { return static_cast<std::size_t>(i); }
    qsizetype startOf(qsizetype i) const { return i < count() ? starts_[index(i)] : size_; }

    Blocked blocked_;
    std::vector<qsizetype> starts_;
    std::vector<int> values_;
    qsizetype size_ = 0;
    int next_ = 0;
};

struct StepsCase {
    const char* name;
    std::vector<Step> steps;
};

void PrintTo(const StepsCase& c, std::ostream* os) { *os << c.name; }

class BlockedStartsSteps : public testing::TestWithParam<StepsCase> {};

TEST_P(BlockedStartsSteps, HoldWhatAPlainVectorHolds) {
    Model model;
    const std::vector<Step>& steps = GetParam().steps;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        model.replace(steps[i]);
        model.expectSame(i);
    }
}

std::vector<Step> Repeated(Step step, int times) { return std::vector<Step>(static_cast<std::size_t>(times), step); }

std::vector<Step> Then(std::vector<Step> steps, const std::vector<Step>& more) {
    steps.insert(steps.end(), more.begin(), more.end());
    return steps;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BlockedStartsSteps,
    testing::Values(
        StepsCase{"NoneIsEmpty", {{0, 0, 0}, {0, 0, 1}, {0, 1, 0}}},
        // A block fills, splits, and the last one fills again.
        StepsCase{"OneAtATimeAtTheEnd", [] {
                      std::vector<Step> steps;
                      for (qsizetype i = 0; i < 40; ++i) steps.push_back({i, i, 1, static_cast<int>(i)});
                      return steps;
                  }()},
        // Each new entry is the first of its block, which then starts elsewhere.
        StepsCase{"OneAtATimeAtTheStart", Repeated({0, 0, 1, 1}, 40)},
        StepsCase{"ManyAtOnceMakeBlocks", {{0, 0, 100}, {50, 50, 100}, {0, 0, 30}, {230, 230, 17}}},
        StepsCase{"ReplacedWithinABlock", {{0, 0, 40}, {13, 15, 3}, {13, 16, 1}, {0, 1, 2}, {38, 40, 0}}},
        // Blocks left with too few entries join a neighbour: the next one,
        // or the one before where none follows.
        StepsCase{"RemovedOneAtATimeFromTheMiddle",
                  Then(Then({{0, 0, 60}}, Repeated({20, 21, 0, 1}, 40)), Repeated({5, 6, 0}, 15))},
        StepsCase{"RemovedOneAtATimeFromTheEnd", [] {
                      std::vector<Step> steps{{0, 0, 60}};
                      for (qsizetype i = 60; i > 0; --i) steps.push_back({i - 1, i, 0, static_cast<int>(i)});
                      return steps;
                  }()},
        StepsCase{"RemovedOneAtATimeFromTheStart", Then({{0, 0, 60}}, Repeated({0, 1, 0}, 60))},
        StepsCase{"RemovedAcrossBlocks", {{0, 0, 100}, {5, 95, 0, 1}, {2, 8, 1}, {0, 0, 60}, {1, 60, 50, 1}}},
        StepsCase{"EverythingRemovedAndFilledAgain", {{0, 0, 50}, {0, 50, 0}, {0, 0, 3}, {0, 3, 20}, {0, 20, 0}}},
        // The longest in place, then one more.
        StepsCase{"BlockFullThenSplit", {{0, 0, 8}, {4, 4, 1}, {0, 0, 4}, {4, 8, 8}, {4, 4, 1}}}),
    [](const testing::TestParamInfo<StepsCase>& info) { return std::string(info.param.name); });

// Random replacements, mostly small and now and then of dozens, anywhere.
TEST(BlockedStartsRandom, HoldWhatAPlainVectorHolds) {
    std::mt19937 random(29);
    Model model;
    for (std::size_t step = 0; step < 3000; ++step) {
        const qsizetype count = model.count();
        const auto first = static_cast<qsizetype>(random() % static_cast<std::size_t>(count + 1));
        const qsizetype reach = random() % 8 == 0 ? 40 : 3;
        const auto last = first + static_cast<qsizetype>(random() % static_cast<std::size_t>(std::min(reach, count - first) + 1));
        // More added than removed while there are few, so that the count wanders.
        const qsizetype most = random() % 8 == 0 ? 40 : (count < 100 ? 4 : 2);
        const auto added = static_cast<qsizetype>(random() % static_cast<std::size_t>(most + 1));
        model.replace({first, last, added, static_cast<int>(random() % 3)});
        model.expectSame(step);
    }
}

}  // namespace
}  // namespace hexquill
