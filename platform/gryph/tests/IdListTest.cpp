#include "gryph/model/IdList.h"
#include "gryph/model/IdMap.h"
#include "gryph/model/IdSet.h"
#include "gryph/model/PoolLock.h"
#include "gryph/model/SortedIds.h"

#include <gtest/gtest.h>

#include <map>
#include <numeric>
#include <random>
#include <ranges>
#include <set>

#ifdef GRYPH_ADDRESS_SANITIZED
#include <sanitizer/lsan_interface.h>
#endif

namespace Gryph {
namespace {

ObjectIDs Ids(const IdList& list) {
    return list.toVector();
}

// The list changes between holding its ids in place, packed in its word, in a block of 32-bit ids and in one of 64-bit
// ids; a vector says what it must hold. Among the ids are those at the edges of each form (three or four pack only if
// each lies within 256 below or 255 above the first, five within 64 below or 63 above), and those that the lists use
// for themselves: 0 marks an unused place, bit 31 a packed list and a top bit set a list on the heap.
TEST(IdListTest, KeepsWhatAVectorKeepsThroughRandomEdits) {
    const ObjectIDs pool{0,
                         1,
                         2,
                         7,
                         64,
                         65,
                         255,
                         256,
                         263,
                         0x7ffffeff,
                         0x7ffffffe,
                         0x7fffffff,
                         0x80000000,
                         0xffffffff,
                         1ull << 52,
                         1ull << 63,
                         3ull << 62 | 5,
                         ~ObjectID{0},
                         ~ObjectID{0} - 1};
    std::mt19937 random(7);
    for (int round = 0; round < 300; ++round) {
        IdList list;
        ObjectIDs expected;
        // Some rounds draw mostly small ids, so that lists go back from wide to narrow and to their word.
        const std::size_t draw = round % 3 == 0 ? pool.size() : round % 3 == 1 ? 10 : 4;
        for (int step = 0; step < 40; ++step) {
            const ObjectID id = pool[random() % draw];
            // A place in the list and a run of it, for the calls that edit part of it.
            const std::size_t at = random() % (expected.size() + 1), end = at + random() % (expected.size() - at + 1);
            switch (random() % 12) {
            case 0:
            case 1:
            case 2:
                list.remove(id);
                std::erase(expected, id);
                break;
            case 3: {
                const ObjectID replacement = pool[random() % pool.size()];
                list.Replace(id, replacement);
                std::ranges::replace(expected, id, replacement);
                break;
            }
            case 4:
                list.Sort();
                std::ranges::sort(expected);
                break;
            case 5:
                list.insert(at, id);
                expected.insert(expected.begin() + std::ptrdiff_t(at), id);
                break;
            case 6:
                list.erase(at);
                if (at < expected.size())
                    expected.erase(expected.begin() + std::ptrdiff_t(at));
                break;
            case 7: {
                const auto first = expected.begin() + std::ptrdiff_t(at), last = expected.begin() + std::ptrdiff_t(end);
                const auto kept = std::remove(first, last, id);
                ASSERT_EQ(list.remove(id, at, end), std::size_t(last - kept));
                expected.erase(kept, last);
                break;
            }
            case 8:
                list.Sort(at, end);
                std::sort(expected.begin() + std::ptrdiff_t(at), expected.begin() + std::ptrdiff_t(end));
                break;
            default: list.push_back(id); expected.push_back(id);
            }
            ASSERT_EQ(Ids(list), expected);
            ObjectIDs visited;
            list.ForEach([&](ObjectID each) { visited.push_back(each); });
            ASSERT_EQ(visited, expected);
            visited.clear();
            list.All().ForEach([&](ObjectID each) { visited.push_back(each); });
            ASSERT_EQ(visited, expected);
            if (end > at && end <= expected.size())
                ASSERT_EQ(list.Range(at, end - at).toVector(),
                          ObjectIDs(expected.begin() + std::ptrdiff_t(at), expected.begin() + std::ptrdiff_t(end)));
            ASSERT_EQ(list.size(), expected.size());
            ASSERT_EQ(list.empty(), expected.empty());
            ASSERT_EQ(list.contains(id), std::ranges::find(expected, id) != expected.end());
            ASSERT_EQ(std::ranges::equal(std::views::reverse(list), std::views::reverse(expected)), true);

            const IdList copy = list;
            ASSERT_EQ(copy, list);
            IdList moved = IdList(copy);
            ASSERT_EQ(Ids(moved), expected);
            moved = IdList(std::span<const ObjectID>(expected));
            ASSERT_EQ(Ids(moved), expected);
            ASSERT_EQ(moved, list);
            if (!expected.empty()) {
                moved.push_back(expected.front());
                ASSERT_NE(moved, list);
            }
        }
    }
}

// Ids whose second and later ones each follow the one before are kept in the word as a run, as the first, the
// distance to the second and the count, from three ids to eight; so are five that lie within 64 of the first. Every
// edit of such a list at each of its places, and lists at the edges of those forms (ids near the largest narrow one,
// runs of eight and nine, a second id at the farthest that the form holds and one beyond, runs that go down, and a
// gap), must read back as a vector does, and a list made at once from the same ids compares equal whichever form it
// took first.
TEST(IdListTest, RunsOfIdsReadBackThroughEveryEdit) {
    const auto run = [](ObjectID first, std::size_t count, ObjectID step = 1) {
        ObjectIDs ids(count);
        for (std::size_t i = 0; i < count; ++i)
            ids[i] = first + i * step;
        return ids;
    };
    const auto led = [&](ObjectID lead, ObjectID first, std::size_t count) {
        ObjectIDs ids = run(first, count);
        ids.insert(ids.begin(), lead);
        return ids;
    };
    ObjectIDs gapped = run(40, 6);
    gapped[4] += 1;
    ObjectIDs down = run(40, 6);
    std::ranges::reverse(down);
    constexpr ObjectID kFarthestLead = ObjectID{1} << 25;
    struct Case {
        ObjectIDs ids;
        bool inWord;
    };
    const std::vector<Case> cases{
        {run(0, 5), true},
        {run(40, 6), true},
        {run(40, 8), true},
        {run(40, 9), false},
        {run(0x7ffffff7, 8), true},
        {run(0x7ffffff8, 8), false},
        {down, false},
        {gapped, false},
        {run(1000, 7, 2), false},
        // A shell's lump, then its faces; a loop's face, then its coedges.
        {led(90000, 40, 6), true},
        {led(40, 90000, 7), true},
        {led(7, 90000, 2), true},
        {led(0, 1 + kFarthestLead - 1, 4), true},
        {led(0, 1 + kFarthestLead, 4), false},
        {led(kFarthestLead - 1, 0, 5), true},
        {led(kFarthestLead, 0, 5), false},
        {led(0x7ffffff0, 0x7ffffff8, 7), true},
        {led(0x7ffffff0, 0x7ffffff9, 7), false},
        {{100, 163, 37, 120, 101}, true},
        {{100, 164, 37, 120, 101}, false},
        {{100, 163, 36, 120, 101}, true},
        {{100, 163, 35, 120, 101}, false},
    };
    const auto check = [](const IdList& list, const ObjectIDs& expected, const std::string& when) {
        ASSERT_EQ(Ids(list), expected) << when;
        ASSERT_EQ(list.size(), expected.size()) << when;
        ObjectIDs visited;
        list.ForEach([&](ObjectID each) { visited.push_back(each); });
        ASSERT_EQ(visited, expected) << when;
        visited.clear();
        list.All().ForEach([&](ObjectID each) { visited.push_back(each); });
        ASSERT_EQ(visited, expected) << when;
        for (std::size_t i = 0; i < expected.size(); ++i) {
            ASSERT_EQ(list[i], expected[i]) << when << " at " << i;
            ASSERT_TRUE(list.contains(expected[i])) << when;
            ASSERT_EQ(list.Range(i, expected.size() - i).toVector(),
                      ObjectIDs(expected.begin() + std::ptrdiff_t(i), expected.end()))
                << when;
        }
        ASSERT_FALSE(list.contains(expected.back() + 1000)) << when;
        const IdList copy = list;
        ASSERT_EQ(copy, list) << when;
        ASSERT_EQ(IdList(std::span<const ObjectID>(expected)), list) << when;
    };
    for (const auto& [ids, inWord] : cases) {
        const std::string name =
            std::to_string(ids.front()) + "," + std::to_string(ids[1]) + "+" + std::to_string(ids.size());
        IdList pushed;
        for (ObjectID id : ids)
            pushed.push_back(id);
        check(pushed, ids, name + " pushed");
        EXPECT_EQ(pushed.InWord(), inWord) << name;
        check(IdList(std::span<const ObjectID>(ids)), ids, name + " made");
        EXPECT_EQ(IdList(std::span<const ObjectID>(ids)).InWord(), inWord) << name;
        for (std::size_t at = 0; at <= ids.size(); ++at) {
            const std::string where = name + " at " + std::to_string(at);
            ObjectIDs expected = ids;
            IdList list{std::span<const ObjectID>(ids)};
            list.insert(at, ids.front() + 1);
            expected.insert(expected.begin() + std::ptrdiff_t(at), ids.front() + 1);
            check(list, expected, where + " inserted");
            if (at == ids.size())
                continue;
            expected = ids;
            list = IdList(std::span<const ObjectID>(ids));
            list.erase(at);
            expected.erase(expected.begin() + std::ptrdiff_t(at));
            check(list, expected, where + " erased");
            // A run that loses its last id, or gains the next, stays a run.
            list.push_back(ids[at]);
            expected.push_back(ids[at]);
            check(list, expected, where + " erased and put back last");
            list.Sort();
            std::ranges::sort(expected);
            check(list, expected, where + " sorted");
            list.Replace(ids[at], ids[at] + 100);
            std::ranges::replace(expected, ids[at], ids[at] + 100);
            check(list, expected, where + " replaced");
            list.remove(ids[at] + 100);
            std::erase(expected, ids[at] + 100);
            check(list, expected, where + " removed");
        }
    }
}

TEST(IdListTest, ReservingSortingAndReplacingKeepTheIds) {
    IdList list;
    list.reserve(10);
    EXPECT_TRUE(list.empty());
    for (ObjectID id : {5, 3, 9})
        list.push_back(id);
    list.Sort();
    EXPECT_EQ(Ids(list), (ObjectIDs{3, 5, 9}));
    list.remove(5);
    list.remove(9);
    EXPECT_EQ(list, IdList{3});

    IdList two{8, 4};
    two.Replace(8, 6);
    two.Sort();
    EXPECT_EQ(Ids(two), (ObjectIDs{4, 6}));
    EXPECT_EQ(two.front(), 4u);
    EXPECT_EQ(two[1], 6u);
    two.Replace(4, ObjectID{1} << 40);
    EXPECT_EQ(Ids(two), (ObjectIDs{ObjectID{1} << 40, 6}));
    two.Sort();
    EXPECT_EQ(two[1], ObjectID{1} << 40);

    // A long list goes past the blocks that come from pools.
    IdList many;
    ObjectIDs expected;
    for (ObjectID id = 1000; id >= 3; id -= 3) {
        many.push_back(id);
        expected.push_back(id);
    }
    many.Sort();
    std::ranges::sort(expected);
    EXPECT_EQ(Ids(many), expected);
    EXPECT_EQ(many.end() - many.begin(), std::ptrdiff_t(expected.size()));
}

#ifdef GRYPH_ADDRESS_SANITIZED
// A list on the heap keeps its form in the top bits of its block's address, where the leak check sees no pointer.
TEST(IdListTest, TheLeakCheckFindsNothingLostWhileTheListsAreHeld) {
    ObjectIDs wide{1, 2, 3, 4, 5, ObjectID{1} << 40};
    ObjectIDs longList(100);
    std::iota(longList.begin(), longList.end(), ObjectID{7});
    const IdList held[] = {IdList{1, 5, 9, 400, 2000, 7000}, IdList(wide), IdList(longList)};
    for (const IdList& list : held)
        ASSERT_GT(list.size(), 4u) << "Each list must be too long for its word.";
    EXPECT_EQ(__lsan_do_recoverable_leak_check(), 0);
}
#endif

/// Runs of neighbouring ids, as records are made, and scattered ones, growing past the size first given.
TEST(IdSetTest, HoldsJustWhatWasPutIn) {
    std::mt19937 random(3);
    for (const std::size_t expected : {0, 5, 5000}) {
        IdSet set(expected);
        std::set<ObjectID> plain;
        for (int i = 0; i < 3000; ++i) {
            const ObjectID id = i % 3 ? 1000 + i : random() % 100000;
            set.insert(id);
            plain.insert(id);
        }
        set.insert(INVALID_ID);
        EXPECT_EQ(set.size(), plain.size());
        EXPECT_FALSE(set.contains(INVALID_ID));
        for (ObjectID id = 0; id < 100000; ++id)
            ASSERT_EQ(set.contains(id), plain.contains(id)) << id;
    }
}

/// Ids set, set again and erased at random, from a few so that they crowd into runs, and from many, with the table
/// growing on the way; what a map holds is what it must hold.
TEST(IdMapTest, HoldsWhatAMapHoldsThroughRandomEdits) {
    std::mt19937 random(5);
    for (const ObjectID range : {40, 4000}) {
        IdMap map;
        std::map<ObjectID, ObjectID> plain;
        for (int step = 0; step < 20000; ++step) {
            const ObjectID id = random() % range, value = random();
            if (random() % 3 == 0) {
                ASSERT_EQ(map.erase(id), plain.erase(id) == 1) << step;
            } else {
                map.set(id, value);
                plain[id] = value;
            }
            ASSERT_EQ(map.size(), plain.size()) << step;
            if (step % 97 == 0)
                for (ObjectID other = 0; other < range; ++other) {
                    const ObjectID* found = map.find(other);
                    const auto expected = plain.find(other);
                    ASSERT_EQ(found != nullptr, expected != plain.end()) << step << " " << other;
                    if (found)
                        ASSERT_EQ(*found, expected->second) << step << " " << other;
                }
        }
        map.set(INVALID_ID, 1);
        EXPECT_FALSE(map.contains(INVALID_ID));
        EXPECT_FALSE(map.erase(INVALID_ID));
        EXPECT_EQ(map.size(), plain.size());
        map.clear();
        EXPECT_EQ(map.size(), 0u);
        EXPECT_FALSE(map.contains(plain.begin()->first));
    }
}

// Blocks fill, split where an id goes into a full one, start afresh above a full last one, and go when emptied; a set
// says what the ids must be. Rounds add mostly above all others, as ids come, or anywhere, and then take many away.
TEST(SortedIdsTest, HoldsWhatASetHoldsThroughRandomEdits) {
    std::mt19937 random(5);
    for (int round = 0; round < 12; ++round) {
        SortedIds ids;
        std::set<ObjectID> expected;
        const bool ascending = round % 2 == 0;
        ObjectID next = 1;
        for (int step = 0; step < 6000; ++step) {
            const bool taking = step > 4000 && random() % 4 != 0;
            const ObjectID top = ascending ? next + 64 : 20000;
            const ObjectID id = taking || !ascending || random() % 8 == 0 ? random() % top : (next += 1 + random() % 3);
            if (taking || random() % 10 == 0) {
                ids.erase(id);
                expected.erase(id);
            } else {
                ids.insert(id);
                expected.insert(id);
            }
            ASSERT_EQ(ids.size(), expected.size());
            if (step % 500 == 0 || step > 5900) {
                ObjectIDs listed;
                ids.AppendTo(listed);
                ASSERT_EQ(listed, ObjectIDs(expected.begin(), expected.end()))
                    << "round " << round << ", step " << step;
            }
        }
        ObjectIDs visited;
        ids.ForEach([&](ObjectID id) { visited.push_back(id); });
        EXPECT_EQ(visited, ObjectIDs(expected.begin(), expected.end()));
    }
}

} // namespace
} // namespace Gryph
