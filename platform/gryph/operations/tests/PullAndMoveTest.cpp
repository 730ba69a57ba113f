#include "gryph/model/Elements.h"
#include "gryph/model/Transaction.h"
#include "gryph/operations/tests/OperationsFixture.h"
#include "gryph/topology/BodyShape.h"

#include <numbers>

namespace Gryph {

using Pulling = OperationsFixture;
using Moving = OperationsFixture;

TEST_F(Pulling, AFreeFaceBecomesASolidEitherWay) {
    for (const double distance : {3.0, -3.0}) {
        Reset();
        Rectangle({0, 0, 0}, {4, 5, 0});
        const ObjectID face = FaceAt({1, 1, 0}), material = Paint({face});
        ASSERT_GOOD(APIPullFace(kRoot, face, distance));
        EXPECT_TRUE(IsSolid(60, 6));
        EXPECT_EQ(FaceAt({1, 1, distance}), face);
        EXPECT_EQ(MaterialOn(All(nObjectType::Body).at(0)), material);
    }
}

TEST_F(Pulling, AWholeSideKeepsEveryId) {
    Cube();
    const auto ids = [] {
        return std::tuple(All(nObjectType::Face), All(nObjectType::Edge), All(nObjectType::Vertex));
    };
    const auto before = ids();
    ASSERT_GOOD(Pull({5, 5, 10}, 5));
    EXPECT_TRUE(IsSolid(1500, 6));
    ASSERT_GOOD(Pull({10, 5, 5}, -4));
    EXPECT_TRUE(IsSolid(900, 6));
    EXPECT_EQ(ids(), before);
}

TEST_F(Pulling, PartOfASideAddsRemovesOrMakesAHole) {
    const struct {
        Point3d from, to;
        double distance, volume;
        size_t faces;
    } cases[] = {
        {{4, 0, 4}, {6, 0, 6}, 3, 1012, 11},  {{4, 0, 4}, {6, 0, 6}, -3, 988, 11},
        {{4, 0, 4}, {6, 0, 6}, -10, 960, 10}, {{4, 0, 4}, {6, 0, 6}, -25, 960, 10},
        {{4, 0, 0}, {6, 0, 6}, -10, 880, 10}, {{0, 0, 0}, {6, 0, 10}, 2, 1120, 8},
        {{0, 0, 0}, {6, 0, 10}, -10, 400, 6}, {{0, 0, 4}, {6, 0, 10}, -2, 928, 9},
    };
    for (const auto& c : cases) {
        Reset();
        Cube();
        Rectangle(c.from, c.to);
        ASSERT_GOOD(Pull({5, 0, 5}, c.distance));
        EXPECT_TRUE(IsSolid(c.volume, c.faces)) << c.volume;
    }
}

TEST_F(Pulling, ARecessPulledBackFlushLeavesNoTrace) {
    Cube();
    Rectangle({4, 0, 4}, {6, 0, 6});
    ASSERT_GOOD(Pull({5, 0, 5}, -2));
    ASSERT_GOOD(Pull({5, 2, 5}, 2));
    EXPECT_TRUE(IsSolid(1000, 6));
    EXPECT_EQ(Edges(), 12);
}

TEST_F(Pulling, RoomsOfAPlanRiseOneByOneAroundACourtyard) {
    Draw({{0, 0, 0}, {30, 0, 0}, {30, 10, 0}, {20, 10, 0}, {20, 20, 0}, {0, 20, 0}}, true);
    Rectangle({5, 5, 0}, {10, 10, 0});
    Draw({{20, 0, 0}, {20, 10, 0}});
    ASSERT_GOOD(Pull({1, 1, 0}, 10));
    ASSERT_GOOD(Pull({25, 5, 0}, 4));
    EXPECT_EQ(Bodies(), 1);
    ASSERT_GOOD(Pull({1, 1, 10}, -2));
    ASSERT_GOOD(APIDeleteObject(kRoot, FaceAt({7, 7, 0})));
    EXPECT_TRUE(IsSolid(375 * 8 + 400, 13));
}

TEST_F(Pulling, ARidgeLiftsIntoARoofThatTakesATowerAndWallsStillPull) {
    Cube();
    ASSERT_GOOD(Move(Draw({{5, 0, 10}, {5, 10, 10}}), {0, 0, 4}));
    EXPECT_TRUE(IsSolid(1200, 7));
    ASSERT_GOOD(Pull({5, 0, 5}, 5));
    EXPECT_TRUE(IsSolid(1800, 7));
    ASSERT_GOOD(Pull({10, 5, 5}, 1));
    EXPECT_TRUE(IsSolid(1950, 8));

    ObjectIDs edges;
    ASSERT_GOOD(APIAddCircle(kRoot, {2.5, 5, 12}, {-4, 0, 5}, {0, 1, 0}, 2, 24, edges));
    ASSERT_GOOD(Pull({2.5, 5, 12}, 3));
    EXPECT_TRUE(IsSolid(1950 + 12 * kUnitCircle, 33));
    EXPECT_EQ(SmoothEdges(), 24);
}

TEST_F(Pulling, ATowerStaysOneCylinderWhenPulledAgainAndResized) {
    Cube();
    Circle({5, 5, 10}, 2);
    ASSERT_GOOD(Pull({5, 5, 10}, 6));
    ASSERT_GOOD(Pull({5, 5, 16}, 4));
    EXPECT_TRUE(IsSolid(1000 + 40 * kUnitCircle, 31));
    EXPECT_EQ(SmoothEdges(), 24);
    ASSERT_EQ(All(nObjectType::Cylinder).size(), 1);
    const Record wall = Root().Get(All(nObjectType::Cylinder).front());
    const CylinderData old = wall.As<CylinderData>();
    ASSERT_GOOD(APIEditCylinderFaces(kRoot, {wall.Owners()[0], wall.Owners()[1]}, 3, old.center, old.axis, old.xAxis));
    EXPECT_TRUE(IsSolid(1000 + 90 * kUnitCircle, 31));
    ASSERT_EQ(All(nObjectType::Circle).size(), 2);
    for (ObjectID circle : All(nObjectType::Circle))
        EXPECT_NEAR(Root().DataOf<CircleData>(circle).radius, 3, 1e-9);
}

TEST_F(Pulling, TheSideOfAnOpenBoxSlides) {
    Cube();
    ASSERT_GOOD(APIDeleteObject(kRoot, FaceAt({5, 5, 10})));
    ASSERT_GOOD(Pull({10, 5, 5}, 2));
    EXPECT_EQ(Faces(), 5);
    EXPECT_NEAR(Measure().area, 560, 1e-9);
}

TEST_F(Pulling, AWindowInTheSideOfAnOpenBoxIsPushedInOrPulledOutAsOnASolid) {
    // A building pulled up from a footprint drawn on its site has no floor of its own.
    for (const double distance : {-3.0, 3.0}) {
        Reset();
        Cube();
        ASSERT_GOOD(APIDeleteObject(kRoot, FaceAt({5, 5, 0})));
        Rectangle({4, 0, 4}, {6, 0, 6});
        ASSERT_GOOD(Pull({5, 0, 5}, distance));
        EXPECT_EQ(Faces(), 10u) << distance;
        EXPECT_NEAR(Measure().area, 500 + 4 * 2 * 3, 1e-9) << "the wall stays flat round its opening";
        EXPECT_NO_THROW(FaceAt({5, -distance, 5})) << "the window has gone along the wall's normal";
        EXPECT_NO_THROW(FaceAt({1, 0, 1}));
        EXPECT_THROW(FaceAt({5, 0, 5}), Error) << "the opening is open";
    }
}

TEST_F(Moving, FacesThatBendAreSplitWithFewCreases) {
    const ObjectID material = Paint({Cube()});
    ASSERT_GOOD(Move({VertexAt({10, 10, 10})}, {0, 0, 3}));
    EXPECT_EQ(Faces(), 7);
    EXPECT_TRUE(Measure().closed);
    EXPECT_EQ(MaterialOn(All(nObjectType::Body).at(0)), material);
    Reset();
    Cube();
    Rectangle({1, 4, 10}, {9, 6, 10});
    ASSERT_GOOD(Move({FaceAt({5, 5, 10})}, {0, 0, 3}));
    EXPECT_TRUE(IsSolid(1000 + (100 + 16 + 4 * 9 * 6) / 2.0, 10));
}

TEST_F(Moving, CornersThatMeetAreWelded) {
    Cube();
    ASSERT_GOOD(Move({EdgeAt({5, 0, 10})}, {0, 10, 0}));
    EXPECT_TRUE(IsSolid(500, 5));
    EXPECT_EQ(Edges(), 9);
}

TEST_F(Moving, AWindowMovesWithinItsWallButNotOutOfIt) {
    Cube();
    Rectangle({4, 0, 4}, {6, 0, 6});
    const ObjectID window = FaceAt({5, 0, 5});
    ASSERT_GOOD(Move({window}, {3, 0, 0}));
    EXPECT_EQ(FaceAt({8, 0, 5}), window);
    EXPECT_FALSE(Move({window}, {2, 0, 0}));
    EXPECT_FALSE(Move({window}, {20, 0, 0}));
}

TEST_F(Moving, CurvedShapesFollowOrAreDropped) {
    Cylinder({0, 0, 0}, 5, 10);
    ASSERT_GOOD(Move({FaceAt({0, 0, 10})}, {0, 0, 2}));
    EXPECT_EQ(All(nObjectType::Cylinder).size(), 1);
    const ObjectID rim =
        EdgeAt({5 * (1 + std::cos(std::numbers::pi / 12)) / 2, 2.5 * std::sin(std::numbers::pi / 12), 12});
    ASSERT_GOOD(APIEditCircleEdges(kRoot, {rim}, 2, {0, 0, 12}, kUp, kEast, 0));
    EXPECT_TRUE(IsSolid(4 * (25 + 10 + 4) * kUnitCircle, 26));
    EXPECT_NEAR(FindAttribute<CircleData>(Root(), rim)->radius, 2, 1e-9);
    EXPECT_TRUE(All(nObjectType::Cylinder).empty());
}

TEST_F(Moving, SpheresAndSplinesAreEdited) {
    ObjectID dome = INVALID_ID;
    ASSERT_GOOD(APIAddDome(kRoot, {0, 0, 0}, 2, 12, dome));
    const double volume = Measure().volume;
    const ObjectID facet = Root().Get(All(nObjectType::Sphere).at(0)).Owners().front();
    ASSERT_GOOD(APIEditSphereFaces(kRoot, {facet}, 4, {0, 0, 0}, kUp, kEast));
    EXPECT_TRUE(IsSolid(8 * volume));

    ObjectIDs edges;
    ASSERT_GOOD(APIAddSpline(kRoot, {{10, 0, 0}, {15, 5, 0}, {20, 0, 0}}, false, 5, edges));
    Draw({{12, -5, 0}, {12, 9, 0}});
    ASSERT_GOOD(APIEditSplineEdges(kRoot, edges.back(), {{10, 0, 0}, {15, 7, 0}, {21, 0, 0}}));
    EXPECT_NO_THROW(VertexAt({15, 7, 0}));
    EXPECT_EQ(FindAttribute<SplineData>(Root(), edges.front())->controlPoints[2].x, 21);
}

TEST_F(Moving, FacesTiltScaleFlattenMergeAndReverse) {
    Cube();
    const ObjectID top = FaceAt({5, 5, 10});
    ASSERT_GOOD(APITiltFace(kRoot, top, {0, 0, 10}, kEast, std::numbers::pi / 4));
    EXPECT_TRUE(IsSolid(1500, 6));
    ASSERT_GOOD(APITiltFace(kRoot, top, {0, 0, 10}, kEast, -std::numbers::pi / 4));
    ASSERT_GOOD(APIScaleFace(kRoot, top, 0.5));
    EXPECT_TRUE(IsSolid(1750.0 / 3, 6));
    ASSERT_GOOD(APIScaleFace(kRoot, top, 2));

    const ObjectIDs ridge = Draw({{5, 0, 10}, {5, 10, 10}});
    const ObjectIDs slopes{FaceAt({2, 5, 10}), FaceAt({8, 5, 10})};
    ASSERT_GOOD(Move(ridge, {0, 0, 4}));
    EXPECT_FALSE(APIMergeFaces(kRoot, slopes));
    ASSERT_GOOD(APIMarkSmooth(kRoot, slopes, true));
    EXPECT_EQ(SmoothEdges(), 1);
    ASSERT_GOOD(APIMarkSmooth(kRoot, {slopes[0]}, false));
    EXPECT_EQ(SmoothEdges(), 0);
    ASSERT_GOOD(APIFlattenFaces(kRoot, slopes));
    ASSERT_GOOD(APIMergeFaces(kRoot, slopes));
    EXPECT_TRUE(IsSolid(1200, 6));
    EXPECT_EQ(Edges(), 12);
    ASSERT_GOOD(APIReverseFaces(kRoot, {FaceAt({5, 5, 0})}));
    EXPECT_EQ(Root().DataOf<FaceData>(FaceAt({5, 5, 0})).plane.normal.z, 1);
}

/// Moving whole bodies rewrites only what holds geometry, and leaves every record as the general writer would; a
/// mirror, or a scale that turns circles into ellipses, goes through the writer itself.
TEST_F(Moving, WholeBodiesMoveRecordByRecordAsTheWriterWouldMoveThem) {
    const Point3d axisPoint{1, 2, 0};
    const struct {
        const char* name;
        Transf3d transform;
        bool inPlace;
    } cases[] = {
        {"shift", Transf3d::translation({3, -2, 1}), true},
        {"turn", Transf3d::rotation({axisPoint, {1, 1, 1}}, 0.7), true},
        {"grow", Transf3d::scaling(axisPoint, 2.5), true},
        {"stretch", Transf3d::scaling(axisPoint, {1, 2, 1}), false},
        {"mirror", Transf3d::scaling(axisPoint, {-1, 1, 1}), false},
    };
    for (const auto& [name, transform, inPlace] : cases) {
        SCOPED_TRACE(name);
        Reset();
        const ObjectID box = Box({0, 0, 0}, {2, 3, 4}), cylinder = Cylinder({6, 0, 0}, 1, 3);
        Paint({FaceAt({1, 0, 2})});
        ASSERT_GOOD(APISetFaceUVDataAttributes(kRoot, {FaceAt({1, 3, 2})}, Transf3d::translation({1, 1, 0}), true));
        Draw({{6, 0, 3}, {6, 0.5, 3}});
        const ObjectIDs bodies{box, cylinder};
        const DeltaID start = Root().ActiveDelta();

        ASSERT_GOOD(Edit(kRoot, [&](History& history) {
            for (ObjectID body : bodies) {
                BodyShape shape = ReadBody(history, body);
                shape.Transform(transform);
                UpdateBody(history, shape);
            }
        }));
        const std::vector<Record> written = Snapshot();
        ASSERT_GOOD(APIUndoOrRedoHistoryToDelta(kRoot, start, true));

        bool moved = false;
        ASSERT_GOOD(Edit(kRoot, [&](History& history) {
            moved = TransformBody(history, box, transform) && TransformBody(history, cylinder, transform);
        }));
        EXPECT_EQ(moved, inPlace);
        if (inPlace)
            EXPECT_TRUE(Snapshot() == written);
        ASSERT_GOOD(APIUndoOrRedoHistoryToDelta(kRoot, start, true));
        ASSERT_GOOD(APITransformObjects(kRoot, bodies, transform));
        EXPECT_TRUE(Snapshot() == written);
    }
}

/// A move of many bodies settles them on several threads before it writes them in turn, many at once where they have
/// only their own records to write, as the boxes in the middle here. It must end as moving them one by one would, also
/// where some of them, here the cylinders under a stretch, must go through the writer; and undo and redo must give
/// back each state.
TEST_F(Moving, ManyBodiesMovedAtOnceEndAsMovedOneByOne) {
    constexpr int kBodies = 1100;
    ObjectIDs bodies;
    for (int i = 0; i < kBodies; ++i) {
        const Point3d corner{i % 40 * 5.0, i / 40 * 5.0, 0};
        const bool middle = i > kBodies / 3 && i < 2 * kBodies / 3;
        bodies.push_back(i % 3 || middle ? Box(corner, corner + Vector3d{2, 3, 4}) : Cylinder(corner, 1, 3));
    }
    const struct {
        const char* name;
        Transf3d transform;
    } cases[] = {
        {"shift", Transf3d::translation({3, -2, 1})},
        {"stretch", Transf3d::scaling({1, 2, 0}, {1, 2, 1})},
    };
    for (const auto& [name, transform] : cases) {
        SCOPED_TRACE(name);
        const std::vector<Record> start = Snapshot();
        const DeltaID before = Root().ActiveDelta();
        std::vector<Record> oneByOne;
        {
            Transaction each;
            for (ObjectID body : bodies)
                TransformElement(Root(), body, transform);
            oneByOne = Snapshot();
        }
        ASSERT_GOOD(APITransformObjects(kRoot, bodies, transform));
        const DeltaID after = Root().ActiveDelta();
        EXPECT_TRUE(Snapshot() == oneByOne);
        ASSERT_GOOD(APIUndoOrRedoHistoryToDelta(kRoot, before, false));
        EXPECT_TRUE(Snapshot() == start);
        ASSERT_GOOD(APIUndoOrRedoHistoryToDelta(kRoot, after, false));
        EXPECT_TRUE(Snapshot() == oneByOne);
        ASSERT_GOOD(APIUndoOrRedoHistoryToDelta(kRoot, before, true));
    }
}

/// A move of very many bodies puts their copies in several steps, each of which gives back the lists of the blocks that
/// it wrote: every vertex must move once, and undo and redo must bring back each state.
TEST_F(Moving, VeryManyBodiesAreWrittenInStepsAndEachMovesOnce) {
    // More copies of vertices and faces than one step puts.
    constexpr int kBodies = 10000;
    ObjectIDs bodies;
    for (int i = 0; i < kBodies; ++i) {
        const Point3d corner{i % 100 * 3.0, i / 100 * 3.0, 0};
        bodies.push_back(Box(corner, corner + Vector3d{1, 2, 1.0 + i % 3}));
    }
    const Vector3d shift{3, -2, 1};
    const ObjectIDs vertices = Root().AllOfType(nObjectType::Vertex);
    const auto points = [&] {
        std::vector<Point3d> at;
        for (ObjectID vertex : vertices)
            at.push_back(Root().DataOf<VertexData>(vertex).point);
        return at;
    };
    const std::vector<Point3d> start = points();
    const DeltaID before = Root().ActiveDelta();
    ASSERT_GOOD(APITransformObjects(kRoot, bodies, Transf3d::translation(shift)));
    const DeltaID after = Root().ActiveDelta();
    const auto movedOnce = [&] {
        const std::vector<Point3d> now = points();
        for (std::size_t i = 0; i < vertices.size(); ++i)
            ASSERT_TRUE(now[i].isEqual(start[i] + shift)) << "vertex " << vertices[i];
    };
    movedOnce();
    ASSERT_GOOD(APIUndoOrRedoHistoryToDelta(kRoot, before, false));
    EXPECT_EQ(points(), start);
    ASSERT_GOOD(APIUndoOrRedoHistoryToDelta(kRoot, after, false));
    movedOnce();
}

/// A move of many bodies settles and writes them in rounds, the first of a few thousand bodies, so that it never holds
/// the copies of all their records at once. Bodies that write more than those of the first round, a body listed again
/// in the same round or a later one, and a rollback part of the way must each end as moving the bodies one by one
/// would; a body that cannot move late in the list must leave no trace. Undo and redo must give back each state.
TEST_F(Moving, AMoveInRoundsEndsAsMovedOneByOneOrLeavesNoTrace) {
    // More than the first round, and not a whole number of rounds or of blocks.
    constexpr int kBoxes = 2500, kCylinders = 150;
    ObjectIDs bodies;
    for (int i = 0; i < kBoxes + kCylinders; ++i) {
        const Point3d corner{i % 50 * 5.0, i / 50 * 5.0, 0};
        bodies.push_back(i < kBoxes ? Box(corner, corner + Vector3d{2, 3, 1.0 + i % 4}) : Cylinder(corner, 1, 3));
    }
    const Transf3d shift = Transf3d::translation({20, -2, 1});
    // Beyond the model's reach once moved.
    const ObjectID far = Box({kMaxCoordinate - 10, 0, 0}, {kMaxCoordinate - 5, 1, 1});
    ObjectIDs twice = bodies;
    twice.insert(twice.begin() + 10, bodies[5]);
    twice.push_back(bodies[3]);
    ObjectIDs failing = bodies;
    failing.insert(failing.end() - 40, far);
    const auto moveOneByOne = [&](const ObjectIDs& order) {
        for (ObjectID body : order)
            TransformElement(Root(), body, shift);
    };
    const struct {
        const char* name;
        ObjectIDs order;
        bool rolledBack, fails;
    } cases[] = {
        {"each once", bodies, false, false},
        {"some twice", twice, false, false},
        {"after a rollback", bodies, true, false},
        {"one cannot move", failing, false, true},
    };
    for (const auto& [name, order, rolledBack, fails] : cases) {
        SCOPED_TRACE(name);
        const std::vector<Record> start = Snapshot();
        const DeltaID before = Root().ActiveDelta();
        std::vector<Record> oneByOne;
        if (!fails) {
            Transaction each;
            moveOneByOne(order);
            oneByOne = Snapshot();
        }
        const Result moved = Edit(kRoot, [&](History& history) {
            if (rolledBack) {
                Transaction inner;
                TransformElements(history, order, shift);
                inner.Rollback();
                ASSERT_TRUE(Snapshot() == start);
            }
            TransformElements(history, order, shift);
        });
        if (fails) {
            EXPECT_FALSE(moved.IsGood());
            EXPECT_EQ(Root().ActiveDelta(), before);
            EXPECT_TRUE(Snapshot() == start);
            continue;
        }
        ASSERT_GOOD(moved);
        const DeltaID after = Root().ActiveDelta();
        EXPECT_TRUE(Snapshot() == oneByOne);
        const Delta& delta = Root().Deltas().back();
        EXPECT_EQ(delta.Touched(), bodies);
        // A body moved twice changed in another way than one motion.
        ObjectIDs once = bodies;
        if (order == twice)
            std::erase_if(once, [&](ObjectID body) { return body == bodies[3] || body == bodies[5]; });
        EXPECT_EQ(std::vector(delta.motions.begin(), delta.motions.end()), (std::vector<Motion>{{shift, once}}));
        ASSERT_GOOD(APIUndoOrRedoHistoryToDelta(kRoot, before, false));
        EXPECT_TRUE(Snapshot() == start);
        ASSERT_GOOD(APIUndoOrRedoHistoryToDelta(kRoot, after, false));
        EXPECT_TRUE(Snapshot() == oneByOne);
        ASSERT_GOOD(APIUndoOrRedoHistoryToDelta(kRoot, before, true));
    }
}

/// A move of many bodies writes each record once and in order, and the commit then reads its changes straight from the
/// edits; other edits in the same transaction, before or after it, write some records twice or out of order. Either
/// way, undo and redo must give back each state exactly.
TEST_F(Moving, ManyBodiesMovedAmongOtherEditsUndoAndRedoExactly) {
    // Enough changes for the commit to go through them in several pieces.
    constexpr int kBodies = 4000;
    ObjectIDs bodies;
    for (int i = 0; i < kBodies; ++i) {
        const Point3d corner{i % 40 * 5.0, i / 40 * 5.0, 0};
        bodies.push_back(Box(corner, corner + Vector3d{2, 3, 4}));
    }
    const Transf3d shift = Transf3d::translation({3, -2, 1});
    const auto moveAll = [&] { ASSERT_GOOD(APITransformObjects(kRoot, bodies, shift)); };
    const auto moveOneAgain = [&] { ASSERT_GOOD(APITransformObjects(kRoot, {bodies[7]}, shift)); };
    // The top of the first box, before and after the shift.
    const auto pullOne = [&] { ASSERT_GOOD(Pull({1, 1, 4}, 2)); };
    const auto pullOneMoved = [&] { ASSERT_GOOD(Pull({4, -1, 5}, 2)); };
    const auto addOne = [&] { Box({-20, -20, 0}, {-18, -18, 2}); };
    const auto removeOne = [&] { ASSERT_GOOD(APIDeleteObject(kRoot, bodies[500])); };
    const struct {
        const char* name;
        std::vector<std::function<void()>> edits;
    } cases[] = {
        {"alone", {moveAll}},
        {"then one moved again", {moveAll, moveOneAgain}},
        {"then a face pulled", {moveAll, pullOneMoved}},
        {"after a face pulled", {pullOne, moveAll}},
        {"between a new box and a removed one", {addOne, moveAll, removeOne}},
        {"twice", {moveAll, moveAll}},
    };
    for (const auto& [name, edits] : cases) {
        SCOPED_TRACE(name);
        const std::vector<Record> start = Snapshot();
        const DeltaID before = Root().ActiveDelta();
        {
            Transaction together;
            for (const auto& edit : edits)
                edit();
            together.Commit();
        }
        const std::vector<Record> end = Snapshot();
        const DeltaID after = Root().ActiveDelta();
        ASSERT_NE(after, before);
        ASSERT_GOOD(APIUndoOrRedoHistoryToDelta(kRoot, before, false));
        EXPECT_TRUE(Snapshot() == start);
        ASSERT_GOOD(APIUndoOrRedoHistoryToDelta(kRoot, after, false));
        EXPECT_TRUE(Snapshot() == end);
        ASSERT_GOOD(APIUndoOrRedoHistoryToDelta(kRoot, before, true));
        ASSERT_TRUE(Snapshot() == start);
    }
}

/// A move of many bodies copies their records on several threads before it writes them, and a record that the same
/// edit made changes in place instead. Either way it must end as the writer would have it, leave no trace when rolled
/// back, and give a delta of just the records that differ, with every moved body touched; undo and redo must give back
/// each state.
TEST_F(Moving, ManyBodiesMovedByTheEditThatMadeThemOrRolledBackEndAsTheWriterWould) {
    // Enough changes for the commit to go through them in several pieces.
    constexpr int kBodies = 4000;
    const BodyShape box = ReadBody(Root(), Box({0, 0, 0}, {2, 3, 4}));
    const Transf3d shift = Transf3d::translation({3, -2, 1});
    ObjectIDs bodies;
    const auto make = [&](History& history) {
        bodies.clear();
        for (int i = 0; i < kBodies; ++i) {
            BodyShape shape = box;
            shape.Transform(Transf3d::translation({i % 40 * 5.0, i / 40 * 5.0, 1.0}));
            bodies.push_back(AddBody(history, shape));
        }
    };
    const auto differing = [](const std::vector<Record>& from, const std::vector<Record>& to) {
        std::map<ObjectID, std::pair<const Record*, const Record*>> both;
        for (const Record& record : from)
            both[record.id].first = &record;
        for (const Record& record : to)
            both[record.id].second = &record;
        ObjectIDs ids;
        for (const auto& [id, sides] : both)
            if (!sides.first || !sides.second || !(*sides.first == *sides.second))
                ids.push_back(id);
        return ids;
    };
    for (const bool sameEdit : {false, true}) {
        SCOPED_TRACE(sameEdit ? "made by the same edit" : "made before");
        Reset();
        if (!sameEdit)
            ASSERT_GOOD(Edit(kRoot, make));
        const std::vector<Record> start = Snapshot();
        const DeltaID before = Root().ActiveDelta();
        const ObjectID nextId = CurrentModel().NextId();
        std::vector<Record> written;
        {
            Transaction edit;
            if (sameEdit)
                make(Root());
            for (ObjectID body : bodies) {
                BodyShape shape = ReadBody(Root(), body);
                shape.Transform(shift);
                UpdateBody(Root(), shape);
            }
            written = Snapshot();
            for (int round = 0; round < 2; ++round) {
                edit.Rollback();
                ASSERT_TRUE(Snapshot() == start);
                ASSERT_EQ(CurrentModel().NextId(), nextId);
                if (sameEdit)
                    make(Root());
                TransformElements(Root(), bodies, shift);
                ASSERT_TRUE(Snapshot() == written);
            }
            edit.Commit();
        }
        const Delta& delta = Root().Deltas().back();
        EXPECT_EQ(delta.changes.Ids(), differing(start, written));
        EXPECT_EQ(delta.Touched(), bodies);
        if (sameEdit)
            EXPECT_TRUE(delta.motions.empty()) << "the bodies were made, not only moved";
        else
            EXPECT_EQ(std::vector(delta.motions.begin(), delta.motions.end()), (std::vector<Motion>{{shift, bodies}}));
        const DeltaID after = delta.id;
        ASSERT_GOOD(APIUndoOrRedoHistoryToDelta(kRoot, before, false));
        EXPECT_TRUE(Snapshot() == start);
        ASSERT_GOOD(APIUndoOrRedoHistoryToDelta(kRoot, after, false));
        EXPECT_TRUE(Snapshot() == written);
    }
}

} // namespace Gryph
