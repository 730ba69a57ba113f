/*
 * Drives the modelling tools with simulated clicks, drags, typed values and commands, and checks
 * what they do to the model. Each row of the tables pairs a setUp that prepares a scene with a use
 * that works a tool, and a parameterised test calls both. The tests measure the model between the
 * two calls, start a MessageLog only then, and compare measurements, notifications and added undo
 * states afterwards. A Case must return to its measured start when undone, while a Refusal must
 * change nothing. A last test follows undo and redo in and out of a group.
 */
#include "testing/ToolFixture.h"

#include "core/clipboard/Clipboard.h"
#include "core/groupedit/GroupEdit.h"
#include "core/tools/ToolUI.h"
#include "core/undo/UndoManagement.h"
#include "gryph/Groups.h"
#include "gryph/Validity.h"
#include "gryph/model/Model.h"
#include "gryph/operations/Operations.h"

#include <numbers>

using namespace Velmo;
using namespace User;
using Gryph::Interval3d;
using Gryph::nObjectType;
using Gryph::ObjectID;
using Gryph::ObjectIDs;

namespace {

constexpr double kPi = std::numbers::pi;
// This point and the next two lie on the top, front and right faces of the box from the origin to
// (10, 10, 10) that the cases expect of AddBox(). Each is 3 away from the nearest edges and off
// the face's centre, so a click there means the face itself.
constexpr Point3d kOnTop{3, 7, 10};
constexpr Point3d kOnFront{3, 0, 7};
constexpr Point3d kOnRight{10, 3, 7};

/// The area of a circle as it is faceted by default.
double CircleArea(double radius) {
    // The circle is a regular polygon of 24 triangles, each r * r * sin(15°) / 2. Radius 6 gives
    // about 111.8, where a true circle has 113.1, a gap far wider than the tolerance of the
    // checks.
    const int sides = 24;
    return sides * radius * radius * std::sin(2 * kPi / sides) / 2;
}

// Goes straight to the modelling API instead of through a drawing tool, and into the history of
// the current edit context, so the lines land in a group if one is being edited. A failure is
// recorded but does not stop the test. The returned edges can be handed to Select().
ObjectIDs AddLines(const std::vector<Point3d>& points, bool closed) {
    ObjectIDs edges;
    EXPECT_TRUE(Gryph::APIAddPolyline(EditContext::Current().history, points, closed, edges));
    return edges;
}

// The closed loop also yields a face, which cases drag without drawing it first: pulling the
// square up by 12 gives a volume of 100 * 12 = 1200.
void AddSquare(double z) {
    AddLines({{0, 0, z}, {10, 0, z}, {10, 10, z}, {0, 10, z}}, true);
}

// Options go by their position in the active tool's list, so the tool must be started first, and
// at() throws if there is no such position. The std::any keeps the exact type of the argument: 4
// arrives as an int and 2.0 as a double. An empty string from SetValue() means the value was
// accepted.
void SetOption(size_t index, std::any value) {
    EXPECT_EQ(Tools::GetActiveToolOptions().at(index)->SetValue(value), "");
}

/// Drags a window on the view just round these points, from its top left to its bottom right.
void WindowAround(const std::vector<Point3d>& points) {
    constexpr double kMargin = 0.01;
    // The corners start inside out, so that the first point sets both of them. Points at 0.4 and
    // 0.6 across the view end as a window from 0.39 to 0.61.
    Gryph::Point2d low{1, 1}, high{0, 0};
    for (const Point3d& point : points) {
        const Gryph::Point2d at = Cameras::WorldToScreen(point);
        low = {std::min(low.x, at.x - kMargin), std::min(low.y, at.y - kMargin)};
        high = {std::max(high.x, at.x + kMargin), std::max(high.y, at.y + kMargin)};
    }
    // The pointer goes to the first corner before the button is pressed, and to the second with
    // the button held, so the press and release form a drag and not two clicks in different
    // places.
    Events::MouseMove(low, {}, {});
    Events::MouseDown(low, MouseButton::Left, {});
    Events::MouseMove(high, MouseButton::Left, {});
    Events::MouseUp(high, MouseButton::Left, {});
}

// What is there before a tool is used.
void Nothing() {}
// AddBox() returns what it made, so it cannot serve as a void function pointer itself; this
// wrapper can.
void Box() {
    AddBox();
}
void SelectedBox() {
    Select({AddBox()});
}
void SelectedTop() {
    AddBox();
    Click(kOnTop);
    // Keeps this click apart from the next one. Cases go on to click the same point to start a
    // drag, whereas two clicks there in a row are the refusal case DoubleClickOnASelectedFace.
    Wait();
}
// The boxes share the slab from x = 5 to 10, with a volume of 500. Joined they measure 1000 + 1000
// - 500 = 1500, and the first cut by the second leaves 500.
void OverlappingBoxes() {
    AddBox();
    AddBox({5, 0, 0}, {15, 10, 10});
}
void Square() {
    AddSquare(0);
}

/// An empty group being edited, turned a quarter about Z, moved, and scaled by these factors.
template <int kX, int kY, int kZ>
void InsideGroup() {
    // The rightmost factor acts first: scale, then turn, then move. With factors 2, 1, 1 the local
    // point (5, 0, 0) becomes (10, 0, 0), then (0, 10, 0), then (7, 13, 0). A negative factor
    // mirrors the group, which turns the sense of rotation round. The cases give clicks, typed
    // lengths and expected bounds in world units, so a tool that works in the group's own units by
    // mistake shows up.
    const auto placement = Gryph::Transf3d::translation({7, 3, 0}) * Gryph::Transf3d::rotation({}, kPi / 2) *
                           Gryph::Transf3d::scaling({}, Gryph::Vector3d{kX, kY, kZ});
    ObjectID group{};
    ObjectIDs instances;
    // The instances are needed on the next line, so a failure has to stop here. ASSERT_TRUE only
    // returns from this function, though; the test that called it carries on with the failure
    // recorded.
    ASSERT_TRUE(Gryph::APICreateGroup(Model::GetHistoryID(), {}, group, {placement}, Gryph::INVALID_ID, &instances));
    ASSERT_TRUE(GroupEdit::SetInContextEditingPath(EditContext::Current().PathsOf(instances).front()));
}

/// What the whole sketch measures afterwards; what is left out is not checked.
struct Outcome {
    // An edge shared by faces counts once. The closed triangle gives 20 + 15 + 25 = 60, and a line
    // across the top of the box gives 12 * 10 + 10 = 130.
    std::optional<double> length = {};
    // The faces of solids count as well: the box has 600, and 400 once two of its sides are
    // deleted.
    std::optional<double> area = {};
    std::optional<double> volume = {};
    // In world coordinates, also when the shape was drawn inside a turned and scaled group.
    std::optional<Interval3d> bounds = {};
    // Counts faces in the root of the current model. A box turned into a mesh has none, and gets
    // its 6 back when converted again.
    std::optional<size_t> faces = {};
    // Unlike the fields above, this is checked in every case. A polyline adds a step for each
    // segment, so the closed triangle takes 3.
    int undoSteps = 1;
};

// One row of the tables below. The lambdas capture nothing, which lets them convert to plain
// function pointers. Both functions are called without a null check, so a case that starts from an
// empty model passes Nothing.
struct Case {
    // Becomes the last part of the test's name, so it must be unique within its table and hold
    // only letters, digits and underscores.
    const char* name;
    void (*setUp)();
    void (*use)();
    Outcome outcome;

