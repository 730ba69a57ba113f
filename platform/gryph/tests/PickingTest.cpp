/*
 * Checks picking by casting rays straight down on boxes at known places and comparing the heights
 * they hit. Most tests pick, edit the model through the kernel calls, pick again, then roll back
 * and pick once more, so an index that misses a change shows up as a wrong height. The box tree is
 * tested by itself against a plain loop over its items, and shadow rays against a scene built from
 * the root history.
 */
#include "gryph/tests/KernelFixture.h"

#include "gryph/Measures.h"
#include "gryph/picking/BoxTree.h"
#include "gryph/picking/OcclusionScene.h"
#include "gryph/picking/Picking.h"

#include <map>

#include <numeric>

namespace Gryph {
namespace {

class Picking : public KernelTest {
protected:
    // The ray starts at z = 100, so whatever a test wants to hit has to lie below that.
    static PickRay Down(double x, double y, double radius = 0) { return {{{x, y, 100}, -UnitVector3d::kZ}, radius}; }

    /// Of what is first hit from above; -1 for nothing.
    static double HeightAt(double x, double y, const PickFilter& filter = {}) {
        // As -1 stands for a miss, no test may put a surface it looks for at that height.
        const auto hit = PickSurface(Down(x, y), filter);
        return hit ? hit->point.z : -1;
    }

