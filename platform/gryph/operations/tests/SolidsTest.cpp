/*
 * Builds small models from points, runs the modelling operations on them and compares volumes,
 * areas, counts and ids with values that can be worked out by hand. The model is shared state
 * behind the fixture: helpers such as Cube, Draw and Rectangle add to it, the API calls change it
 * under kRoot, and FaceAt, EdgeAt and VertexAt find elements again by a point on them. Ids that
 * must survive an operation are therefore looked up before it, and a test that tries several
 * models calls Reset between them. The aliases all name one fixture class and serve to group the
 * tests into suites.
 */
#include "gryph/model/Transaction.h"
#include "gryph/operations/tests/OperationsFixture.h"
#include "gryph/topology/BodyShape.h"

#include <functional>
#include <numbers>

namespace Gryph {

using Solids = OperationsFixture;
using Skins = OperationsFixture;
using Repair = OperationsFixture;
using FacesInPlace = OperationsFixture;

TEST_F(Solids, BoxesJoinAndCutHoweverTheyTouch) {
    // Each row is a second box set against the cube from 0 to 10, with the results of joining it
    // and of cutting it away. For "through", the slab has volume 2 * 12 * 12 = 288 and shares 200
    // with the cube, so the join gives 1088 and the cut 800. Its 16 joined faces are the slab's 6,
    // two of them with a hole, the cube's two ends, and four sides in two pieces each.
    const struct {
        const char* name;
        Point3d min, max;
        double joined;
        size_t joinedFaces;
        double cut;
        size_t cutFaces;
    } cases[] = {
        {"a whole side", {10, 0, 0}, {20, 10, 10}, 2000, 6, 1000, 6},
        {"part of a side", {10, 2, 2}, {12, 4, 4}, 1008, 11, 1000, 6},
        {"an edge", {10, 10, 0}, {20, 20, 10}, 2000, 12, 1000, 6},
        {"part of an edge", {10, 10, 2}, {12, 12, 4}, 1008, 12, 1000, 6},
        {"a corner", {10, 10, 10}, {11, 11, 11}, 1001, 12, 1000, 6},
        {"equal", {0, 0, 0}, {10, 10, 10}, 1000, 6, 0, 0},
        {"coplanar overlap", {5, 5, 0}, {15, 15, 10}, 1750, 10, 750, 8},
        {"overlap", {5, 5, 5}, {15, 15, 15}, 1875, 12, 875, 9},
        {"inside", {2, 2, 2}, {4, 4, 4}, 1000, 6, 992, 12},
        {"through", {4, -1, -1}, {6, 11, 11}, 1088, 16, 800, 12},
        {"apart", {20, 0, 0}, {21, 1, 1}, 1001, 12, 1000, 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ObjectIDs results;
        Reset();
        const ObjectID first = Cube();
        ASSERT_GOOD(APIJoin(kRoot, {first, Box(c.min, c.max)}, results));
        EXPECT_TRUE(IsSolid(c.joined, c.joinedFaces));
        EXPECT_EQ(results, ObjectIDs{first});
        EXPECT_EQ(Problems(), "");
        // The cut needs a fresh cube, since Measure and Faces would otherwise count the joined
        // solid too.
        Reset();
        ASSERT_GOOD(APICut(kRoot, Cube(), {Box(c.min, c.max)}, results));
        EXPECT_NEAR(Measure().volume, c.cut, 1e-9);
        EXPECT_EQ(Faces(), c.cutFaces);
        // Cutting away everything leaves no body, and the slab of "through" severs the cube into
        // two. That row is recognised by its volume of 800, so another row with that cut volume
        // would also be expected to give two bodies.
        EXPECT_EQ(Bodies(), c.cut == 0 ? 0 : c.cut == 800 ? 2 : 1);
        EXPECT_EQ(Problems(), "");
    }
}

TEST_F(Solids, AJoinUnitesWhatOverlapsAndKeepsTheRestAsLumps) {
    // The third overlaps the first only, the fourth touches the second, and the fifth stands apart.
    const ObjectID first = Box({0, 0, 0}, {2, 1, 1});
    const ObjectIDs others{Box({10, 0, 0}, {11, 1, 1}), Box({1, 0, 0}, {3, 1, 1}), Box({11, 0, 0}, {12, 1, 1}),
                           Box({0, 5, 0}, {1, 6, 1})};
    // Read before the join, to show afterwards that a box which touches nothing keeps its faces
    // under their ids.
    const ObjectIDs apartFaces = Below(Root(), others.back(), nObjectType::Face);
    ObjectIDs results, operands{first};
    operands.insert(operands.end(), others.begin(), others.end());
    ASSERT_GOOD(APIJoin(kRoot, operands, results));
    EXPECT_EQ(results, ObjectIDs{first});
    // The first and third unite to length 3, the second and fourth to length 2, and the fifth adds
    // 1: volume 6. That is three plain boxes of 6 faces, all lumps of the one body that keeps the
    // first operand's id.
    EXPECT_TRUE(IsSolid(6, 18));
    EXPECT_EQ(All(nObjectType::Lump).size(), 3);
    for (ObjectID face : apartFaces)
        EXPECT_EQ(Root().TypeOf(face), nObjectType::Face);
}

TEST_F(Solids, SolidsThatMissByAboutTheToleranceStillJoin) {
    for (const double error : {3e-7, 1e-6, 2e-6, 1e-5}) {
        Reset();
        // The angle is a tenth of the error, so a point ten units from the axis moves by about the
        // error: 1e-6 turns the box by 1e-7 radians. Sides that would be coplanar then miss each
        // other by amounts of that order.
        const Transf3d turn = Transf3d::rotation({{}, Vector3d{1, 2, 3}}, error / 10);
        ObjectIDs results;
        ASSERT_GOOD(APIJoin(kRoot, {Cube(), Box({5, 0, 0}, {15, 10, 10}, turn)}, results));
        // Two volumes of 1000 share 500. The 0 stands for no face count, as a solid of this volume
        // must have faces; slivers may change their number.
        EXPECT_TRUE(IsSolid(1500, 0, 0.01)) << error;
    }
}

TEST_F(Solids, JoiningKeepsPaintAndDrawnLines) {
    const ObjectID first = Cube(), second = Box({10, 0, 0}, {20, 10, 10});
    const ObjectID material = Paint({FaceAt({15, 5, 10})}), far = FaceAt({20, 5, 5});
    const ObjectIDs line = Draw({{3, 0, 0}, {3, 0, 10}});
    ObjectIDs results;
    ASSERT_GOOD(APIJoin(kRoot, {first, second}, results));
    // Without paint and line the two cubes would merge into 6 faces. The painted half of the top
    // stays apart from the unpainted half, and the line at x = 3 divides the front, which makes 8.
    EXPECT_TRUE(IsSolid(2000, 8));
    EXPECT_EQ(MaterialOn(FaceAt({15, 5, 10})), material);
    EXPECT_EQ(FaceAt({20, 5, 5}), far);
    EXPECT_EQ(EdgeAt({3, 0, 5}), line.front());
}

TEST_F(Solids, ADrilledHoleIsSmoothWithCirclesForRimsAndSheetsAreCutToo) {
    const ObjectID cube = Cube();
    // The sheet meets the cube along its edge at x = 10 and the wire meets it at a corner, so a
    // cut of the cube's body reaches them as well.
    Rectangle({10, 0, 10}, {20, 10, 10});
    Draw({{0, 0, 10}, {0, 0, 20}});
    ObjectIDs results;
    // The cylinder runs from z = -1 to 11, past both ends of the cube, so that the hole goes right
    // through and has two rims.
    ASSERT_GOOD(APICut(kRoot, cube,
                       {Cylinder({5, 5, -1}, 2, 12), Box({14, 4, 9}, {16, 6, 11}), Box({-1, -1, 15}, {1, 1, 25})},
                       results));
    EXPECT_EQ(SmoothEdges(), 24);
    EXPECT_EQ(All(nObjectType::Circle).size(), 2);
    // The second tool takes a 2 by 2 opening out of the sheet of 100. The third covers the wire
    // from z = 15 upwards and leaves the 5 units from 10 to 15.
    EXPECT_NEAR(Measure(FaceAt({11, 1, 10})).area, 96, 1e-9);
    EXPECT_NEAR(Measure(EdgeAt({0, 0, 12})).length, 5, 1e-9);
}

TEST_F(Solids, OffsetMovesEveryFace) {
    ASSERT_GOOD(APIOffsetBody(kRoot, {Cube()}, -1));
    EXPECT_TRUE(IsSolid(512, 6));
    Reset();
    ASSERT_GOOD(APIOffsetBody(kRoot, {Cylinder({0, 0, 0}, 5, 10)}, 1));
    const double radius = Root().DataOf<CylinderData>(All(nObjectType::Cylinder).at(0)).radius;
    // The cylinder has 24 flat sides, and it is these that move by 1, not the corners. A corner
    // lies on the radius, half a side's angle (pi / 24) away from the side's normal, so it moves
    // by 1 / cos(7.5°), about 1.0086.
    EXPECT_NEAR(radius, 5 + 1 / std::cos(std::numbers::pi / 24), 1e-9);
    // Both ends move too, so the height is 12. kUnitCircle is the area of a regular 24-gon in a
    // unit circle, about 3.1058, and not pi; the faces are 24 sides and 2 ends.
    EXPECT_TRUE(IsSolid(12 * radius * radius * kUnitCircle, 26));

    // The apex of an oblong pyramid opens into a ridge.
    Reset();
    ObjectID pyramid = INVALID_ID;
    ASSERT_GOOD(APIAddPyramid(kRoot, {0, 0, 0}, {20, 10, 10}, pyramid));
    ASSERT_GOOD(APIOffsetBody(kRoot, {pyramid}, -1));
    EXPECT_TRUE(Measure().closed);
    // Four edges round the base, four slanting ones and the ridge. With a single apex there would
    // be 8.
    EXPECT_EQ(Edges(), 9);
}

TEST_F(Solids, ShellLeavesTheGivenFacesOpen) {
    // With the top open and walls of 1 inwards, the hollow is 8 * 8 * 9 = 576 and 424 remains,
    // with 5 outer faces, 5 inner ones and a rim. A positive distance builds outwards, so the cube
    // itself becomes the hollow: 12 * 12 * 11 - 1000 = 584. With no face open the hollow is a
    // closed void, 1000 - 512 = 488.
    const struct {
        std::vector<Point3d> open;
        double distance, volume;
        size_t faces;
    } cases[] = {{{{5, 5, 10}}, -1, 424, 11},
                 {{}, -1, 488, 12},
                 {{{5, 5, 10}}, 1, 584, 11},
                 {{{5, 5, 10}, {5, 0, 5}}, -1, 352, 10}};
    for (const auto& c : cases) {
        Reset();
        ObjectIDs objects{Cube()};
        std::ranges::transform(c.open, std::back_inserter(objects), FaceAt);
        ASSERT_GOOD(APIShell(kRoot, objects, c.distance));
        EXPECT_TRUE(IsSolid(c.volume, c.faces));
    }
    Reset();
    Cube();
    Rectangle({4, 0, 4}, {6, 0, 6});
    // The face alone is given here, without its body. The window opens a 2 by 2 hole through a
    // wall of 1, so 488 falls by 4, and its four reveals join the 12 faces of the closed shell.
    ASSERT_GOOD(APIShell(kRoot, {FaceAt({5, 0, 5})}, -1));
    EXPECT_TRUE(IsSolid(484, 16));

    Reset();
    ObjectID pyramid = INVALID_ID;
    ASSERT_GOOD(APIAddPyramid(kRoot, {0, 0, 0}, {20, 10, 10}, pyramid));
    ASSERT_GOOD(APIShell(kRoot, {FaceAt({5, 5, 0})}, -1));
    EXPECT_TRUE(Measure().closed);
    // Four outer sides, four inner ones and the rim round the open base.
    EXPECT_EQ(Faces(), 9);
}

TEST_F(Solids, EverydayBuildingsAreOffsetAndHollowed) {
    const auto hipRoof = [] {
        Box({0, 0, 0}, {30, 10, 10});
        const ObjectIDs ridge = Draw({{8, 5, 10}, {22, 5, 10}});
        Draw({{0, 0, 10}, {8, 5, 10}, {0, 10, 10}});
        Draw({{30, 0, 10}, {22, 5, 10}, {30, 10, 10}});
        // The ridge is raised last, once the hips are drawn: they are the folds along which the
        // flat top breaks into four faces that stay planar.
        Require(Move(ridge, {0, 0, 4}));
    };
    const auto courtyard = [] {
        Draw({{0, 0, 0}, {30, 0, 0}, {30, 10, 0}, {20, 10, 0}, {20, 20, 0}, {0, 20, 0}}, true);
        Rectangle({5, 5, 0}, {10, 10, 0});
        // Without its face the inner rectangle is a hole in the L-shaped floor, so the pull leaves
        // an open court.
        Require(APIDeleteObject(kRoot, FaceAt({7, 7, 0})));
        Require(Pull({1, 1, 0}, 10));
    };
    const auto tower = [] {
        Cube();
        Circle({5, 5, 10}, 3);
        Require(Pull({5, 5, 10}, 8));
    };
    const auto dome = [] {
        ObjectID body = INVALID_ID;
        Require(APIAddDome(kRoot, {0, 0, 0}, 10, 24, body));
    };
    const std::function<void()> buildings[] = {hipRoof, courtyard, tower, dome};
    for (const auto& build : buildings) {
        SCOPED_TRACE(&build - buildings);
        Reset();
        build();
        const Measurement before = Measure();
        ASSERT_GOOD(APIOffsetBody(kRoot, All(nObjectType::Body), 0.5));
        // The faces alone sweep area * 0.5. The wedges along the outward edges must come on top of
        // that, hence greater and not equal.
        EXPECT_GT(Measure().volume, before.volume + before.area / 2);
        ASSERT_GOOD(APIOffsetBody(kRoot, All(nObjectType::Body), -0.5));
        EXPECT_TRUE(IsSolid(before.volume, 0, 1e-3));
        // The point {1, 1, 0} lies on the floor of each of the four buildings. The offset there
        // and back has restored the shape, so the area measured before it still holds.
        const double walls = before.area - Measure(FaceAt({1, 1, 0})).area;
        ASSERT_GOOD(APIShell(kRoot, {FaceAt({1, 1, 0})}, -0.1));
        // Walls of 0.1 hold about a tenth of their area. Where they meet, the corners are counted
        // twice or not at all, which the tolerance of a thirtieth of the volume allows for.
        EXPECT_TRUE(IsSolid(walls / 10, 0, walls / 300));
    }
}

TEST_F(Solids, FilletsRoundOneEdgeAllTwelveAndARim) {
    const ObjectID material = Paint({Cube()}), bottom = FaceAt({5, 5, 0}), top = FaceAt({5, 5, 10});
    ASSERT_GOOD(APIFillet(kRoot, {EdgeAt({5, 0, 10})}, 2));
    // Rounding with radius 2 takes the 2 by 2 corner less a quarter disc, whose area is
    // kUnitCircle, along 10 units: about 8.94. A quarter of 24 sides gives 6 strips beside the 6
    // faces.
    EXPECT_TRUE(IsSolid(1000 - 10 * (4 - kUnitCircle), 12));
    // These are the edges between the 6 strips; the two where the rounding runs out into the flat
    // faces do not count. The strips share one Blend, hence its 6 owners below.
    EXPECT_EQ(SmoothEdges(), 5);
    EXPECT_EQ(Root().Get(All(nObjectType::Blend).at(0)).Owners().size(), 6);
    EXPECT_EQ(FaceAt({5, 5, 0}), bottom);
    EXPECT_EQ(FaceAt({5, 5, 10}), top);
    EXPECT_EQ(MaterialOn(All(nObjectType::Body).at(0)), material);

    Reset();
    ASSERT_GOOD(APIFillet(kRoot, {Cube()}, 1));
    // An inner cube of 8 (512), six slabs of 8 * 8 * 1 (384), twelve quarter cylinders of length 8
    // (24 * kUnitCircle), and eight corners that together make a unit ball (4.19).
    EXPECT_TRUE(IsSolid(512 + 384 + 24 * kUnitCircle + 4.19, 0, 0.3));

    Reset();
    Cylinder({0, 0, 0}, 5, 10);
    ASSERT_GOOD(APIFillet(kRoot, {FaceAt({0, 0, 10})}, 1));
    // The cylinder holds 25 * 10 * kUnitCircle = 776.457. The rounding takes a section of about
    // 0.22, carried some 30 units round the rim.
    EXPECT_TRUE(IsSolid(776.457 - 6.7, 0, 0.2));
    EXPECT_EQ(All(nObjectType::Cylinder).size(), 1);
    // A bound and not a count: the rounding may add fewer than 8 faces for each of the 24 sides.
    EXPECT_LT(Faces(), 26 + 24 * 8);
}

TEST_F(Solids, AFailureInTheEngineKeepsWhatTheEngineSaid) {
    const ObjectID cube = Cube();
    // Two roundings of radius 6 would need 12 across a face of 10.
    const Result result = APIFillet(kRoot, {cube}, 6);
    const std::string reason = "The edges cannot be rounded with this radius. (";
    ASSERT_FALSE(result);
    // Searching backwards from position 0 finds the text at the very start or not at all, so this
    // checks a prefix. The next check asks for more than one further character, so that an empty
    // pair of brackets does not pass.
    EXPECT_EQ(result.GetErrorString().rfind(reason, 0), 0u) << result.GetErrorString();
    EXPECT_GT(result.GetErrorString().size(), reason.size() + 1);
}

TEST_F(Solids, BadInputIsRefusedAndChangesNothing) {
    const ObjectID cube = Cube(), top = FaceAt({5, 5, 10}), edge = EdgeAt({5, 0, 10}), dead = 99999;
    const ObjectIDs bowTie = Draw({{20, 0, 0}, {22, 2, 0}, {22, 0, 0}, {20, 2, 0}}, true);
    const ObjectID sheet = ElementOf(Root(), bowTie.front());
    ObjectIDs ids;
    ObjectID id = INVALID_ID;
    // Many of the calls sit at or just past a limit of the cube of 10. Pulling the top by -10
    // leaves no thickness, an offset of -5 shrinks the body to a point and -7 turns it inside out,
    // and a face offset of -6 needs 12 across.
    const std::function<Result()> calls[] = {
        [&] {
            return APIAddPolyline(kRoot, {{1, 1, 1}, {1, 1, 1}}, false, ids);
        },
        [&] {
            return APIAddPolyline(kRoot, {{0, 0, 0}, {NAN, 1, 1}}, false, ids);
        },
        [&] { return APIAddCircle(kRoot, {}, kUp, kEast, 0, 24, ids); },
        [&] { return APIAddCircle(kRoot, {}, kUp, kUp, 1, 24, ids); },
        [&] {
            return APIAddArc(kRoot, {}, kUp, {1, 0, 0}, NAN, 24, ids);
        },
        [&] {
            return APIAddSpline(kRoot, {{0, 0, 0}}, false, 8, ids);
        },
        [&] { return APIPullFace(kRoot, top, 0); },
        [&] { return APIPullFace(kRoot, top, NAN); },
        [&] { return APIPullFace(kRoot, top, -10); },
        [&] { return APIPullFace(kRoot, dead, 1); },
        [&] { return APIPullFace(kRoot, edge, 1); },
        [&] {
            return Move({top}, {0, 0, -10});
        },
        [&] {
            // Past the bottom, where the step before stops exactly on it.
            return Move({top}, {0, 0, -15});
        },
        [&] {
            return APIJoin(kRoot, {cube, cube}, ids);
        },
        [&] {
            return APIJoin(kRoot, {cube, sheet}, ids);
        },
        [&] { return APICut(kRoot, cube, {cube}, ids); },
        [&] { return APICut(kRoot, cube, {dead}, ids); },
        [&] { return APIOffsetBody(kRoot, {cube}, -5); },
        [&] { return APIOffsetBody(kRoot, {cube}, -7); },
        [&] { return APIShell(kRoot, {top}, -6); },
        [&] { return APIFillet(kRoot, {edge}, 11); },
        [&] { return APIFillet(kRoot, {cube}, 6); },
        [&] { return APIFillet(kRoot, bowTie, 1); },
        [&] {
            return APISweep(kRoot, bowTie, {EdgeAt({0, 0, 5})}, id);
        },
        [&] { return APISweep(kRoot, {top}, {edge}, id); },
        [&] {
            return APILoft(kRoot, {{top}, {top}}, id);
        },
        [&] { return APICover(kRoot, {edge}, ids); },
        [&] { return APIOffsetFace(kRoot, top, -6, ids); },
        [&] { return APIExtrudeEdges(kRoot, {edge}, kEast, ids); },
        [&] { return APIScaleFace(kRoot, top, 0); },
        [&] { return APIEditCircleEdges(kRoot, {edge}, 1, {}, kUp, kEast, 0); },
        [&] { return APIMeshesToBodies(kRoot, {cube}, ids); },
        [&] { return APICleanModel(kRoot, -1, &ids); },
    };
    // Taken after the whole setup and before the first call, as the lambdas run only in the loop.
    const std::vector<Record> before = Snapshot();
    for (const auto& call : calls) {
        EXPECT_FALSE(call()) << "call " << &call - calls;
        // This stops the test at the first change, because later calls are compared with the same
        // snapshot and use the same ids. It also holds the refused calls to leaving the list of
        // results empty.
        ASSERT_TRUE(Snapshot() == before && ids.empty()) << "call " << &call - calls;
    }
}

TEST_F(Skins, SweepsMitreCornersCloseRingsAndTurnLikeALathe) {
    ObjectID body = INVALID_ID;
    const ObjectIDs path = Draw({{0, 0, 0}, {0, 10, 0}, {10, 10, 0}});
    Rectangle({-1, 0, -1}, {1, 0, 1});
    ASSERT_GOOD(APISweep(kRoot, {FaceAt({0.5, 0, 0.5})}, path, body));
    // The section of 4 follows a centre line of 20. At the mitre, what the outer side gains the
    // inner side loses.
    EXPECT_NEAR(Measure(body).volume, 80, 1e-9);
    // The tops of the two legs are coplanar and form one L-shaped face, as do the bottoms; with
    // two sides for each leg and two ends that makes 8.
    EXPECT_EQ(Below(Root(), body, nObjectType::Face).size(), 8);

    Reset();
    Cube();
    Rectangle({5, -1, 10}, {5, 0, 11});
    // The path is given as a face, whose outline is followed all the way round. The 1 by 1 section
    // lies outside it, so the ring holds 12 * 12 - 10 * 10 = 44, corners included.
    ASSERT_GOOD(APISweep(kRoot, {FaceAt({5, -0.5, 10.5})}, {FaceAt({2, 2, 10})}, body));
    EXPECT_NEAR(Measure(body).volume, 44, 1e-9);

    Reset();
    const ObjectIDs circle = Circle({0, 0, -5}, 1);
    Draw({{0, 0, 0}, {3, 0, 0}, {0, 0, 4}}, true);
    // The circle gives only the axis and the steps of the turn: its radius of 1 and its height of
    // -5 do not show in the result. The triangle becomes a cone of radius 3 and height 4, a third
    // of 9 * 4 * kUnitCircle, with 24 sides and a base.
    ASSERT_GOOD(APISweep(kRoot, {FaceAt({1, 0, 1})}, circle, body));
    EXPECT_NEAR(Measure(body).volume, 12 * kUnitCircle, 1e-9);
    EXPECT_EQ(Below(Root(), body, nObjectType::Face).size(), 25);
    EXPECT_EQ(SmoothEdges(), 24);
}

TEST_F(Skins, LoftsJoinLikeAndUnlikeProfiles) {
    Rectangle({-5, -5, 0}, {5, 5, 0});
    const ObjectIDs middle = Draw({{2, 2, 3}, {2, -2, 3}, {-2, -2, 3}, {-2, 2, 3}}, true);
    Circle({0, 0, 9}, 2);
    const ObjectID base = FaceAt({1, 1, 0}), square = FaceAt({1, 1, 3}), disc = FaceAt({1, 1, 9});
    ObjectID body = INVALID_ID;
    ASSERT_GOOD(APILoft(kRoot, {{square}, {base}}, body));
    // A frustum of height 3 between areas 100 and 16: 3 / 3 * (100 + 16 + 40) = 156.
    EXPECT_NEAR(Measure(body).volume, 156, 1e-9);
    EXPECT_EQ(Below(Root(), body, nObjectType::Face).size(), 6);
    ASSERT_GOOD(APILoft(kRoot, {{base}, middle, {disc}}, body));
    EXPECT_TRUE(Measure(body).closed);
    // The upper part goes from the square of 16 to a disc of about 12.4 over a height of 6, so it
    // lies between 74.5 and 96. How 4 corners are matched to 24 decides the rest, hence the wide
    // tolerance.
    EXPECT_NEAR(Measure(body).volume, 156 + 88, 3);
    // The second line is drawn the opposite way to the first. Matched end to end as drawn, the
    // sheet would cross itself; 10 * 5 = 50 shows that it does not.
    ASSERT_GOOD(APILoft(kRoot, {Draw({{20, 0, 0}, {30, 0, 0}}), Draw({{30, 0, 5}, {20, 0, 5}})}, body));
    EXPECT_NEAR(Measure(body).area, 50, 1e-9);
}

TEST_F(Skins, ExtrudedEdgesAreCoveredIntoASolid) {
    const ObjectIDs edges = Rectangle({0, 0, 0}, {10, 10, 0});
    ObjectIDs faces;
    ASSERT_GOOD(APIExtrudeEdges(kRoot, edges, {0, 0, 5}, faces));
    EXPECT_EQ(faces.size(), 4);
    // Lifts one corner so that the open outline is no longer planar and needs two triangles to
    // cover it.
    ASSERT_GOOD(Move({VertexAt({0, 0, 5})}, {0, 0, 3}));
    ASSERT_GOOD(APICover(kRoot, {EdgeAt({10, 5, 5})}, faces));
    // The list is added to and not cleared: 4 walls from the extrusion and 2 triangles from the
    // cover.
    EXPECT_EQ(faces.size(), 6);
    // The box holds 500. A fold through the raised corner adds 100 and a fold across the other
    // diagonal adds 50, so 575 with a tolerance of just over 25 accepts either. The faces are the
    // floor, 4 walls and 2 triangles.
    EXPECT_TRUE(IsSolid(575, 7, 25.001));
}

TEST_F(Skins, OutlinesAreOffsetInwardOutwardAndToOneSide) {
    Cube();
    ObjectIDs edges;
    ASSERT_GOOD(APIOffsetFace(kRoot, FaceAt({5, 5, 10}), -1, edges));
    EXPECT_NEAR(Measure(FaceAt({5, 5, 10})).area, 64, 1e-9);
    ASSERT_GOOD(APIOffsetFace(kRoot, FaceAt({5, 5, 0}), 1, edges));
    EXPECT_NEAR(Measure(FaceAt({-0.5, 5, 0})).area, 44, 1e-9);

    // The bevel is swallowed.
    Draw({{20, 0, 0}, {30, 0, 0}, {30, 9.5, 0}, {29.5, 10, 0}, {20, 10, 0}}, true);
    ASSERT_GOOD(APIOffsetFace(kRoot, FaceAt({25, 5, 0}), -2, edges));
    // At 2 inwards the neighbouring sides meet at {28, 8}, before the bevel's own offset line
    // would cut them off, so a plain 6 by 6 square is left.
    EXPECT_NEAR(Measure(FaceAt({25, 5, 0})).area, 36, 1e-9);

    Circle({50, 0, 0}, 5);
    ASSERT_GOOD(APIOffsetFace(kRoot, FaceAt({50, 0, 0}), -1, edges));
    // The sides move by 1, so the radius becomes 5 - 1 / cos(7.5°), about 3.991, which the
    // tolerance just admits. The last entry is used because the list still holds the edges of the
    // earlier offsets.
    EXPECT_NEAR(FindAttribute<CircleData>(Root(), edges.back())->radius, 4, 0.01);

    ASSERT_GOOD(APIOffsetEdges(kRoot, Draw({{70, 0, 0}, {80, 0, 0}, {80, 10, 0}}), {75, 5, 0}, 2, edges));
    // The point {75, 5, 0} chooses the inner side of the corner; on the outer side the vertex
    // would be at {82, -2, 0}. VertexAt throws when it finds none.
    EXPECT_NO_THROW(VertexAt({78, 2, 0}));
}

TEST_F(Repair, BodiesBecomeMeshesAndComeBack) {
    ObjectIDs bodies, meshes;
    ASSERT_GOOD(APICut(kRoot, Cube(), {Cylinder({5, 5, -1}, 2, 12)}, bodies));
    const ObjectID material = Paint(bodies);
    const double volume = Measure().volume;
    ASSERT_GOOD(APIBodiesToMeshes(kRoot, bodies, meshes));
    EXPECT_EQ(Bodies(), 0);
    EXPECT_NEAR(Measure().volume, volume, 1e-6);
    ASSERT_GOOD(APIMeshesToBodies(kRoot, meshes, bodies));
    // The cube's 6 faces and 24 in the hole: the mesh's facets have merged again into whole faces.
    EXPECT_TRUE(IsSolid(volume, 30));
    EXPECT_EQ(SmoothEdges(), 24);
    // The list still begins with the body that was turned into a mesh, so the new one is at its
    // end.
    EXPECT_EQ(MaterialOn(bodies.back()), material);
}

TEST_F(Repair, CleaningRemovesShortEdgesAndStrayVertices) {
    Draw({{0, 0, 0}, {5, 0, 0}, {10, 0, 0}, {10, 9.99, 0}, {9.99, 10, 0}, {0, 10, 0}}, true);
    ASSERT_GOOD(Pull({1, 1, 0}, 10));
    Draw({{0, 0, 2}, {0, 0, 4}});
    ObjectIDs changed;
    ASSERT_GOOD(APICleanModel(kRoot, 0, &changed));
    // A length of 0 removes only vertices at which nothing bends: the one at {5, 0, 0} and the
    // ends of the line drawn along the corner edge. The tiny bevel stays, so this is a prism over
    // five corners, with 3 * 5 edges.
    EXPECT_EQ(Edges(), 15);
    ASSERT_GOOD(APICleanModel(kRoot, 0.1, &changed));
    // The bevel is about 0.014 long, under the limit of 0.1, and collapses to a corner, which
    // leaves a box.
    EXPECT_TRUE(IsSolid(1000, 6, 1));
    ASSERT_GOOD(APICleanModel(kRoot, 0.1, &changed));
    // The three calls add to one list. The last finds nothing to change, so the two entries come
    // from the first two.
    EXPECT_EQ(changed.size(), 2);
}

TEST_F(Repair, SplittingSeparatesWhatHangsByAnEdgeOrVertex) {
    ObjectIDs results, changed;
    // The second box touches the cube along one edge, the third at one corner.
    ASSERT_GOOD(APIJoin(kRoot, {Cube(), Box({10, 10, 0}, {20, 20, 10}), Box({-1, -1, -1}, {0, 0, 0})}, results));
    // The sheet hangs on an upper edge of the second box, where three faces then meet. It becomes
    // the fourth body but adds nothing to the volume of 2001.
    Rectangle({20, 10, 10}, {25, 20, 10});
    ASSERT_GOOD(APISplitAtNonManifoldEdgesAndVertices(kRoot, &changed));
    EXPECT_EQ(Bodies(), 4);
    EXPECT_NEAR(Measure().volume, 2001, 1e-9);
    ASSERT_GOOD(APISplitAtNonManifoldEdgesAndVertices(kRoot, &changed));
    // The second pass finds nothing more to split, so the list, which is not cleared, still holds
    // 4.
    EXPECT_EQ(changed.size(), 4);
}

/// A face of a wall with three windows, read with its outline and its first hole only, is written back keeping the
/// other two holes unread: under its own id all is as it was, under a new one they move to it. Holes kept twice, from a
/// face that is not replaced, or loops that are not the face's, are refused, and nothing is written.
TEST_F(FacesInPlace, AFaceKeepsTheHolesThatItWasNotReadWith) {
    const ObjectID wall = Box({0, 0, 0}, {10, 1, 4});
    for (double x : {1.0, 4.0, 7.0}) {
        ObjectIDs results;
        ASSERT_GOOD(APICut(kRoot, wall, {Box({x, -1, 1}, {x + 2, 2, 3})}, results));
    }
    const ObjectID front = FaceAt({0.5, 0, 0.5}), back = FaceAt({0.5, 1, 0.5});
    // A copy, since the face is replaced later. The outline comes first and the three windows
    // after it.
    const ObjectIDs loops = Root().Get(front).Children().toVector();
    ASSERT_EQ(loops.size(), 4u);
    const ObjectID shell = Root().Get(front).Owners().front();
    const std::vector<ObjectIDs> read{{loops[0], loops[1]}};
    const BodyShape shape = ReadParts(Root(), {front}, {}, read);
    ASSERT_EQ(shape.faces.front().loops.size(), 2u);
    // The expected refusals carry texts of their own, so they come from inside ReplaceFaces; the
    // message here serves when it returns no value.
    const auto replace = [&](const BodyShape& shape, const std::vector<ObjectIDs>& read,
                             const std::vector<KeptHoles>& kept) {
        return Edit(kRoot, [&](History& history) {
            Require(ReplaceFaces(history, shell, {front}, shape, read, kept).has_value(), "The faces do not fit.");
        });
    };

    struct Refused {
        const char* why;
        std::vector<ObjectIDs> read;
        std::vector<KeptHoles> kept;
    };
    const ObjectID backOutline = Root().Get(back).Children().front();
    for (const Refused& refused : {
             // Only one face is replaced, so 0 is the only valid restOf. In the second case the
             // rest of face 0 already includes loops[2], which is then named again; in the third
             // there are two entries for a shape of one face.
             Refused{"Holes are kept from a face that is not replaced.", read, {{.restOf = 1}}},
             Refused{"Two faces keep the same hole.", read, {{.restOf = 0, .holes = {loops[2]}}}},
             Refused{"Holes are kept for faces that the shape lacks.", read, {{.restOf = 0}, {}}},
             Refused{"A loop read is not in its face.", {{loops[0], backOutline}}, {{.restOf = 0}}},
             Refused{"The loops read do not match the faces.", {read[0], read[0]}, {{.restOf = 0}}},
         }) {
        SCOPED_TRACE(refused.why);
        const std::vector<Record> before = Snapshot();
        EXPECT_EQ(replace(shape, refused.read, refused.kept).GetErrorString(), refused.why);
        EXPECT_TRUE(Snapshot() == before);
    }

    // The shell lists the faces written last.
    const auto records = [&] {
        std::vector<Record> records = Snapshot();
        for (Record& record : records)
            if (record.id == shell)
                record.Children().Sort();
        return records;
    };
    const std::vector<Record> before = records();
    ASSERT_GOOD(replace(shape, read, {{.restOf = 0}}));
    EXPECT_TRUE(records() == before);

    BodyShape renamed = shape;
    // Without an id the face is written as a new one, so the unread holes have to change owner.
    renamed.faces.front().id = INVALID_ID;
    ASSERT_GOOD(replace(renamed, read, {{.restOf = 0}}));
    const ObjectID moved = FaceAt({0.5, 0, 0.5});
    EXPECT_NE(moved, front);
    const IdRange now = Root().Get(moved).Children();
    ASSERT_EQ(now.size(), 4u);
    // The two unread holes keep their ids and order after the loops that were written. Those first
    // two are not compared.
    EXPECT_EQ(std::vector<ObjectID>(now.begin() + 2, now.end()), std::vector<ObjectID>(loops.begin() + 2, loops.end()));
    // The replaced face must be gone from the owners, or a hole would belong to two faces.
    for (ObjectID hole : {loops[2], loops[3]})
        EXPECT_EQ(Root().Get(hole).Owners().toVector(), ObjectIDs{moved});
    EXPECT_EQ(Problems(), "");
}

} // namespace Gryph