    // PrintToStringParamName() prints the parameter to name the test, and finds this function
    // through the argument's type.
    friend void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }
};

// clang-format off
const Case kDrawing[] = {
    {"LineClosesIntoAFace", Nothing, [] { Do(kDrawPolyline); Clicks({{5, 5, 0}, {25, 5, 0}, {25, 20, 0}, {5, 5, 0}}); },
     {.length = 60, .area = 150, .undoSteps = 3}},
    {"LineByDragAndTypedUpwards", Nothing,
     [] { Do(kDrawPolyline); Drag({5, 5, 0}, {15, 5, 0}); Hover({15, 5.1, 8}); Type("12'6\""); },
     {.bounds = {{{5, 5, 0}, {15, 5, 12.5}}}, .undoSteps = 2}},
    {"LineSplitsAFaceBetweenMidpoints", Box, [] { Do(kDrawPolyline); Clicks({{5.2, 0, 10}, {4.8, 10, 10}}); },
     {.length = 130, .volume = 1000, .faces = 7}},
    {"RectangleByClicks", Nothing, [] { Do(kDrawRectangle); Clicks({{5, 5, 0}, {25, 15, 0}}); }, {.area = 200}},
    {"RectangleByDrag", Nothing, [] { Do(kDrawRectangle); Drag({25, 15, 0}, {5, 5, 0}); }, {.area = 200}},
    {"RectangleTypedFollowsThePointer", Nothing,
     [] { Do(kDrawRectangle); Click({5, 5, 0}); Hover({2, 9, 0}); Type("10'"); Type("3.048m"); },
     {.bounds = {{{-5, 5, 0}, {5, 15, 0}}}}},
    {"RectangleFromACornerFollowsTheWall", Box, [] { Do(kDrawRectangle); Clicks({{10, 0, 10}, {10, 3, 3}}); },
     {.length = 130, .faces = 7}},
    {"RectangleInAnElevation", [] { Do(kViewProjectionYPos); Do(kCameraOrthographic); },
     [] { Do(kDrawRectangle); Clicks({{5, 0, 5}, {25, 0, 15}}); }, {.bounds = {{{5, 0, 5}, {25, 0, 15}}}}},
    {"RectangleInAStretchedMirroredGroup", InsideGroup<2, -3, 1>, [] { Do(kDrawRectangle); Clicks({{12, 8, 0}, {25, 15, 0}}); },
     {.bounds = {{{12, 8, 0}, {25, 15, 0}}}}},
    {"Circle", Nothing, [] { Do(kDrawCircle); Click({10, 10, 0}); Hover({14, 13, 0}); Type("6"); },
     {.area = CircleArea(6), .bounds = {{{4, 4, 0}, {16, 16, 0}}}}},
    {"CircleInAStretchedGroup", InsideGroup<2, 3, 1>, [] { Do(kDrawCircle); Click({20, 20, 0}); Type("6"); },
     {.bounds = {{{14, 14, 0}, {26, 26, 0}}}}},
    {"PolygonToItsSides", Nothing,
     [] { Do(kDrawPolygon); SetOption(0, 4); SetOption(1, 1); Drag({10, 10, 0}, {15, 10, 0}); },
     {.area = 100, .bounds = {{{5, 5, 0}, {15, 15, 0}}}}},
    {"ArcByThreePoints", Nothing, [] { Do(kDrawArc); Clicks({{5, 10, 0}, {15, 10, 0}}); Hover({9, 13, 0}); Type("5"); },
     {.bounds = {{{5, 10, 0}, {15, 15, 0}}}}},
    {"ArcByCenterKeepsTheWayRound", Nothing,
     [] { Do(kDrawArcCenterRadius); Clicks({{10, 10, 0}, {16, 10, 0}}); Hover({10, 4, 0}); Hover({4, 10, 0}); Click({10, 16, 0}); },
     {.length = 18 * 12 * std::sin(kPi / 24)}},
    {"ArcInAMirroredGroup", InsideGroup<2, -2, 2>,
     [] { Do(kDrawArcCenterRadius); Clicks({{20, 20, 0}, {26, 20, 0}}); Hover({23, 25, 0}); Type("90°"); },
     {.bounds = {{{20, 20, 0}, {26, 26, 0}}}}},
    {"SplineClosed", Nothing, [] { Do(kDrawSpline); Clicks({{5, 5, 0}, {20, 5, 0}, {20, 20, 0}, {5, 20, 0}, {5, 5, 0}}); },
     {.faces = 1}},
    {"SplineEndsOnADoubleClick", Nothing, [] { Do(kDrawSpline); Clicks({{5, 5, 0}, {12, 5, 0}, {20, 5, 0}, {20, 5, 0}}); },
     {.length = 15}},
    {"OffsetLine", Nothing,
     [] { Do(kDrawOffsetLine); SetOption(0, 2.0); SetOption(1, 1); Clicks({{5, 5, 0}, {25, 5, 0}, {25, 15, 0}}); Enter(); },
     {.area = 56, .bounds = {{{5, 5, 0}, {25, 15, 0}}}}},
};