    /// A row of `count` boxes, 20 apart along x, the first at the origin.
    ObjectIDs RowOfBoxes(int count) {
        const ObjectID first = Box();
        ObjectIDs boxes;
        // The call returns only the copies, `count - 1` of them. With the first box put in front,
        // `boxes[i]` begins at x = 20 * i, which the tests rely on.
        EXPECT_GOOD(APICopyOrSketchAndTransformObjects(kRoot, kRoot, {first}, boxes, Shift(20, 0, 0), count - 1));
        boxes.insert(boxes.begin(), first);
        return boxes;
    }
};

TEST_F(Picking, FollowsEditsUndoAndSilentRollbacks) {
    const ObjectID box = Box();
    ObjectIDs row;
    // Each copy lies 0.125 higher than the one before, so a hit on the wrong box gives a wrong
    // height: copy 50 has its top at 16.25. The step is exact in binary, so the heights can be
    // compared with ==.
    EXPECT_GOOD(APICopyOrSketchAndTransformObjects(kRoot, kRoot, {box}, row, Shift(20, 0, 0.125), 400));
    const DeltaID made = Root().ActiveDelta();
    for (int i = 0; i <= 400; i += 50) {
        EXPECT_EQ(HeightAt(20 * i + 5, 5), 10 + 0.125 * i);
        EXPECT_EQ(HeightAt(20 * i + 15, 5), -1);
    }
    EXPECT_GOOD(APITransformObjects(kRoot, {box}, Shift(0, 50)));
    EXPECT_EQ(std::pair(HeightAt(5, 5), HeightAt(5, 55)), std::pair(-1.0, 10.0));
    CurrentModel().RollTo(kRoot, made);
    EXPECT_EQ(std::pair(HeightAt(5, 5), HeightAt(5, 55)), std::pair(10.0, -1.0));
    {
        // Nothing commits this transaction, so the end of the scope takes the deletion back.
        // Picking has to follow both the deletion and its silent return.
        Transaction takenBack;
        EXPECT_GOOD(APIDeleteObject(kRoot, box));
        EXPECT_EQ(HeightAt(5, 5), -1);
    }
    EXPECT_EQ(HeightAt(5, 5), 10);
    // The plane keeps what lies below x = 35: the boxes from 0 to 10 and from 20 to 30, but not
    // the one that begins at 40.
    EXPECT_EQ(PickElementsWithin({.clipPlanes = {{UnitVector3d::kX, 35}}}).size(), 2);
}

TEST_F(Picking, FollowsMovesOfManyOrFewElementsAndTheirUndo) {
    // Enough boxes to be measured on several threads, and for a move of them all to rebuild the tree.
    constexpr int kCount = 3000;
    const ObjectIDs boxes = RowOfBoxes(kCount);
    ASSERT_EQ(boxes.size(), kCount);
    const auto missed =
        std::ranges::count_if(boxes, [i = 0](ObjectID) mutable { return HeightAt(20 * i++ + 5, 5) != 10; });
    EXPECT_EQ(missed, 0);

    const Transf3d turn = Transf3d::rotation({{}, UnitVector3d::kZ}, M_PI);
    struct Case {
        const char* what;
        std::vector<int> moved;
        Transf3d transform;
        /// Where the middle of the first moved box's top is found afterwards, and at what height.
        Point3d top;
    };
    std::vector<int> all(kCount);
    std::iota(all.begin(), all.end(), 0);
    // Box 7 spans x from 140 to 150, so after the shift its middle is at (145, 55) and its top at
    // 11. The half turn takes the first box to between -10 and 0 on both axes.
    for (const Case& c : std::vector<Case>{{"all along", all, Shift(0, 50, 1), {5, 55, 11}},
                                           {"a few along", {7, 2999}, Shift(0, 50, 1), {145, 55, 11}},
                                           {"all turned", all, turn, {-5, -5, 10}}}) {
        SCOPED_TRACE(c.what);
        const DeltaID before = Root().ActiveDelta();
        ObjectIDs moved;
        for (const int i : c.moved)
            moved.push_back(boxes[i]);
        EXPECT_GOOD(APITransformObjects(kRoot, moved, c.transform));
        const double x = 20 * c.moved.front() + 5;
        EXPECT_EQ(HeightAt(c.top.x, c.top.y), c.top.z);
        EXPECT_EQ(HeightAt(x, 5), -1);
        // Only the case with two moved boxes leaves this neighbour in place.
        EXPECT_EQ(HeightAt(x + 20, 5), c.moved.size() > 2 ? -1 : 10) << "the box after the first moved one";
        // The ray passes 0.1 inside the box's side, so a radius of 0.2 reaches the top and the
        // bottom edge there.
        EXPECT_EQ(PickEdges(Down(c.top.x + 4.9, c.top.y, 0.2)).size(), 2);
        EXPECT_EQ(IndexedBounds(kRoot), BoxOf(Root(), INVALID_ID));

        // Besides testing undo, this gives the next case the untouched row that its expected
        // places assume.
        CurrentModel().RollTo(kRoot, before);
        EXPECT_EQ(std::pair(HeightAt(c.top.x, c.top.y), HeightAt(x, 5)), std::pair(-1.0, 10.0));
        EXPECT_EQ(IndexedBounds(kRoot), BoxOf(Root(), INVALID_ID));
    }

    // A box that moves in a group's definition moves its instance's box with it.
    const HistoryID definition = Definition(Group({boxes.front()}));
    // The edit is made in the definition's history, not in the root, yet the root's picks must see
    // it.
    EXPECT_GOOD(APITransformObjects(definition, CurrentModel().Get(definition).Elements(), Shift(0, -30, 0)));
    EXPECT_EQ(std::pair(HeightAt(5, 5), HeightAt(5, -25)), std::pair(-1.0, 10.0));
}

TEST_F(Picking, FindsWhatIsLeftAfterManyDeletesAndMovesAndTheirUndo) {
    // Enough boxes for a tree, deleted and moved in scattered order, so that the positions of many elements that
    // follow one another in the index are forgotten and moved together.
    constexpr int kCount = 2000;
    const ObjectIDs boxes = RowOfBoxes(kCount);
    EXPECT_EQ(HeightAt(5, 5), 10);

    const DeltaID before = Root().ActiveDelta();
    std::map<int, double> expected;
    ObjectIDs deleted, moved;
    for (int i = 0; i < kCount; ++i) {
        // The kinds repeat as 0, 4, 3, 2, 1: of five boxes in a row the first and last are
        // deleted, the fourth is moved and the other two stay. That makes 800 deleted and 400
        // moved.
        const int kind = (i * 7919) % 5;
        if (kind <= 2)
            (kind < 2 ? deleted : moved).push_back(boxes[i]);
        expected[i] = kind < 2 ? -1 : kind == 2 ? 11 : 10;
    }
    EXPECT_GOOD(APIDeleteObjects(kRoot, deleted));
    EXPECT_EQ(HeightAt(5, 5), expected[0]);
    // The moves come in two batches, 30 boxes and then the remaining 370, so that a small and a
    // large change follow each other.
    EXPECT_GOOD(APITransformObjects(kRoot, std::vector(moved.begin(), moved.begin() + 30), Shift(0, 0, 1)));
    EXPECT_GOOD(APITransformObjects(kRoot, std::vector(moved.begin() + 30, moved.end()), Shift(0, 0, 1)));
    const auto wrong = [&](bool undone) {
        return std::ranges::count_if(expected, [&](const auto& item) {
            return HeightAt(20 * item.first + 5, 5) != (undone ? 10 : item.second);
        });
    };
    EXPECT_EQ(wrong(false), 0);
    EXPECT_EQ(PickElementsWithin({}).size(), kCount - deleted.size());
    CurrentModel().RollTo(kRoot, before);
    EXPECT_EQ(wrong(true), 0);
    EXPECT_EQ(IndexedBounds(kRoot), BoxOf(Root(), INVALID_ID));
}

TEST(BoxTree, VisitsEachItemThatPassesOnceAndNoneLeftOut) {
    struct Case {
        const char* what;
        std::size_t count;
        /// Of each `period` items, the first `boxed` have a box.
        std::size_t period, boxed;
    };
    for (const Case& c :
         {Case{"too few for a tree", 20, 1, 1}, Case{"a single leaf", 30, 5, 1}, Case{"many", 5000, 1, 1},
          Case{"many, some without a box", 5000, 3, 2}, Case{"none with a box", 40, 1, 0},
          Case{"halves of unequal sizes", 4099, 1, 1}, Case{"on several threads", 70'000, 7, 6}}) {
        SCOPED_TRACE(c.what);
        const auto boxOf = [&](std::size_t item) {
            // A default interval is null and stands for an item without a box.
            if (item % c.period >= c.boxed)
                return Interval3d{};
            const double x = double((item * 7919) % 1000), y = double((item * 104729) % 1000);
            return Interval3d{{x, y, 0}, {x + 1.5, y + 2.5, double(item % 7)}};
        };
        const BoxTree tree(c.count, boxOf);
        // The boxes reach at most x = 1000.5, y = 1001.5 and z = 6. The second query therefore
        // covers them all, and the last four pass them by on both x and y, above, in y and in x.
        for (const Interval3d& query :
             {Interval3d{{100, 100, -1}, {300, 250, 2}}, Interval3d{{-5, -5, -5}, {2e3, 2e3, 9}},
              Interval3d{{5e3, 5e3, 0}, {6e3, 6e3, 1}}, Interval3d{{-5, -5, 7.5}, {2e3, 2e3, 9}},
              Interval3d{{-5, 1003, -1}, {2e3, 2e3, 9}}, Interval3d{{1002, -5, -1}, {2e3, 2e3, 9}}}) {
            std::vector<int> visits(c.count);
            tree.Search([&](const Interval3d& box) { return box.intersects(query); },
                        [&](std::size_t item) { ++visits.at(item); });
            // Without a tree, for 24 items or fewer or when none has a box, the search visits
            // every item, and the caller has to test them itself.
            const bool built = c.count > 24 && c.boxed > 0;
            bool anyWanted = false;
            for (std::size_t item = 0; item < c.count; ++item) {
                const Interval3d box = boxOf(item);
                const bool wanted = !box.isNull() && box.intersects(query);
                anyWanted = anyWanted || wanted;
                ASSERT_LE(visits[item], 1) << "item " << item;
                // With a tree, an item whose box fails the query may still be visited, as its leaf
                // is handed out whole. So a visit marks a candidate, and only a missing or
                // repeated one is an error.
                if (wanted || !built)
                    ASSERT_EQ(visits[item], 1) << "item " << item;
                if (built && box.isNull())
                    ASSERT_EQ(visits[item], 0) << "item " << item;
            }
            // A query beside all the boxes, on any side, is turned away at the top, unless they all fit in one leaf.
            if (built && c.count / c.period * c.boxed > 8 && !anyWanted)
                EXPECT_EQ(std::ranges::count(visits, 1), 0);
        }
    }
}

TEST_F(Picking, ReachesThroughMirroredInstancesAndSeesTheirDefinitionGrow) {
    const ObjectID inner = Group({Box()});
    const HistoryID definition = Definition(inner);
    const ObjectID outer = Group({inner});
    // Mirrors x and doubles z: the box now spans x from -10 to 0 and its top is at 20.
    EXPECT_GOOD(APITransformObjects(kRoot, {outer}, Transf3d::scaling({}, {-1, 1, 2})));

    const auto hits = PickSurfaces(Down(-5, 5));
    ASSERT_EQ(hits.size(), 2);
    // The outer instance, the inner instance and the box itself.
    EXPECT_EQ(hits[0].path.ids.size(), 3);
    EXPECT_TRUE(hits[0].path.IsAlive());
    // Mirroring turns the faces' orientation around, yet the top must still face up and count as a
    // front side.
    EXPECT_EQ(std::tuple(hits[0].type, hits[0].point.z, hits[0].normal.z, hits[0].backSide),
              std::tuple(nObjectType::Face, 20.0, 1.0, false));
    EXPECT_TRUE(hits[1].backSide);

    Box({30, 0, 0}, {40, 10, 3}, definition);
    // The new box at x from 30 to 40 and 3 high shows up in the instance between -40 and -30, 6
    // high.
    EXPECT_EQ(HeightAt(-35, 5), 6);
}

TEST_F(Picking, RespectsLayersClippingAndIsolation) {
    const ObjectID low = Group({Box()}), high = Box({0, 0, 20}, {10, 10, 30});
    // With everything above z = 25 cut away, the ray enters the open upper box and first meets its
    // bottom at 20.
    EXPECT_EQ(HeightAt(5, 5, {.clipPlanes = {{UnitVector3d::kZ, 25}}}), 20);
    EXPECT_EQ(
        HeightAt(5, 5, {.accept = [&](const GroupInstancePath& path) { return path.GetFinalObjectID() != high; }}), 10);
    Utils::SetIsolatedPath({{kRoot, low}});
    EXPECT_EQ(HeightAt(5, 5), 10);
    // Isolation is not part of the filter and would go on limiting the picks below, so it is ended
    // here.
    Utils::SetIsolatedPath({});

    const ObjectID layer = Layered({high}, {.name = "Locked", .pickable = false});
    // The filter's first field lets picks reach a layer that is not pickable; a hidden layer stays
    // out of reach even so, as the last check shows.
    EXPECT_EQ(std::pair(HeightAt(5, 5), HeightAt(5, 5, {true})), std::pair(10.0, 30.0));
    EXPECT_GOOD(APISetLayerData(kRoot, layer, {"Hidden", false}));
    EXPECT_EQ(HeightAt(5, 5, {true}), 10);
}

TEST_F(Picking, FindsEdgesAndVerticesWithinTheRaysReach) {
    Box();
    EXPECT_TRUE(PickEdges(Down(10.3, 5, 0.2)).empty());
    const auto edges = PickEdges(Down(10.1, 5, 0.2));
    ASSERT_EQ(edges.size(), 2);
    EXPECT_TRUE(edges[0].point.isEqual({10, 5, 10}));
    // The offset is a share of the ray's reach: 0.1 away with a radius of 0.2 gives 0.5.
    EXPECT_NEAR(edges[0].offset, 0.5, 1e-9);

    PickRay widening = Down(10.95, 10);
    // The reach grows by 0.01 per unit of distance. The corner is 0.95 away from the ray: at the
    // top, after 90 units, the reach is 0.9, and at the bottom, after 100, it is 1.
    widening.spread = 0.01;
    const auto vertices = PickVertices(widening);
    ASSERT_EQ(vertices.size(), 1) << "the ray is only wide enough at the bottom";
    EXPECT_EQ(vertices[0].point, (Point3d{10, 10, 0}));
}

TEST_F(Picking, ShadowRaysWorkFarFromTheOrigin) {
    // Single precision has steps of 4 at this distance, so the gaps of 0.01 below would vanish if
    // the coordinates were simply rounded to it.
    const Vector3d far{5e7, 5e7, 0};
    const ObjectID instance = Group({Box()});
    EXPECT_GOOD(APITransformObjects(kRoot, {instance}, Transf3d::translation(far)));
    // The hidden copy hangs right above the box, across the upward ray from its top, and must cast
    // no shadow.
    Layered({Copy(instance, Shift(0, 0, 20))}, {"Hidden", false});
    const OcclusionScene scene(Root());
    EXPECT_TRUE(scene.IsOccluded(Point3d{10.01, 5, 5} + far, {-1, 0, 1}));
    EXPECT_FALSE(scene.IsOccluded(Point3d{10.01, 5, 5} + far, {0, 0, 1}));
    EXPECT_FALSE(scene.IsOccluded(Point3d{5, 5, 10.01} + far, {0, 0, 1}));
    // Starting at x = 20 with a length of 9, the ray ends at 11, just short of the side at 10.
    EXPECT_FALSE(scene.IsOccluded(Point3d{20, 5, 5} + far, {-1, 0, 0}, 9));
}

} // namespace
} // namespace Gryph
