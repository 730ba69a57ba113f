/*
 * Applies the same random edits to a SmallList and to a std::vector and compares the two after
 * each step, then pins down the list's size in bytes and when its value lies inside the list
 * itself. CheckAgainstVector does the random part for any element type and in-place capacity,
 * given a function that makes a value from a random number. Its generator starts from a fixed
 * seed, so a failure reported by round and step comes back on the next run.
 */
#include "gryph/model/SmallList.h"

#include "gryph/Ids.h"

#include <gtest/gtest.h>

#include <random>

namespace Gryph {
namespace {

// An element wider than a pointer that has equality but no ordering, so the ordering checks in
// CheckAgainstVector are compiled out for it.
struct Wide {
    ObjectID first;
    std::uint32_t count;
    bool held;

    bool operator==(const Wide&) const = default;
};

// The list moves between holding one value in place of its pointer and a block on the heap; a vector says what it
// must hold after each step. Lists are copied and moved in either form, and into lists of either form.
template <class T, std::size_t InPlace = 1, class Make>
void CheckAgainstVector(Make make) {
    std::mt19937 random(11);
    for (int round = 0; round < 200; ++round) {
        SmallList<T, InPlace> list, other;
        std::vector<T> expected, otherExpected;
        for (int step = 0; step < 60; ++step) {
            switch (random() % 12) {
            case 0:
            case 1:
            case 2: {
                const T value = make(random());
                list.push_back(value);
                expected.push_back(value);
                break;
            }
            case 3:
                // Its own value, which lies in the block that may move.
                if (!list.empty()) {
                    list.push_back(list.front());
                    expected.push_back(expected.front());
                }
                break;
            // Sizes go from 0 to InPlace + 3, across the edge between the two forms. The values
            // are written at once, so nothing here depends on what resize puts into new places.
            case 4: {
                const std::size_t size = random() % (InPlace + 4);
                list.resize(size);
                expected.resize(size);
                for (std::size_t i = 0; i < size; ++i)
                    list[i] = expected[i] = make(random());
                break;
            }
            // Reserving must not change the contents, so the vector is left as it is.
            case 5: list.reserve(random() % (InPlace + 5)); break;
            case 6:
                list.shrink_to_fit();
                // The places inside the list cannot be given up: with InPlace 1, an empty list may
                // still report a capacity of 1.
                EXPECT_LE(list.capacity(), std::max<std::size_t>(list.size(), InPlace));
                break;
            case 7:
                std::swap(list, other);
                std::swap(expected, otherExpected);
                break;
            case 8:
                // Later steps change one list and not the other, and both are compared each time,
                // so a block left shared by the copy would show.
                other = list;
                otherExpected = expected;
                break;
            case 9:
                if (random() % 3 == 0) {
                    list.clear();
                    expected.clear();
                } else {
                    list = SmallList<T, InPlace>(expected);
                }
                break;
            case 10:
                if (!list.empty()) {
                    list.pop_back();
                    expected.pop_back();
                }
                break;
            case 11: {
                // Both ends may equal the size, so empty ranges, the tail and the whole list come
                // up. With 3 values and first at 2, last is 2 or 3.
                const std::size_t first = random() % (list.size() + 1);
                const std::size_t last = first + random() % (list.size() - first + 1);
                const T* after = list.erase(list.begin() + first, list.begin() + last);
                expected.erase(expected.begin() + std::ptrdiff_t(first), expected.begin() + std::ptrdiff_t(last));
                EXPECT_EQ(after, list.begin() + first);
                break;
            }
            }
            ASSERT_EQ(list.ToVector(), expected) << "round " << round << ", step " << step;
            ASSERT_EQ(other.ToVector(), otherExpected) << "round " << round << ", step " << step;
            ASSERT_GE(list.capacity(), list.size());
            if constexpr (std::three_way_comparable<T>) {
                ASSERT_EQ(list <=> other, expected <=> otherExpected) << "round " << round << ", step " << step;
                ASSERT_TRUE(std::ranges::equal(list.rbegin(), list.rend(), expected.rbegin(), expected.rend()));
            }
        }
        const SmallList<T, InPlace> copy(list);
        SmallList<T, InPlace> moved(std::move(list));
        EXPECT_EQ(copy, moved);
        // The standard promises no particular contents for a vector after such a swap or
        // assignment, but a SmallList that was moved from must be empty.
        EXPECT_TRUE(list.empty());
        EXPECT_EQ(moved.ToVector(), expected);
    }
}

TEST(SmallListTest, KeepsWhatAVectorKeepsThroughRandomEdits) {
    CheckAgainstVector<ObjectID>([](std::uint32_t value) { return ObjectID(value) << 20 | value; });
    CheckAgainstVector<Wide>([](std::uint32_t value) { return Wide{~ObjectID(value), value, value % 2 == 0}; });
    // Bytes, sixteen of which lie in place, as a delta keeps its runs.
    CheckAgainstVector<std::uint8_t, 16>([](std::uint32_t value) { return std::uint8_t(value); });
}

TEST(SmallListTest, OneValueTakesNoBlockAndTheListIsTwoWordsAndTheValue) {
    static_assert(sizeof(SmallList<ObjectID>) == 16);
    static_assert(sizeof(SmallList<Wide>) == 24);
    static_assert(sizeof(SmallList<std::uint8_t, 16>) == 24);
    SmallList<ObjectID> list;
    list.push_back(5);
    EXPECT_EQ(list.capacity(), 1u);
    // A value held in place starts at the list's own address, so comparing the two addresses tells
    // which form the list is in.
    EXPECT_EQ(static_cast<const void*>(list.data()), static_cast<const void*>(&list));
    list.push_back(6);
    EXPECT_NE(static_cast<const void*>(list.data()), static_cast<const void*>(&list));
    // The size alone does not say where the value lies; the return into the list is asked of
    // shrink_to_fit.
    list.resize(1);
    list.shrink_to_fit();
    EXPECT_EQ(static_cast<const void*>(list.data()), static_cast<const void*>(&list));
    EXPECT_EQ(list, (ObjectIDs{5}));
}

} // namespace
} // namespace Gryph