// Expected volumes follow from the box's 1000. A typed 4 on the top adds 4 * 100, the cube on the
// wall adds 2 * 2 * 2, and the roof adds 10 * 10 * 5 / 2 = 250. The shell loses an inside of 8 * 8
// * 9, being open at the top. The fillet loses, along 10 of edge, a 2 by 2 square less a quarter
// circle. A few clicks are slightly off on purpose: a drag to 17.2 must snap to the corner at 17,
// giving 1700 + 425.
const Case kSolids[] = {
    {"Cube", Nothing, [] { Do(kPrimitiveCube); Click({5, 5, 0}); }, {.volume = 1000, .bounds = {{{5, 5, 0}, {15, 15, 10}}}}},
    {"CubeSizedOnAWall", Box, [] { Do(kPrimitiveCube); Hover(kOnFront); Type("2"); Click(kOnFront); },
     {.volume = 1008, .bounds = {{{0, -2, 0}, {10, 10, 10}}}}},
    {"CubeAlongAStretchedGroupsAxes", InsideGroup<2, -3, 4>, [] { Do(kPrimitiveCube); Click({15, 15, 0}); },
     {.volume = 1000, .bounds = {{{5, 15, 0}, {15, 25, 10}}}}},
    {"Pyramid", Nothing, [] { Do(kPrimitivePyramid); SetOption(2, 30.0); Click({5, 5, 0}); }, {.volume = 1000}},
    {"RoofOnACorner", Box, [] { Do(kPrimitivePrism); Click({0.1, 0, 9.9}); }, {.volume = 1250, .bounds = {{{0, 0, 0}, {10, 10, 15}}}}},
    {"Cylinder", Nothing, [] { Do(kPrimitiveCylinder); Drag({20, 20, 0}, {8, 8, 0}); },
     {.volume = CircleArea(5) * 10, .bounds = {{{3, 3, 0}, {13, 13, 10}}}}},
    {"Dome", Nothing, [] { Do(kPrimitiveDome); Click({8, 8, 0}); }, {.bounds = {{{3, 3, 0}, {13, 13, 5}}}}},
    {"DragAFreeFace", Square, [] { Drag({3, 7, 0}, {3, 7, 12}); }, {.volume = 1200}},
    {"DragAFaceByClicks", SelectedTop, [] { Click(kOnTop); Click({3, 7, 16}); }, {.volume = 1600}},
    {"DragAFaceInwardsTyped", SelectedTop, [] { Click(kOnTop); Hover({3, 7, 7}); Type("4"); }, {.volume = 600}},
    {"TypeAfterAClickThatSelectsAFace", Box, [] { Click(kOnTop); Type("4"); }, {.volume = 1400}},
    {"TypeAfterAPressThatMovesTooLittleToDrag", Box, [] { Drag(kOnTop, {3.1, 7.1, 10}); Type("4"); }, {.volume = 1400}},
    {"TypeForTheFaceClickedAndNotTheOneHovered", Box, [] { Click(kOnTop); Hover(kOnFront); Type("-4"); }, {.volume = 600}},
    {"TypeAfterAWindowRoundTheTop", Box, [] { WindowAround({{0, 0, 10}, {10, 0, 10}, {10, 10, 10}, {0, 10, 10}}); Type("4"); },
     {.volume = 1400}},
    {"DragAFaceLevelWithACorner", [] { AddBox(); AddBox({20, 0, 0}, {25, 5, 17}); }, [] { Drag(kOnTop, {20, 0, 17.2}); },
     {.volume = 1700 + 425}},
    {"DragAFaceInAStretchedGroup", [] { InsideGroup<1, 1, 4>(); AddBox({0, 0, 0}, {10, 10, 1}); },
     [] { Tools::StartTool(ToolType::DragFace); Click({4, 6, 4}); Type("6"); }, {.volume = 1000}},
    {"PushACircleThrough", Box,
     [] { Do(kDrawCircle); Click({5, 0, 5}); Type("3"); Escape(); Drag({4, 0, 6}, {4, 25, 6}); },
     {.volume = 1000 - CircleArea(3) * 10, .undoSteps = 2}},
    {"Join", OverlappingBoxes, [] { Do(kToolsBoolJoin); Clicks({{2, 0, 7}, {13, 0, 7}}); Enter(); }, {.volume = 1500, .faces = 6}},
    {"JoinTheSelection", OverlappingBoxes, [] { Do(kEditSelectAll); Do(kToolsBoolJoinContextMenu); }, {.volume = 1500}},
    {"CutAfterGoingBack", OverlappingBoxes,
     [] { Do(kToolsBoolCut); Click({13, 0, 7}); Press('N'); Press('B'); Clicks({{13, 0, 7}, {2, 0, 7}}); Press('N'); Click({13, 0, 7}); Enter(); },
     {.volume = 500, .bounds = {{{0, 0, 0}, {5, 10, 10}}}}},
    {"CutTwoWithOne", [] { Select({AddBox(), AddBox({15, 0, 0}, {25, 10, 10})}); AddBox({5, -2, 5}, {20, 12, 14}); },
     [] { Do(kToolsBoolCutContextMenu); Click({12, 3, 14}); Enter(); }, {.volume = 1500}},
    {"Sweep", [] { Square(); AddLines({{20, 5, 0}, {20, 5, 15}}, false); },
     [] { Do(kToolsSweep); Click({3, 7, 0}); Press('N'); Click({20, 5, 7}); Enter(); }, {.volume = 1500}},
    {"Loft", [] { AddSquare(0); AddSquare(20); }, [] { Do(kToolsLoftEdges); Clicks({{3, 7, 0}, {3, 7, 20}}); Enter(); },
     {.bounds = {{{0, 0, 0}, {10, 10, 20}}}, .faces = 8}},
    {"DeleteAndCover", SelectedTop, [] { Do(kEditDelete); Do(kToolsCover); Click({5, 0, 10}); Enter(); },
     {.volume = 1000, .undoSteps = 2}},
    {"OffsetSolid", Box, [] { ToolUI::OffsetBody(-1); Click(kOnTop); Enter(); }, {.volume = 512}},
    {"ShellOpenAtTheTop", SelectedTop, [] { ToolUI::ShellBodyOrFaces(-1); }, {.volume = 1000 - 8 * 8 * 9}},
    {"Fillet", Box, [] { Click({10, 0, 5}); ToolUI::BlendFacesOrEdges(2); }, {.volume = 1000 - 10 * (4 - CircleArea(2) / 4)}},
};

