/*
 * Puts an IdTable and a std::unordered_map through the same 20,000 random steps, once for each
 * spread of ids, and requires them to agree. A step sets or takes one id and checks a take's
 * answer at once, while every 997th step and the end compare the whole contents. The table is then
 * emptied id by id.
 */
#include "gryph/model/IdMap.h"

#include <gtest/gtest.h>

#include <random>
#include <unordered_map>

using namespace Gryph;

namespace {

TEST(IdTable, FindsWhatWasSetAndNotTakenThroughGrowthAndRemovalsInsideRuns) {
    // Ids in runs, as elements are made, and scattered ones, which share the table's places; taking one from the middle
    // of a run of neighbouring places must leave the rest of the run to be found.
    struct Case {
        const char* name;
        std::uint64_t spread;
    };
    for (const Case& c : {Case{"in runs", 3}, Case{"scattered", 1ull << 40}}) {
        SCOPED_TRACE(c.name);
        IdTable<std::uint32_t> table;
        std::unordered_map<ObjectID, std::uint32_t> expected;
        std::mt19937_64 random(42);
        // The remainder is taken before the product, so a spread of 3 gives 1, 4, 7 up to 8998,
        // and the wide spread stays below 2^52 without overflow.
        const auto someId = [&] { return 1 + random() % 3000 * c.spread; };
        const auto matches = [&] {
            if (table.size() != expected.size())
                return false;
            for (const auto& [id, value] : expected)
                if (const std::uint32_t* found = table.find(id); !found || *found != value)
                    return false;
            // The count catches an id visited twice, which the comparison of values alone would
            // let through.
            std::size_t visited = 0;
            bool same = true;
            table.ForEach([&](ObjectID id, std::uint32_t value) {
                ++visited;
                same &= expected.contains(id) && expected.at(id) == value;
            });
            return same && visited == expected.size();
        };
        for (std::uint32_t step = 0; step < 20'000; ++step) {
            const ObjectID id = someId();
            if (random() % 3 == 0) {
                const std::optional<std::uint32_t> taken = table.take(id);
                const auto had = expected.find(id);
                ASSERT_EQ(taken.has_value(), had != expected.end()) << "step " << step;
                if (taken) {
                    EXPECT_EQ(*taken, had->second);
                    expected.erase(had);
                }
                EXPECT_FALSE(table.contains(id));
            } else {
                table.set(id, step);
                expected[id] = step;
            }
            if (step % 997 == 0)
                ASSERT_TRUE(matches()) << "step " << step;
        }
        ASSERT_TRUE(matches());
        EXPECT_FALSE(table.contains(INVALID_ID));
        // The optional itself is tested, so an id whose stored value is 0 still counts as taken.
        for (const auto& [id, value] : std::unordered_map(expected))
            ASSERT_TRUE(table.take(id));
        EXPECT_EQ(table.size(), 0u);
        EXPECT_FALSE(table.contains(1));
    }
}

} // namespace
