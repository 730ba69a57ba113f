/*
 * Checks what drawing lines, curves and outlines does to a model: edges split where they meet,
 * closed loops become faces, and faces that close a space become solids. Each test draws through
 * the fixture's helpers, looks elements up by a point on them, and compares counts, areas and
 * volumes that can be worked out by hand.
 */
#include "gryph/operations/tests/OperationsFixture.h"

#include <numbers>

namespace Gryph {

using Drawing = OperationsFixture;

TEST_F(Drawing, SeparateLinesCloseIntoAFaceThatLooksUp) {
    Draw({{0, 0, 0}, {0, 4, 0}});
    Draw({{3, 4, 0}, {3, 0, 0}});
    Draw({{0, 4, 0}, {3, 4, 0}});
    EXPECT_EQ(Faces(), 0);
    // This stroke closes a 3 by 4 loop, hence the area 12. The strokes run clockwise seen from
    // above, yet the face must look up.
    Draw({{3, 0, 0}, {0, 0, 0}});
    EXPECT_EQ(Bodies(), 1);
    EXPECT_DOUBLE_EQ(Measure().area, 12);
    EXPECT_EQ(Root().DataOf<FaceData>(FaceAt({1, 1, 0})).plane.normal.z, 1);
}

TEST_F(Drawing, CrossingAndOverlappingEdgesSplitEachOther) {
    Draw({{0, 0, 0}, {10, 0, 0}});
    EXPECT_EQ(Draw({{4, -1, 0}, {4, 1, 0}}).size(), 2);
    // The overlap is cut at 4 and 10 into 2-4, 4-10 and 10-12. With 0-2 and the two halves of the
    // crossing line that makes 6 edges.
    EXPECT_EQ(Draw({{2, 0, 0}, {12, 0, 0}}).size(), 3);
    EXPECT_EQ(Edges(), 6);
    Reset();
    // The outline crosses itself at (1, 1), which leaves two triangles.
    Draw({{0, 0, 0}, {2, 2, 0}, {2, 0, 0}, {0, 2, 0}}, true);
    EXPECT_EQ(Faces(), 2);
    Reset();
    Rectangle({0, 0, 0}, {4, 4, 0});
    Rectangle({2, 2, 0}, {6, 6, 0});
    EXPECT_EQ(Faces(), 3);
    // Two squares of 16 share 4, so 16 + 16 - 4 = 28, in pieces of 12, 4 and 12.
    EXPECT_DOUBLE_EQ(Measure().area, 28);
}

TEST_F(Drawing, TheLargestPieceKeepsTheIdAndAllKeepTheMaterial) {
    const ObjectID material = Paint({Cube()});
    const ObjectID top = FaceAt({5, 5, 10}), edge = EdgeAt({5, 0, 10});
    // Cuts the top into 30 and 70 and its front edge into 3 and 7; the points at x = 8 lie on the
    // larger pieces.
    Draw({{3, 0, 10}, {3, 10, 10}});
    EXPECT_TRUE(IsSolid(1000, 7));
    EXPECT_EQ(FaceAt({8, 5, 10}), top);
    EXPECT_EQ(EdgeAt({8, 0, 10}), edge);
    EXPECT_EQ(MaterialOn(FaceAt({1, 5, 10})), material);
}

TEST_F(Drawing, ALineSplitsAFaceOnlyOnceItReachesAcross) {
    Cube();
    Draw({{3, 3, 10}, {6, 6, 10}});
    // The path now hangs on one side of the top but still ends inside it, so there are 6 faces
    // until the last line reaches y = 10.
    Draw({{3, 0, 10}, {3, 3, 10}});
    EXPECT_EQ(Faces(), 6);
    Draw({{6, 6, 10}, {6, 10, 10}});
    EXPECT_TRUE(IsSolid(1000, 7));
    EXPECT_EQ(Bodies(), 1);
}

TEST_F(Drawing, ARectangleOverTheEdgeOfASolidHangsOnAsASheet) {
    Cube();
    Rectangle({8, 2, 10}, {14, 6, 10});
    // The top is split in two and a 4 by 4 sheet sticks out: 6 + 1 + 1 faces and an area of 600 +
    // 16. Pulling the sheet by 3 adds 48 to the volume.
    EXPECT_EQ(Faces(), 8);
    EXPECT_NEAR(Measure().area, 616, 1e-9);
    ASSERT_GOOD(Pull({12, 4, 10}, -3));
    EXPECT_TRUE(IsSolid(1048));
}

TEST_F(Drawing, LoopsInsideEachOtherMakeAHoleInEitherOrder) {
    for (const bool innerFirst : {false, true}) {
        Reset();
        for (const double size : {innerFirst ? 1.0 : 5.0, innerFirst ? 5.0 : 1.0})
            Rectangle({-size, -size, 0}, {size, size, 0});
        EXPECT_EQ(Bodies(), 1);
        // The point lies between the loops: 10 * 10 - 2 * 2 = 96.
        EXPECT_DOUBLE_EQ(Measure(FaceAt({3, 3, 0})).area, 96);
    }
}

TEST_F(Drawing, NoFaceIsMadeInsideASolidOrInAnOpeningDrawnBeside) {
    Cube();
    // The loop cuts the four sides in two, giving 10 faces; an eleventh would be a wall inside the
    // solid.
    Rectangle({0, 0, 5}, {10, 10, 5});
    EXPECT_TRUE(IsSolid(1000, 10));
    Rectangle({4, 0, 1}, {6, 0, 3});
    ASSERT_GOOD(Pull({5, 0, 2}, -10));
    Rectangle({6, 0, 1}, {8, 0, 3});
    // The tunnel took 2 * 2 * 10 = 40 and left 14 faces. The new rectangle adds one and must not
    // close the opening whose edge it shares.
    EXPECT_TRUE(IsSolid(960, 15));
}

TEST_F(Drawing, DrawingOnOneSolidLeavesItsNeighbourAlone) {
    Cube();
    Box({2, 2, 10}, {5, 5, 12});
    Draw({{5, 0, 10}, {5, 10, 10}});
    EXPECT_EQ(Bodies(), 2);
    // Two boxes have 12 faces, and only the cube's top is split, although the line runs along the
    // foot of the upper box.
    EXPECT_EQ(Faces(), 13);
}

TEST_F(Drawing, AnOutlineAlongTwoSolidsThatTouchClosesAndPulls) {
    Cube();
    Box({10, 0, 0}, {16, 6, 4});
    // The fourth side of this 9 by 3 outline is made of edges of both solids, 5-10 and 10-14.
    // Pulled by 2 it adds 54.
    Draw({{5, 0, 0}, {5, -3, 0}, {14, -3, 0}, {14, 0, 0}});
    ASSERT_GOOD(Pull({8, -1, 0}, 2));
    EXPECT_TRUE(IsSolid(1000 + 144 + 54));
}

TEST_F(Drawing, AWireFrameBecomesASolidThatLooksOutward) {
    Rectangle({0, 0, 0}, {6, 6, 0});
    for (const Point3d& corner : {Point3d{0, 0, 0}, {6, 0, 0}, {6, 6, 0}, {0, 6, 0}})
        Draw({corner, {3, 3, 4}});
    // A base of 36 and a height of 4 give 36 * 4 / 3 = 48. The base, which looked up while alone,
    // must now look down.
    EXPECT_TRUE(IsSolid(48, 5));
    EXPECT_EQ(Root().DataOf<FaceData>(FaceAt({1, 2, 0})).plane.normal.z, -1);
}

TEST_F(Drawing, CurvesKeepTheirAttributeWhenCrossed) {
    Circle({0, 0, 0}, 5);
    Draw({{1, -9, 0}, {1, 9, 0}});
    EXPECT_EQ(Faces(), 2);
    // The line crosses two of the 24 sides between their ends, and both halves of each still
    // belong to the circle.
    EXPECT_EQ(Root().Get(All(nObjectType::Circle).at(0)).Owners().size(), 26);

    ObjectIDs arc, spline;
    ASSERT_GOOD(APIAddArc(kRoot, {20, 0, 0}, kUp, {22, 0, 0}, std::numbers::pi, 24, arc));
    Draw({{18, 0, 0}, {22, 0, 0}});
    EXPECT_EQ(arc.size(), 12);
    EXPECT_NEAR(Measure(FaceAt({20, 1, 0})).area, 2 * kUnitCircle, 1e-9);
    ASSERT_GOOD(APIAddSpline(kRoot, {{30, 0, 0}, {40, 0, 0}, {35, 8, 0}}, true, 6, spline));
    EXPECT_EQ(spline.size(), 18);
    ASSERT_GOOD(Pull({35, 3, 0}, 2));
    EXPECT_EQ(Root().Get(All(nObjectType::Extrusion).at(0)).Owners().size(), 18);
}

TEST_F(Drawing, AnOffsetLineIsAMitredFaceThatLeavesRoomsOpen) {
    ObjectIDs edges;
    const std::vector<Point3d> room{{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}};
    ASSERT_GOOD(APIAddOffsetLine(kRoot, room, true, kUp, 1, LineAlignment::Left, edges));
    EXPECT_EQ(Faces(), 1);
    // The room runs counter-clockwise, so left is inward: 100 - 8 * 8 = 36. The open line below
    // has three sides of 10 and a width of 2, hence 60.
    EXPECT_NEAR(Measure().area, 36, 1e-9);
    Reset();
    ASSERT_GOOD(APIAddOffsetLine(kRoot, room, false, kUp, 2, LineAlignment::Center, edges));
    EXPECT_NEAR(Measure().area, 60, 1e-9);
}

TEST_F(Drawing, DeletingEdgesMergesOrOpensAndRedrawingHeals) {
    Cube();
    ASSERT_GOOD(APIDeleteObjects(kRoot, Draw({{3, 0, 10}, {3, 10, 10}})));
    EXPECT_TRUE(IsSolid(1000, 6));
    EXPECT_EQ(Edges(), 12);
    ASSERT_GOOD(APIDeleteObject(kRoot, EdgeAt({5, 0, 10})));
    // The top and the front both used the edge and go with it; redrawing it brings both back.
    EXPECT_EQ(Faces(), 4);
    Draw({{0, 0, 10}, {10, 0, 10}});
    EXPECT_TRUE(IsSolid(1000, 6));
    ASSERT_GOOD(APIDeleteObject(kRoot, FaceAt({5, 5, 0})));
    // This edge is still there, held by the front face, yet drawing over it fills the missing
    // floor.
    Draw({{0, 0, 0}, {10, 0, 0}});
    EXPECT_TRUE(IsSolid(1000, 6));
    ASSERT_GOOD(APIDeleteObject(kRoot, VertexAt({0, 0, 0})));
    // Three faces and three edges meet at a corner of the cube, which leaves 3 of 6 and 9 of 12.
    EXPECT_EQ(Faces(), 3);
    EXPECT_EQ(Edges(), 9);
}

} // namespace Gryph