// Most numbers here can be worked out from the clicks. Scaling from 10 to 15 gives 1.5 cubed *
// 1000 = 3375. Three copies over a total of 60 stand 20 apart, the last ending at 70. Over a full
// circle the step is 360 / 4 = 90, since a third copy at 360 would land on the original.
// Offsetting the top inwards by 2 adds a 6 by 6 square, so 120 + 24 = 144. Pasting puts the lowest
// corner of the copies at the pointer.
const Case kChanging[] = {
    {"MoveAsksForObjects", Box,
     [] { Do(kToolsTranslation); Drag({-10, -10, 0}, {15, 25, 15}); Enter(); Click({10, 0, 0}); Hover({20, 0.2, 0}); Type("5"); },
     {.bounds = {{{5, 0, 0}, {15, 10, 10}}}}},
    {"DraggingASolidSlidesItLevel", SelectedBox, [] { Drag(kOnTop, {18, 14, 10}); }, {.bounds = {{{15, 7, 0}, {25, 17, 10}}}}},
    {"DraggingAnEdgeLiftsARoof", Box, [] { Click({3, 0, 10}); Wait(); Drag({3, 0, 10}, {3, 0, 24}); }, {.volume = 1700}},
    {"MoveInAStretchedGroup", [] { InsideGroup<2, 1, 1>(); Select({AddBox({0, 0, 0}, {5, 5, 5})}); },
     [] { Do(kToolsTranslation); Clicks({{7, 3, 0}, {20, 20, 0}}); }, {.bounds = {{{15, 20, 0}, {20, 30, 5}}}}},
    {"RotateAboutACorner", SelectedBox, [] { Do(kToolsRotate); Clicks({{10, 0, 0}, {20, 0, 0}}); Click({10.2, -12, 0}); },
     {.bounds = {{{10, 0, 0}, {20, 10, 10}}}}},
    {"RotateTyped", SelectedBox, [] { Do(kToolsRotate); Click({0, 0, 0}); Type("90"); }, {.bounds = {{{-10, 0, 0}, {0, 10, 10}}}}},
    {"Scale", SelectedBox, [] { Do(kToolsScale); Clicks({{0, 0, 0}, {10, 0, 0}, {15, 0, 0}}); }, {.volume = 3375}},
    {"NonUniformScale", SelectedBox, [] { Do(kToolsNonUniformScale); Clicks({{10, 0, 0}, {10, 0, 10}}); Type("2.5"); },
     {.bounds = {{{0, 0, 0}, {10, 10, 25}}}}},
    {"Mirror", SelectedBox, [] { Do(kToolsMirror); Clicks({{15, -5, 0}, {15, 8, 0}}); },
     {.volume = 1000, .bounds = {{{20, 0, 0}, {30, 10, 10}}}}},
    {"ArrayByTotal", SelectedBox, [] { ToolUI::CopyArray(3, true, true, false); Click({10, 0, 0}); Hover({20, 0, 0}); Type("60"); },
     {.volume = 4000, .bounds = {{{0, 0, 0}, {70, 10, 10}}}, .faces = 0}},
    {"ArrayByStepTouching", SelectedBox, [] { ToolUI::CopyArray(2, false, false, false); Clicks({{0, 0, 0}, {10, 0, 0}}); },
     {.volume = 3000, .bounds = {{{0, 0, 0}, {30, 10, 10}}}, .faces = 18}},
    {"ArrayRoundAFullCircle", [] { Select({AddBox({5, 5, 0}, {15, 15, 10})}); },
     [] { ToolUI::CopyArray(3, true, false, true); Click({0, 0, 0}); Type("360"); },
     {.volume = 4000, .bounds = {{{-15, -15, 0}, {15, 15, 10}}}}},
    {"TiltFace", SelectedTop, [] { Do(kToolsTaperFace); Click({4, 1, 10}); Type("45"); }, {.volume = 1500}},
    {"OffsetFaceInwards", SelectedTop, [] { Do(kToolsOffsetFace); Click({3, 2, 10}); }, {.length = 144, .faces = 7}},
    {"OffsetFaceOutwardsTyped", Square, [] { Click({3, 7, 0}); Do(kToolsOffsetFace); Hover({14, 4, 0}); Type("2"); }, {.area = 196}},
    {"OffsetEdges", [] { Select(AddLines({{5, 5, 0}, {15, 5, 0}, {15, 15, 0}}, false)); },
     [] { Do(kToolsOffsetEdges); Click({18, 8, 0}); }, {.length = 46, .bounds = {{{5, 2, 0}, {18, 15, 0}}}}},
    {"ExtrudeEdges", [] { Select(AddLines({{5, 5, 0}, {15, 5, 0}, {15, 15, 0}}, false)); },
     [] { Do(kToolsExtrudeEdges); Drag({15, 5, 0}, {15, 5, 8}); }, {.area = 160}},
    {"Merge", [] { Square(); AddLines({{5, 0, 0}, {5, 10, 0}}, false); }, [] { Click({5, 5, 0}); Do(kToolsMerge); },
     {.area = 100, .faces = 1}},
    {"FlattenFaces", [] { Square(); AddLines({{10, 0, 0}, {20, 0, 2}, {20, 10, 2}, {10, 10, 0}}, false); },
     [] { Do(kEditSelectAll); Do(kFlattenFaces); Do(kToolsMerge); }, {.faces = 1, .undoSteps = 2}},
    {"ReverseThenPull", Square, [] { Click({3, 7, 0}); Do(kToolsReverseFaces); Drag({7, 3, 0}, {7, 3, 12}); },
     {.volume = 1200, .bounds = {{{0, 0, 0}, {10, 10, 12}}}, .undoSteps = 2}},
    {"SmoothFacesGoTogether", Box, [] { Click({10, 0, 5}); Do(kToolsSmoothEdges); Click(kOnFront); Do(kEditDelete); },
     {.area = 400, .undoSteps = 2}},
    {"FacetedFacesGoAlone", [] { Box(); Click({10, 0, 5}); Do(kToolsSmoothEdges); },
     [] { Click(kOnFront); Do(kToolsUnSmoothEdges); Click(kOnRight); Do(kEditDelete); }, {.area = 500, .undoSteps = 2}},
    {"EditCircle", [] { Do(kDrawCircle); Click({10, 10, 0}); Type("6"); Escape(); },
     [] { Click({16, 10, 0}); Do(kEditCircle); Click({10, 18, 0}); }, {.area = CircleArea(8)}},
    {"EditTwoCirclesAtOnce", [] { Do(kDrawCircle); Click({10, 10, 0}); Type("6"); Click({30, 10, 0}); Type("3"); Escape(); },
     [] { Click({16, 10, 0}); Click({33, 10, 0}, KeyboardModifier::Shift); Do(kEditCircle); Hover({10, 18, 0}); Type("8"); },
     {.area = 2 * CircleArea(8), .bounds = {{{2, 2, 0}, {38, 18, 0}}}}},
    {"EditSpline", [] { Do(kDrawSpline); Clicks({{5, 5, 0}, {12, 12, 0}, {25, 5, 0}}); Enter(); Escape(); },
     [] { Click({12, 12, 0}); Do(kEditSpline); Wait(); Drag({12, 12, 0}, {12, 5, 0}); }, {.length = 20}},
    {"ToMeshes", SelectedBox, [] { Do(kConvertToMeshes); }, {.volume = 1000, .faces = 0}},
    {"ToMeshesAndBack", SelectedBox, [] { Do(kConvertToMeshes); Do(kConvertMeshes); }, {.volume = 1000, .faces = 6, .undoSteps = 2}},
    {"DrawAlongNewAxes", Nothing,
     [] { Do(kSetAxes); Clicks({{10, 10, 0}, {18, 16, 0}, {14, 25, 0}}); Do(kDrawRectangle); Click({10, 10, 0}); Type("10"); Type("5"); },
     {.bounds = {{{7, 10, 0}, {18, 20, 0}}}, .undoSteps = 2}},
    {"PasteFollowsThePointer", SelectedBox,
     [] { std::string text; Clipboard::GetJSONStringForClipboard(text); Clipboard::SetJSONStringFromClipboard(text); Edit::Paste(); Click({20, 5, 0}); },
     {.volume = 2000, .bounds = {{{0, 0, 0}, {30, 15, 10}}}}},
    // More boxes than the ghost draws, the lowest last: the pointer still takes the corner of all of them.
    {"PasteOfManyFollowsThePointer",
     [] { for (int i = 0; i < 1200; ++i) AddBox({2.0 * i, 0, 0}, {2.0 * i + 1, 1, 1}); AddBox({-10, -10, 0}, {-9, -9, 1}); Do(kEditSelectAll); },
     [] { std::string text; Clipboard::GetJSONStringForClipboard(text); Clipboard::SetJSONStringFromClipboard(text); Edit::Paste(); Click({20, 5, 0}); },
     {.volume = 2 * 1201, .bounds = {{{-10, -10, 0}, {2429, 16, 1}}}}},
};
// clang-format on

