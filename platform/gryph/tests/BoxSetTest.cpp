#include "gryph/math/BoxSet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <random>

namespace Gryph {
namespace {

std::vector<ObjectID> Sorted(std::vector<ObjectID> ids) {
    std::ranges::sort(ids);
    return ids;
}

/// Boxes added, moved and dropped at random, against a plain list: every search finds just the boxes that meet, and
/// the hierarchy stays about as deep as the logarithm of its size, also when the boxes come in order along a line, as
/// the openings of a wall do.
TEST(BoxSet, FindsWhatMeetsAndStaysBalanced) {
    for (const bool inOrder : {false, true}) {
        SCOPED_TRACE(inOrder ? "in order" : "at random");
        std::mt19937 random(7);
        std::uniform_real_distribution<double> coordinate(0, 100), size(0, 3);
        const auto anyBox = [&](int step) {
            const Point3d min{inOrder ? step * 0.01 : coordinate(random), coordinate(random), 0};
            return Interval3d{min, min + Vector3d{size(random), size(random), size(random)}};
        };
        BoxSet set;
        std::map<ObjectID, Interval3d> plain;
        for (int step = 0; step < 5000; ++step) {
            const ObjectID id = random() % 2000;
            if (random() % 5 == 0) {
                set.Remove(id);
                plain.erase(id);
            } else {
                plain[id] = anyBox(step);
                set.Set(id, plain[id]);
            }
            if (step % 97 != 0)
                continue;
            const Interval3d probe = anyBox(step).inflated(5);
            std::vector<ObjectID> expected;
            for (const auto& [id, box] : plain)
                if (box.intersects(probe))
                    expected.push_back(id);
            ASSERT_EQ(Sorted(set.Meeting(probe)), expected) << "step " << step;
            ASSERT_EQ(set.Size(), plain.size());
        }
        Interval3d bounds;
        for (const auto& [id, box] : plain)
            bounds.extend(box);
        EXPECT_EQ(set.Bounds(), bounds);
        EXPECT_LE(set.Depth(), 3 * std::log2(double(set.Size())));
        for (const auto& [id, box] : plain)
            set.Remove(id);
        EXPECT_EQ(set.Size(), 0u);
        EXPECT_TRUE(set.Bounds().isNull());
        EXPECT_TRUE(set.Meeting(bounds).empty());
    }
}

} // namespace
} // namespace Gryph
