#include "gryph/model/IdList.h"
#include "gryph/model/IdMap.h"
#include "gryph/model/IdSet.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>

namespace Gryph {
namespace {

template <std::size_t kInPlace>
ObjectIDs Ids(const IdListOf<kInPlace>& list) {
    return list.toVector();
}

template <class List>
class IdListTest : public testing::Test {};
using Lists = testing::Types<IdList, AttributeIdList>;
TYPED_TEST_SUITE(IdListTest, Lists);

// The list changes between holding its ids in place and on the heap; a vector says what it must hold.
TYPED_TEST(IdListTest, KeepsWhatAVectorKeepsThroughRandomEdits) {
    using IdList = TypeParam;
    // Among the ids are the values that the lists use for themselves: for an unused word in place, and those whose
    // top byte marks a list on the heap, one of them as a list of four with room for six would hold it.
    const ObjectIDs pool{1,
                         2,
                         3,
                         7,
                         1ull << 52,
                         ~ObjectID{0},
                         ~ObjectID{0} - 1,
                         0,
                         0xfeull << 56,
                         0xfeull << 56 | 6ull << 28 | 4,
                         0xfdull << 56};
    std::mt19937 random(7);
    for (int round = 0; round < 200; ++round) {
        IdList list;
        ObjectIDs expected;
        for (int step = 0; step < 40; ++step) {
            const ObjectID id = pool[random() % pool.size()];
            if (random() % 3 == 0) {
                list.remove(id);
                std::erase(expected, id);
            } else {
                list.push_back(id);
                expected.push_back(id);
            }
            ASSERT_EQ(Ids(list), expected);
            ASSERT_EQ(list.size(), expected.size());
            ASSERT_EQ(list.contains(id), std::ranges::find(expected, id) != expected.end());

            const IdList copy = list;
            ASSERT_EQ(copy, list);
            IdList moved = IdList(copy);
            ASSERT_EQ(Ids(moved), expected);
            moved = IdList(std::span<const ObjectID>(expected));
            ASSERT_EQ(Ids(moved), expected);
        }
    }
}

TYPED_TEST(IdListTest, ReservingAndWritingInPlaceKeepTheIds) {
    using IdList = TypeParam;
    IdList list;
    list.reserve(10);
    EXPECT_TRUE(list.empty());
    for (ObjectID id : {5, 3, 9})
        list.push_back(id);
    std::sort(list.begin(), list.end());
    EXPECT_EQ(Ids(list), (ObjectIDs{3, 5, 9}));

    IdList two(ObjectIDs{8, 4});
    *two.begin() = 6;
    std::sort(two.begin(), two.end());
    EXPECT_EQ(Ids(two), (ObjectIDs{4, 6}));
    EXPECT_EQ(two.front(), 4u);
    EXPECT_EQ(two[1], 6u);
}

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

} // namespace
} // namespace Gryph