class ModellingTest : public ToolFixture, public testing::WithParamInterface<Case> {};

// Runs one row of the three Case tables: prepare, measure, use the tool, check the result, then
// undo it all and measure again.
TEST_P(ModellingTest, GivesTheMeasuredResultAndIsUndone) {
    const auto& [name, setUp, use, outcome] = GetParam();
    setUp();
    const json before = Measure();
    // Must come after setUp(), whose own undo states would otherwise be counted as the tool's.
    const MessageLog log;

    use();

    EXPECT_EQ(notifications, std::vector<std::string>());
    const Gryph::Measurement after = Measure();
    // An expectation that is left out falls back to the measured value, which is then compared
    // with itself and passes. The same goes for the bounds and the face count below.
    EXPECT_NEAR(after.length, outcome.length.value_or(after.length), 1e-3);
    EXPECT_NEAR(after.area, outcome.area.value_or(after.area), 1e-3);
    EXPECT_NEAR(after.volume, outcome.volume.value_or(after.volume), 1e-3);
    EXPECT_TRUE(IsNear(Bounds(), outcome.bounds.value_or(Bounds())));
    const size_t faces = Gryph::CurrentModel().Root().AllOfType(nObjectType::Face).size();
    EXPECT_EQ(faces, outcome.faces.value_or(faces));
    std::vector<Gryph::Result> problems;
    // A model can measure right and still be badly built, so its history is checked for validity
    // too.
    EXPECT_TRUE(Gryph::APICheckHistoryValidityReadOnly(Model::GetHistoryID(), problems));
    // The text after << is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(problems.empty()) << problems.front().GetErrorString();

    // Has to stop the test on a mismatch, because the loop below undoes just this many steps. With
    // a wrong count it would stop short, or go on into what setUp() made.
    ASSERT_EQ(log.Count(kUndoManagerStateAdded), outcome.undoSteps);
    for (int step = 0; step < outcome.undoSteps; ++step)
        Do(kEditUndo);
    // Compared as JSON without a tolerance: undo has to bring back the very same measurements, not
    // merely close ones. The state meant is the one after setUp(), so EditCircle must return to
    // its circle of radius 6.
    EXPECT_EQ(json(Measure()), before);
}

