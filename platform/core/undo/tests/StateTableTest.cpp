#include "core/undo/StateTable.h"

#include <gtest/gtest.h>

#include <random>
#include <ranges>

using namespace Velmo::UndoManagement;

namespace {

// States that follow each other and say the same share their words, and the table knows the done ones as those that
// are not undone. Random additions, renames, rolls, removals and merges must leave each state saying what a plain
// list of them says, done as it says, and undone in the order that it says.
TEST(StateTableTest, SharedWordsAndDoneStatesStayAsAPlainListHasThem) {
    struct Plain {
        StateWords words;
        std::set<HistoryID> histories;
        bool done = true;
    };
    std::map<StateID, Plain> plain;
    StateTable table;
    std::mt19937 random(3);
    const std::vector<StateWords> sayings{
        {"Push", "", "ann"}, {"Push", "", "ann"}, {"Push", "Far", "ann"}, {"Gryph.APIAddBox", "", "bob"}, {}};
    std::map<HistoryID, Gryph::DeltaID> lastDelta;
    StateID lastId = 0;
    const auto some = [&] {
        auto at = plain.begin();
        std::advance(at, random() % plain.size());
        return at->first;
    };

    for (int step = 0; step < 2000; ++step) {
        const int what = random() % 8;
        if (what < 3 || plain.empty()) {
            State state;
            const StateWords& words = sayings[random() % sayings.size()];
            state.SetWords(words);
            const HistoryID history = 1 + random() % 3;
            state.deltas[history] = ++lastDelta[history];
            const bool done = random() % 4 != 0;
            const StateID id = table.Add(std::move(state), done);
            // Ids are never given twice, though the states of gaps and of an emptied table are let go.
            ASSERT_GT(id, lastId) << "step " << step;
            lastId = id;
            plain[id] = {words, {history}, done};
        } else if (what == 3) {
            const StateID id = some();
            const std::string name = "Step " + std::to_string(step);
            table.Find(id)->SetName(name);
            plain[id].words.name = name;
        } else if (what == 4) {
            const StateID id = some();
            const bool done = random() % 2;
            table.SetDone(id, done);
            plain[id].done = done;
        } else if (what == 5) {
            // Now and then all of them, from the first or from the last.
            const bool all = random() % 40 == 0;
            const bool fromFirst = random() % 2;
            do {
                const StateID id = all ? (fromFirst ? plain.begin()->first : plain.rbegin()->first) : some();
                table.Remove(id);
                plain.erase(id);
            } while (all && !plain.empty());
        } else if (what == 6 && plain.size() >= 2) {
            // The last two, when both are done or both undone and nothing stands between them.
            const StateID last = plain.rbegin()->first, before = std::next(plain.rbegin())->first;
            if (table.Merge({before, last})) {
                Plain& merged = plain[last];
                if (merged.words.name.empty())
                    merged.words.name = plain[before].words.name;
                merged.histories.insert(plain[before].histories.begin(), plain[before].histories.end());
                plain.erase(before);
            }
        } else if (!plain.empty()) {
            const StateID id = some();
            State later;
            later.SetWords({.name = "Later"});
            table.Extend(id, later);
            if (plain[id].words.name.empty())
                plain[id].words.name = "Later";
        }

        ASSERT_EQ(table.Count(), plain.size()) << "step " << step;
        std::vector<StateID> visited;
        table.ForEach([&](StateID id, const State&) { visited.push_back(id); });
        ASSERT_TRUE(std::ranges::equal(visited, std::views::keys(plain))) << "step " << step;
        for (StateID id = 0; id <= lastId + 1; ++id)
            ASSERT_EQ(table.Find(id) != nullptr, plain.contains(id)) << "state " << id << " at step " << step;
        StateID lastDone = kNoState;
        for (const auto& [id, expected] : plain) {
            const State* state = table.Find(id);
            ASSERT_NE(state, nullptr);
            ASSERT_EQ(state->Words(), expected.words) << "state " << id << " at step " << step;
            ASSERT_EQ(table.IsDone(id), expected.done) << "state " << id << " at step " << step;
            if (expected.done)
                lastDone = id;
        }
        ASSERT_EQ(table.LastDone(kAllHistories), lastDone) << "step " << step;
        if (lastDone == kNoState)
            continue;
        // Undoing a done state undoes first every later done state of its histories, and no other.
        const StateID target = some();
        const std::vector<StateID> plan = table.PlanUndo(target);
        if (!plain[target].done) {
            ASSERT_TRUE(plan.empty());
            continue;
        }
        ASSERT_FALSE(plan.empty());
        ASSERT_EQ(plan.back(), target);
        for (const auto& [id, expected] : plain)
            if (id > target && expected.done && std::ranges::any_of(expected.histories, [&](HistoryID history) {
                    return plain[target].histories.contains(history);
                }))
                ASSERT_EQ(std::ranges::count(plan, id), 1) << "state " << id << " stands in the way of " << target;
        for (const StateID id : plan)
            ASSERT_TRUE(plain[id].done && id >= target);
    }
}

TEST(StateTableTest, StatesInARowThatSayTheSameShareTheirWordsUntilOneIsRenamed) {
    StateTable table;
    std::vector<StateID> ids;
    for (const StateWords& words : std::vector<StateWords>{{"Push", "", "ann", 7},
                                                           {"Push", "", "ann", 7},
                                                           {"Push", "", "ann", 7},
                                                           {"Move", "", "ann", 7},
                                                           {"Push", "", "ann", 7},
                                                           {"Push", "", "ann", 8}}) {
        State state;
        state.SetWords(words);
        state.deltas[1] = ids.size() + 1;
        ids.push_back(table.Add(std::move(state)));
    }
    const auto words = [&](std::size_t i) { return table.Find(ids[i])->words; };
    EXPECT_EQ(words(0), words(1));
    EXPECT_EQ(words(1), words(2));
    EXPECT_NE(words(2), words(3));
    EXPECT_NE(words(2), words(4)) << "only the last added is shared";
    EXPECT_NE(words(4), words(5)) << "a state of another second says another time";
    EXPECT_EQ(table.Find(ids[5])->Words().time, 8);
    table.Find(ids[1])->SetName("Pull");
    EXPECT_EQ(table.Find(ids[0])->Words().name, "Push");
    EXPECT_EQ(table.Find(ids[1])->Words(), (StateWords{"Pull", "", "ann", 7}));
    EXPECT_EQ(table.Find(ids[2])->Words().name, "Push");
}

// A state's deltas keep one history in place and more in a block, sorted by history; a map says what they must hold
// through random setting, raising and forgetting of histories.
TEST(StateTableTest, AStatesDeltasHoldWhatAMapHolds) {
    std::mt19937 random(9);
    for (int round = 0; round < 100; ++round) {
        StateDeltas deltas;
        std::map<HistoryID, Gryph::DeltaID> expected;
        for (int step = 0; step < 40; ++step) {
            const HistoryID history = random() % 6 == 0 ? kAllHistories - random() % 2 : random() % 5;
            if (random() % 3 == 0) {
                deltas.erase(history);
                expected.erase(history);
            } else {
                const Gryph::DeltaID delta = random() % 1000;
                deltas[history] = delta;
                expected[history] = delta;
            }
            std::map<HistoryID, Gryph::DeltaID> held;
            for (const auto& [id, delta] : deltas)
                held.emplace(id, delta);
            ASSERT_EQ(held, expected) << "round " << round << ", step " << step;
            ASSERT_EQ(deltas.size(), expected.size());
            for (const auto& [id, delta] : expected) {
                ASSERT_TRUE(deltas.contains(id));
                ASSERT_EQ(deltas.at(id), delta);
            }
            EXPECT_FALSE(deltas.contains(5));
            EXPECT_THROW(deltas.at(5), std::out_of_range);
            // Ascending, as the loops over a state's histories expect.
            ASSERT_TRUE(std::ranges::is_sorted(deltas, {}, &StateDeltas::Entry::first));
        }
    }
}

} // namespace
