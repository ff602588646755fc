// Where the text's characters came from, as tables of replacements and as
// random ones, checked after every step against the origin of each
// character kept in a plain vector: the runs of the whole text, joined
// wherever neighbours in the text are neighbours in the store, and of
// stretches of it.

#include "editor/text/CharacterOrigins.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace hexquill {
namespace {

using OriginRun = CharacterOrigins::Run;

struct Replacement {
    qsizetype position;
    qsizetype length;
    std::vector<OriginRun> with;
};

class Model {
public:
    void reset(qsizetype size, qint64 origin) {
        origins_.reset(size, origin);
        characters_.clear();
        for (qsizetype i = 0; i < size; ++i) characters_.push_back(origin + i);
    }

    void replace(const Replacement& r) {
        ASSERT_LE(r.position + r.length, size());
        CharacterOrigins::Replacement change = origins_.prepare(r.position, r.length, r.with);
        origins_.apply(change);
        std::vector<qint64> with;
        for (const OriginRun& run : r.with) {
            for (qsizetype i = 0; i < run.length; ++i) with.push_back(run.origin + i);
        }
        characters_.erase(characters_.begin() + r.position, characters_.begin() + r.position + r.length);
        characters_.insert(characters_.begin() + r.position, with.begin(), with.end());
    }

    void expectSame(std::size_t step, std::mt19937& random) const {
        expectRunsOf(0, size(), step);
        for (int i = 0; i < 4; ++i) {
            const auto position = static_cast<qsizetype>(random() % static_cast<std::size_t>(size() + 1));
            const auto length = static_cast<qsizetype>(random() % static_cast<std::size_t>(size() - position + 1));
            expectRunsOf(position, length, step);
        }
    }

    qsizetype size() const { return static_cast<qsizetype>(characters_.size()); }
    // The runs of the characters at `position`, as the model sees them.
    std::vector<OriginRun> runsOf(qsizetype position, qsizetype length) const {
        std::vector<OriginRun> runs;
        for (qsizetype i = position; i < position + length; ++i) {
            const qint64 origin = characters_[static_cast<std::size_t>(i)];
            if (!runs.empty() && runs.back().origin + runs.back().length == origin) {
                ++runs.back().length;
            } else {
                runs.push_back({1, origin});
            }
        }
        return runs;
    }

private:
    void expectRunsOf(qsizetype position, qsizetype length, std::size_t step) const {
        const std::vector<OriginRun> expected = runsOf(position, length);
        const std::vector<OriginRun> runs = origins_.runs(position, length);
        ASSERT_EQ(runs.size(), expected.size()) << "step " << step << ", at " << position << ", " << length;
        for (std::size_t i = 0; i < runs.size(); ++i) {
            ASSERT_EQ(runs[i].length, expected[i].length) << "step " << step << ", run " << i;
            ASSERT_EQ(runs[i].origin, expected[i].origin) << "step " << step << ", run " << i;
        }
    }

    CharacterOrigins origins_;
    std::vector<qint64> characters_;
};

struct OriginsCase {
    const char* name;
    qsizetype size;  // of the text at the start, from origin 0
    std::vector<Replacement> steps;
};

void PrintTo(const OriginsCase& c, std::ostream* os) { *os << c.name; }

class CharacterOriginsSteps : public testing::TestWithParam<OriginsCase> {};

TEST_P(CharacterOriginsSteps, FollowEachCharacter) {
    std::mt19937 random(3);
    Model model;
    model.reset(GetParam().size, 0);
    model.expectSame(0, random);
    const std::vector<Replacement>& steps = GetParam().steps;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        model.replace(steps[i]);
        model.expectSame(i + 1, random);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CharacterOriginsSteps,
    testing::Values(
        OriginsCase{"EmptyText", 0, {{0, 0, {}}, {0, 0, {{3, 100}}}, {0, 3, {}}, {0, 0, {}}}},
        // Typed one after another, the characters are one run.
        OriginsCase{"TypingIsOneRun", 0, {{0, 0, {{1, 10}}}, {1, 0, {{1, 11}}}, {2, 0, {{2, 12}}}}},
        OriginsCase{"InsertedInsideARun", 10, {{4, 0, {{2, 50}}}, {0, 0, {{1, 60}}}, {13, 0, {{1, 70}}}}},
        // Taking out what came between two halves of a run makes it one again,
        // as an undo does; so does putting back what was taken.
        OriginsCase{"HalvesJoinAgain", 10, {{4, 0, {{2, 50}}}, {4, 2, {}}, {3, 4, {}}, {3, 0, {{4, 3}}}}},
        OriginsCase{"PutBackInPieces", 10, {{2, 6, {{1, 90}}}, {2, 1, {{2, 2}, {4, 4}}}}},
        // A run that goes on where the one before it ends joins it, on
        // both sides.
        OriginsCase{"JoinsBothNeighbours", 10, {{5, 5, {}}, {5, 0, {{1, 20}}}, {5, 1, {{5, 5}}}}},
        OriginsCase{"EverythingReplaced", 10, {{0, 10, {{4, 30}, {2, 80}}}, {0, 6, {}}, {0, 0, {{1, 7}}}}},
        OriginsCase{"AtTheEnds", 10, {{0, 1, {{1, 40}}}, {9, 1, {{2, 41}}}, {10, 1, {}}, {0, 1, {{1, 0}}}}}),
    [](const testing::TestParamInfo<OriginsCase>& info) { return std::string(info.param.name); });

// Random replacements, by runs of their own or by runs taken from the text
// before, as undo puts them back, until there are some ten thousand runs,
// blocks of them.
TEST(CharacterOriginsRandom, FollowEachCharacter) {
    std::mt19937 random(17);
    Model model;
    model.reset(2000, 0);
    qint64 next = 2000;
    for (std::size_t step = 0; step < 12000; ++step) {
        const auto position = static_cast<qsizetype>(random() % static_cast<std::size_t>(model.size() + 1));
        const qsizetype reach = random() % 64 == 0 ? 200 : 3;
        const auto length = static_cast<qsizetype>(random() % static_cast<std::size_t>(std::min(reach, model.size() - position) + 1));
        std::vector<OriginRun> with;
        if (random() % 4 == 0) {
            const auto from = static_cast<qsizetype>(random() % static_cast<std::size_t>(model.size() + 1));
            with = model.runsOf(from, std::min<qsizetype>(model.size() - from, 1 + random() % 30));
        } else {
            for (int i = static_cast<int>(random() % 3); i > 0; --i) {
                const auto runLength = static_cast<qsizetype>(1 + random() % 4);
                with.push_back({runLength, next});
                next += runLength + static_cast<qint64>(random() % 2);
            }
        }
        model.replace({position, length, with});
        model.expectSame(step + 1, random);
    }
    EXPECT_GT(model.runsOf(0, model.size()).size(), 8192u);
}

}  // namespace
}  // namespace hexquill