// The tests are named by prefix, suite, test and row, as in
// Drawing/ModellingTest.GivesTheMeasuredResultAndIsUndone/Circle. The tables are filled at
// start-up, some values by calling CircleArea(), so they have to be defined above these lines.
INSTANTIATE_TEST_SUITE_P(Drawing, ModellingTest, testing::ValuesIn(kDrawing), testing::PrintToStringParamName());
INSTANTIATE_TEST_SUITE_P(Solids, ModellingTest, testing::ValuesIn(kSolids), testing::PrintToStringParamName());
INSTANTIATE_TEST_SUITE_P(Changing, ModellingTest, testing::ValuesIn(kChanging), testing::PrintToStringParamName());

// A use of a tool that must leave the model as it was, because the input is impossible, the user
// backs out, or there is nothing fitting to work on.
struct Refusal {
    const char* name;
    void (*setUp)();
    void (*use)();
    // The exact number of notifications expected. It is 1 where the tool turns the request down,
    // such as a rectangle whose two corners share the same y, and 0 where the user cancels with
    // Escape or types something unreadable, which Type() reports by returning false.
    size_t messages;

    friend void PrintTo(const Refusal& refusal, std::ostream* out) { *out << refusal.name; }
};

// clang-format off
const Refusal kRefusals[] = {
    {"FlatRectangle", Nothing, [] { Do(kDrawRectangle); Clicks({{5, 5, 0}, {15, 5, 0}}); }, 1},
    {"CircleWithoutRadius", Nothing, [] { Do(kDrawCircle); Click({5, 5, 0}); Type("0"); }, 1},
    {"StraightArc", Nothing, [] { Do(kDrawArc); Clicks({{5, 5, 0}, {15, 5, 0}, {25, 5, 0}}); }, 1},
    {"UnreadableDimension", Nothing, [] { Do(kDrawPolyline); Click({5, 5, 0}); EXPECT_FALSE(Type("far")); }, 0},
    {"Escape", Nothing, [] { Do(kDrawRectangle); Click({5, 5, 0}); Escape(); Click({15, 15, 0}); }, 0},
    {"ScaleToNothing", SelectedBox, [] { Do(kToolsScale); Click({0, 0, 0}); Type("0"); }, 1},
    {"ArrayWithATypedStepOfZero", SelectedBox, [] { ToolUI::CopyArray(2, false, false, false); Click({0, 0, 0}); Hover({10, 0, 0}); Type("0"); }, 1},
    {"FilletTooLarge", SelectedBox, [] { ToolUI::BlendFacesOrEdges(20); }, 1},
    {"CutOfDistantSolids", [] { SelectedBox(); AddBox({20, 0, 0}, {25, 5, 5}); }, [] { Do(kToolsBoolCut); Click({22, 0, 2}); Enter(); }, 1},
    {"CancelledCut", OverlappingBoxes,
     [] { Do(kToolsBoolCut); Click({2, 0, 7}); Press('N'); Click({13, 0, 7}); Escape(); Escape(); Enter(); }, 0},
    {"OffsetOfBranchingEdges", SelectedBox, [] { Do(kToolsOffsetEdges); }, 1},
    {"EditCircleOfAStraightEdge", SelectedBox, [] { Do(kEditCircle); }, 1},
    {"UngroupModelWithoutGroups", Box, [] { Do(kGroupFlatten); }, 1},
    {"DoubleClickOnASelectedFace", SelectedTop, [] { Clicks({kOnTop, kOnTop, {3, 7, 16}}); }, 0},
};
// clang-format on

class RefusalTest : public ToolFixture, public testing::WithParamInterface<Refusal> {};

// Nothing is undone here, since no step may have been added in the first place.
TEST_P(RefusalTest, ChangesNothing) {
    GetParam().setUp();
    const json before = Measure();
    const MessageLog log;
    GetParam().use();
    EXPECT_EQ(notifications.size(), GetParam().messages);
    EXPECT_EQ(json(Measure()), before);
    // Equal measurements are not enough: a tool could add an undo step that changes nothing, and
    // the user's next undo would then seem to do nothing.
    EXPECT_EQ(log.Count(kUndoManagerStateAdded), 0);
}

INSTANTIATE_TEST_SUITE_P(Tools, RefusalTest, testing::ValuesIn(kRefusals), testing::PrintToStringParamName());

using GroupUndoTest = ToolFixture;

// The group being edited has an undo history of its own, apart from the one that holds the
// grouping. The face drag is undone inside the group, then the grouping itself is undone and
// redone outside it, and the drag must still be there to redo.
TEST_F(GroupUndoTest, AFaceDragUndoneInAGroupCanBeRedoneAfterTheGroupIsUndoneAndRedone) {
    Select({AddBox()});
    Do(kGroupGroup);
    Do(kGroupEditInContext);
    ASSERT_TRUE(GroupEdit::IsEditingInContext());
    // Taken while the group is open, because it is needed after editing has ended.
    const Gryph::HistoryID group = GroupEdit::GetEditingHistoryID();
    Tools::StartTool(ToolType::DragFace);
    Click(kOnTop);
    Type("4");
    ASSERT_NEAR(Measure().volume, 1400, 1e-3);
    // Takes back the drag within the group, from 1400 to 1000, and leaves it waiting to be redone.
    Do(kEditUndo);
    GroupEdit::EndEditInContext();
    ASSERT_NEAR(Measure().volume, 1000, 1e-3);

    // Editing has ended, so this undo takes back the grouping and the redo after it restores the
    // group.
    Do(kEditUndo);
    Do(kEditRedo);
    EXPECT_TRUE(UndoManagement::CanRedo(group));
    // Called from outside the group, yet it has to reach the drag inside: the top rises by 4 again
    // and the volume returns to 1000 + 4 * 100.
    Do(kEditRedo);
    EXPECT_NEAR(Measure().volume, 1400, 1e-3);
}

} // namespace
