/*
 * Works the program as a user does, with commands, clicks, drags, keys and typed text, and checks
 * what comes of it: snaps, previews, selection, camera, group names, measured sizes and
 * notifications. The fixture listens for input points and keeps the latest in one field, which the
 * snapping checks read right after moving the pointer. The steps of a test build on one another,
 * since a command acts on the selection, the active tool and the camera that earlier steps left.
 * Expected numbers follow from a default box that fills 0 to 10 feet along x, y and z.
 */
#include "testing/ToolFixture.h"

#include "core/app/DebugMode.h"
#include "core/app/Settings.h"
#include "core/axes/Axes.h"
#include "core/clipboard/Clipboard.h"
#include "core/commands/ShortcutSettings.h"
#include "core/document/Model.h"
#include "core/files/Files.h"
#include "core/graphics/Conversions.h"
#include "core/groupedit/GroupEdit.h"
#include "core/layers/Layers.h"
#include "core/scripting/MethodSets.h"
#include "core/sections/SectionPlanes.h"
#include "core/selection/Selection.h"
#include "core/tools/ContextMenu.h"
#include "core/tools/ToolManager.h"
#include "core/tools/ToolUI.h"
#include "core/undo/UndoManagement.h"
#include "core/undo/UndoStep.h"
#include "gryph/Groups.h"
#include "gryph/Objects.h"
#include "gryph/model/History.h"
#include "gryph/model/Model.h"
#include "gryph/model/Placements.h"
#include "gryph/operations/Operations.h"
#include "gryph/topology/Topology.h"

#include <gmock/gmock.h>

#include <numbers>

using namespace Velmo;
using namespace User;
using namespace std::string_literals;
using Gryph::nObjectType;
using Gryph::ObjectID;
using Gryph::SnapKind;

namespace {

// Inside the top face of the default box, 3 feet from its nearest edges and off its centre, so
// that a pointer there meets the face and not a vertex, edge, midpoint or centre.
constexpr Point3d kOnTop{3, 7, 10};

using Types = std::vector<nObjectType>;

// Keeps the order in which the selection lists its objects, so a comparison with an expected list
// checks order and number as well as types.
Types SelectedTypes() {
    const EditContext context = EditContext::Current();
    Types types;
    for (const ObjectID object : context.GetSelected())
        types.push_back(context.TypeOf(object));
    return types;
}

std::string Prompt() {
    return ToolManager::Instance().GetActiveTool().GetPrompt();
}

class InteractionTest : public ToolFixture {
protected:
    InteractionTest() {
        // A message without a point leaves the previous snap in place, so a test should read the
        // field straight after a hover that yields one. The cast to a reference throws if the
        // point is of another class.
        listener.On(kInputPointChanged, [this](const std::shared_ptr<Gryph::IInputPoint>& point) {
            if (point)
                snapped = dynamic_cast<const Gryph::InputPoint&>(*point);
        });
    }

    // Moves the pointer first, then compares the snap that the move reported. Modifiers are held
    // during that move.
    testing::AssertionResult SnapsTo(const Point3d& pointer, SnapKind kind, const Point3d& expected,
                                     KeyboardModifier modifiers = {}) {
        Hover(pointer, modifiers);
        // The tolerance depends on the order of the SnapKind enumerators: from Intersection
        // upwards the position must be exact, below it 0.3 feet are allowed. Moving an enumerator
        // across that border changes how strictly its kind is tested.
        if (snapped.kind == kind && snapped.position.isEqual(expected, kind >= SnapKind::Intersection ? 1e-9 : 0.3))
            return testing::AssertionSuccess();
        return testing::AssertionFailure() << "kind " << json(snapped.kind) << " at " << json(snapped.position);
    }

    /// Two instances of a group that holds a box, 20 feet apart.
    static void AddTwins() {
        Select({AddBox()});
        // One copy, with the box turned into a group first. The base point and the hover give the
        // direction along x, and the typed 20 the distance, so the groups fill 0 to 10 and 20 to
        // 30 in x.
        ToolUI::CopyArray(1, true, true, false);
        Click({10, 0, 0});
        Hover({20, 0, 0});
        Type("20");
        Escape();
    }

    MessageListener listener;
    Gryph::InputPoint snapped;
};

TEST_F(InteractionTest, SnapsToWhatCanBeSeen) {
    AddBox();
    // Its top lies at z = 4 and reaches from y = -4 to 4, so the first box's upright edge at x =
    // 10, y = 0 pierces it at (10, 0, 4). The intersection snap below needs that crossing.
    AddBox({8, -4, 2}, {14, 4, 4});
    Do(kDrawPolyline);
    EXPECT_TRUE(SnapsTo({9.7, 0.2, 10}, SnapKind::Vertex, {10, 0, 10}));
    EXPECT_TRUE(SnapsTo({5.3, 0, 10}, SnapKind::Midpoint, {5, 0, 10}));
    EXPECT_TRUE(SnapsTo({2.5, 0, 9.8}, SnapKind::Edge, {2.5, 0, 10}));
    EXPECT_TRUE(SnapsTo({5.2, 5.2, 10}, SnapKind::Center, {5, 5, 10}));
    EXPECT_TRUE(SnapsTo(kOnTop, SnapKind::Face, kOnTop));
    EXPECT_TRUE(SnapsTo({10.2, -0.2, 4}, SnapKind::Intersection, {10, 0, 4}));
    // No geometry is near; the guide along y = 0 pulls the pointer in from 0.2 feet away. At y =
    // 15 in the next check no guide is near enough.
    EXPECT_TRUE(SnapsTo({25, 0.2, 0}, SnapKind::Guide, {25, 0, 0}));
    EXPECT_TRUE(SnapsTo({25, 15, 0}, SnapKind::Free, {25, 15, 0}));
    Hover({0, 10, 0});
    EXPECT_EQ(snapped.kind, SnapKind::Face) << "That corner is behind the box";

    SetSnap(true);
    // The grid's spacing is asked for instead of written down, so the pointer is placed in units
    // of it: 20.3 and 15.2 steps must round to 20 and 15.
    const double step = Graphics::GetGridMinorScale();
    Hover({20.3 * step, 15.2 * step, 0});
    EXPECT_TRUE(snapped.position.isEqual({20 * step, 15 * step, 0}));
}

TEST_F(InteractionTest, InfersFromWhatThePointerRestedOnUntilCleared) {
    Gryph::ObjectIDs edges;
    // The edge runs 16 feet along x and 12 along y, a slope of 3/4, which the parallel and
    // perpendicular guides below take over.
    ASSERT_TRUE(Gryph::APIAddPolyline(Model::GetHistoryID(), {{4, 20, 0}, {20, 32, 0}}, false, edges));
    Do(kDrawPolyline);
    Click({10, 5, 0});
    // The parallel through (10, 5) passes x = 18 at y = 5 + 8 * 3/4 = 11, just 0.1 away. The snap
    // is still free because the pointer has not rested on the edge yet.
    EXPECT_TRUE(SnapsTo({18, 11.1, 0}, SnapKind::Free, {18, 11.1, 0}));

    // The first point lies on the edge, as 20 + 4 * 3/4 = 23, and the second is its end. The wait
    // after the hover makes the pointer rest there; passing over would not be the case under test.
    for (const Point3d& point : {Point3d{8, 23, 0}, Point3d{20, 32, 0}}) {
        Hover(point);
        Wait();
    }
    // From (10, 5), 7 feet along x raise the parallel by 5.25, to y = 10.25.
    EXPECT_TRUE(SnapsTo({17, 10.3, 0}, SnapKind::Guide, {17, 10.25, 0}));
    EXPECT_EQ(snapped.guides.at(0).kind, Gryph::GuideKind::Parallel);
    // The perpendicular falls by 4/3 along x, so 4.5 feet to the west raise it by 6, to y = 11.
    EXPECT_TRUE(SnapsTo({5.5, 11.1, 0}, SnapKind::Guide, {5.5, 11, 0}));
    EXPECT_EQ(snapped.guides.at(0).kind, Gryph::GuideKind::Perpendicular);
    // The guide x = 20 through the rested end of the edge crosses the guide y = 5 through the
    // clicked point.
    EXPECT_TRUE(SnapsTo({20.2, 5.2, 0}, SnapKind::Intersection, {20, 5, 0}));

    // This hover puts the segment on the line y = 5, which Shift then holds. The vertex at (4, 20)
    // still gives the snap its kind, but its position is brought onto the line, to (4, 5).
    Hover({15, 5, 0});
    EXPECT_TRUE(SnapsTo({4, 20, 0}, SnapKind::Vertex, {4, 5, 0}, KeyboardModifier::Shift));

    // The same pointer position that the parallel guide caught above must now be free.
    Do(kClearInferences);
    EXPECT_TRUE(SnapsTo({17, 10.3, 0}, SnapKind::Free, {17, 10.3, 0}));
}

TEST_F(InteractionTest, ShowsAPreviewAndDimensionsUntilEscape) {
    // Joins the labels in the order of the overlay, with a space after each. Without an overlay
    // the result is empty, the same as for an overlay without labels.
    const auto labels = [] {
        std::string all;
        if (const GN::Overlay* overlay = Graphics::FindOverlay("Tool"))
            for (const GN::OverlayLabel& label : overlay->labels)
                all += label.text + " ";
        return all;
    };
    Do(kDrawRectangle);
    Click({5, 5, 0});
    Hover({25, 15, 0});
    EXPECT_EQ(labels(), "20' 10' ");
    Do(kToggleEditableDimensions);
    // The pointer goes to the same place again so that the preview is made anew under the changed
    // setting.
    Hover({25, 15, 0});
    EXPECT_EQ(labels(), "");

    // The first Escape drops the rectangle under way and keeps the tool; the second ends the tool.
    Escape();
    EXPECT_EQ(Tools::GetActiveToolType(), ToolType::Rectangle);
    Escape();
    EXPECT_EQ(Tools::GetActiveToolType(), ToolType::Selection);
}

TEST_F(InteractionTest, MovingAPartOfASolidShowsTheFacesThatItStretches) {
    // The preview while a part of the box, or the box, is lifted 14 feet from a point of its top front edge.
    struct Seen {
        std::vector<std::array<Point3d, 2>> lines;
        std::vector<Point3d> corners;
    };
    // Works on a fresh box and deletes it at the end, so that the three lifts in this test do not
    // see each other's geometry. The preview has to be read before the Escapes, which drop the
    // move and end the tool.
    const auto lift = [](const std::function<ObjectID(ObjectID box)>& part) {
        const ObjectID box = AddBox();
        Select({part(box)});
        Do(kToolsTranslation);
        Click({3, 0, 10});
        Hover({3, 0, 24});
        Seen seen;
        if (const GN::Overlay* overlay = Graphics::FindOverlay("Tool")) {
            for (const GN::OverlayLines& item : overlay->lines)
                for (std::size_t i = 0; i + 1 < item.points.size(); i += 2)
                    seen.lines.push_back({ToGryph(item.points[i]), ToGryph(item.points[i + 1])});
            for (const GN::OverlayTriangles& item : overlay->triangles)
                for (const glm::dvec3& point : item.points)
                    seen.corners.push_back(ToGryph(point));
        }
        Escape();
        Escape();
        EXPECT_TRUE(Gryph::APIDeleteObject(EditContext::Current().history, box).IsGood());
        return seen;
    };
    // The direction of a line in the preview does not matter, so both orders of its ends count.
    const auto hasLine = [](const Seen& seen, const Point3d& a, const Point3d& b) {
        return std::ranges::any_of(seen.lines, [&](const std::array<Point3d, 2>& line) {
            return (line[0].isEqual(a, 1e-6) && line[1].isEqual(b, 1e-6)) ||
                   (line[0].isEqual(b, 1e-6) && line[1].isEqual(a, 1e-6));
        });
    };
    const auto hasCorner = [](const Seen& seen, const Point3d& point) {
        return std::ranges::any_of(seen.corners, [&](const Point3d& corner) { return corner.isEqual(point, 1e-6); });
    };
    // Finds an edge or vertex by its position, because ids are not known beforehand. The returned
    // function copies the type and points, as it runs after this call has ended.
    const auto partAt = [](nObjectType type, std::vector<Point3d> points) {
        return [=](ObjectID box) {
            const EditContext context = EditContext::Current();
            for (const ObjectID part : Gryph::Below(context.Records(), box, type)) {
                std::vector<Point3d> ends;
                if (type == nObjectType::Edge)
                    ends = {context.EdgePoints(part)[0], context.EdgePoints(part)[1]};
                else
                    ends = {context.Records().DataOf<Gryph::VertexData>(part).point};
                // An edge may list its two ends in either order, which a comparison as
                // permutations allows for.
                if (std::ranges::is_permutation(ends, points,
                                                [](const Point3d& a, const Point3d& b) { return a.isEqual(b, 1e-9); }))
                    return part;
            }
            // The helper must return something, so it records the failure and hands back the
            // invalid id.
            ADD_FAILURE() << "no such part";
            return Gryph::INVALID_ID;
        };
    };

    // A ridge: the top and the front stretch up to the lifted edge, the back stays.
    const Seen edge = lift(partAt(nObjectType::Edge, {{0, 0, 10}, {10, 0, 10}}));
    EXPECT_TRUE(hasLine(edge, {0, 10, 10}, {0, 0, 24})) << "the top's side, up to the ridge";
    EXPECT_TRUE(hasLine(edge, {10, 0, 0}, {10, 0, 24})) << "the front's side, up from the ground";
    EXPECT_TRUE(hasCorner(edge, {0, 0, 24})) << "the stretched faces are filled";
    EXPECT_FALSE(hasLine(edge, {0, 10, 10}, {0, 10, 24})) << "the back does not move";

    // The other end of the top front edge, (0, 0, 10), stays put; the edge now slants from there
    // to (10, 0, 24).
    const Seen corner = lift(partAt(nObjectType::Vertex, {{10, 0, 10}}));
    EXPECT_TRUE(hasLine(corner, {10, 10, 10}, {10, 0, 24}));
    EXPECT_TRUE(hasLine(corner, {0, 0, 10}, {10, 0, 24}));
    EXPECT_FALSE(hasLine(corner, {0, 0, 10}, {0, 0, 24}));

    // A whole solid moves as it is: nothing of it stays behind to be stretched.
    const Seen whole = lift([](ObjectID box) { return box; });
    // True for the eight corners of the box where it stood. The lifted box spans z = 14 to 24, so
    // none of its corners can pass for one of these.
    const auto isCorner = [](const Point3d& point) {
        return std::ranges::all_of(std::array{point.x, point.y, point.z},
                                   [](double value) { return value == 0 || value == 10; });
    };
    EXPECT_FALSE(std::ranges::any_of(
        whole.lines, [&](const std::array<Point3d, 2>& line) { return isCorner(line[0]) || isCorner(line[1]); }));
}

TEST_F(InteractionTest, AMoveShowsWhatIsTooLargeToDrawAtEachStepOfThePointerByTheBoxesAroundIt) {
    // What the preview holds once the pointer has gone 30 feet north of the first point.
    struct Preview {
        std::size_t triangles = 0, geometries = 0, linePoints = 0;
        // Starts below any real coordinate, so a preview without lines fails the distance checks
        // instead of passing by chance.
        double farthestNorth = -HUGE_VAL;
    };
    // Only previews the move: the Escapes drop it before it is finished, so the boxes stay where
    // they are for the next call.
    const auto preview = [](const Gryph::ObjectIDs& boxes) {
        Select(boxes);
        Do(kToolsTranslation);
        Click({0, 0, 0});
        Hover({0, 30, 0});
        Preview seen;
        if (const GN::Overlay* overlay = Graphics::FindOverlay("Tool")) {
            seen.geometries = overlay->geometries.size();
            for (const GN::OverlayTriangles& item : overlay->triangles)
                seen.triangles += item.points.size() / 3;
            for (const GN::OverlayLines& item : overlay->lines)
                for (const glm::dvec3& point : item.points) {
                    seen.farthestNorth = std::max(seen.farthestNorth, point.y);
                    ++seen.linePoints;
                }
        }
        Escape();
        Escape();
        return seen;
    };
    // Boxes of a foot in a row along x, from y = 0 to 1.
    Gryph::ObjectIDs boxes;
    // The boxes are one foot wide with a foot between them: the first spans x = 0 to 1, the next 2
    // to 3.
    for (int i = 0; i < 4000; ++i)
        boxes.push_back(AddBox({2.0 * i, 0, 0}, {2.0 * i + 1, 1, 1}));

    const Preview few = preview({boxes.begin(), boxes.begin() + 2});
    EXPECT_GT(few.triangles + few.geometries, 0u) << "A few boxes are shown as they are";
    // The boxes end at y = 1, and 30 feet further north that is 31.
    EXPECT_NEAR(few.farthestNorth, 31, 0.3);

    const Preview all = preview(boxes);
    EXPECT_EQ(all.triangles + all.geometries, 0u);
    // Twelve edges with two points each would make 4000 * 24 = 96,000 points if the boxes were
    // drawn one by one, far above this limit.
    EXPECT_LT(all.linePoints, 10'000u) << "Only boxes around the boxes are drawn";
    EXPECT_NEAR(all.farthestNorth, 31, 0.3) << "and they go with the pointer";
}

TEST_F(InteractionTest, ADigitOpensTheEditorWithItself) {
    std::vector<std::string> texts;
    listener.On(kShowDimensionEditor, [&](const DimensionEditorArguments& arguments) {
        texts.push_back(std::any_cast<std::string>(arguments.at(kShowDimensionEditorTextArg)));
    });
    Do(kDrawArcCenterRadius);
    // No point has been clicked, so there is no dimension to edit and this key must not open the
    // editor. The final comparison proves it, as \"7\" is missing from the texts.
    Events::KeyDown('7', {}, "7");
    Clicks({{10, 10, 0}, {20, 10, 0}});
    // With the centre at (10, 10) and the start to its east, a pointer to its north makes a sweep
    // of 90 degrees. Tab then opens the editor with that value, where a digit opens it with the
    // digit.
    Hover({10, 20, 0});
    Events::KeyDown('4', {}, "4");
    Press(VirtualKey::Tab);
    EXPECT_EQ(texts, (std::vector<std::string>{"4", "90°"}));
}

TEST_F(InteractionTest, ADigitAfterAClickOnAFacePushesThatFace) {
    std::vector<std::string> texts;
    listener.On(kShowDimensionEditor, [&](const DimensionEditorArguments& arguments) {
        texts.push_back(std::any_cast<std::string>(arguments.at(kShowDimensionEditorTextArg)));
        // Answers from inside the message, as if the user had confirmed at once, so the face has
        // moved by the time KeyDown returns.
        EXPECT_TRUE(HandleHUDTextInput(std::any_cast<uint64_t>(arguments.at(kShowDimensionEditorDimIDArg)), "3"));
    });
    AddBox();
    Click({3, 7, 10});
    Events::KeyDown('3', {}, "3");
    EXPECT_EQ(texts, (std::vector<std::string>{"3"}));
    // The top rises from 10 to 13 feet: 10 * 10 * 13 = 1300.
    EXPECT_NEAR(Measure().volume, 1300, 1e-6);
    EXPECT_EQ(Tools::GetActiveToolType(), ToolType::Selection);
}

TEST_F(InteractionTest, ARefusedTypedValueLeavesTheToolAsItWasBeforeIt) {
    // What the user sees of the tool: its preview's lines and the value of its dimension.
    struct Seen {
        std::vector<std::vector<glm::dvec3>> lines;
        double value = 0;
        // Compares the doubles exactly. That suits this test, because a refused value has to leave
        // the preview identical and not merely close.
        bool operator==(const Seen&) const = default;
    };
    const auto seen = [] {
        Seen shown;
        if (const GN::Overlay* overlay = Graphics::FindOverlay("Tool"))
            for (const GN::OverlayLines& item : overlay->lines)
                shown.lines.push_back(item.points);
        const std::vector<Dimension> dimensions = ToolManager::Instance().GetActiveTool().GetDimensions();
        // A tool without dimensions gets -1, so that it differs from one whose dimension reads 0.
        shown.value = dimensions.empty() ? -1 : dimensions.front().value;
        return shown;
    };
    // Picks a box, starts a tool on it, and leaves the pointer where the typed value would take it from.
    const auto onABox = [](std::function<void()> start, Point3d click, Point3d hover) {
        // The returned function holds copies of the start action and both points, since it is
        // called later from the loop over the cases.
        return [=] {
            Select({AddBox()});
            start();
            Click(click);
            Hover(hover);
        };
    };
    const struct {
        const char* name;
        std::function<void()> start;
        const char* refused;
    } cases[] = {
        {"OffsetFaceFartherThanItsMiddle",
         [] {
             Gryph::ObjectIDs edges;
             // A failed assertion leaves just this lambda, not the test. The loop's check for
             // preview lines then stops a case that was not set up.
             ASSERT_TRUE(Gryph::APIAddPolyline(EditContext::Current().history,
                                               {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}}, true, edges));
             Click({3, 7, 0});
             Do(kToolsOffsetFace);
             Hover({5, 3, 0});
         },
         "6"},
        {"MoveByNothing", onABox([] { Do(kToolsTranslation); }, {10, 0, 0}, {20, 0, 0}), "0"},
        {"ArrayByNothing", onABox([] { ToolUI::CopyArray(3, true, true, false); }, {10, 0, 0}, {20, 0, 0}), "0"},
        {"RotateByNothingBeforeTheStartIsChosen", onABox([] { Do(kToolsRotate); }, {0, 0, 0}, {10, 4, 0}), "0"},
        {"ScaleToNothing", onABox([] { Do(kToolsScale); }, {0, 0, 0}, {10, 4, 0}), "0"},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        // Removes what the previous case drew, so that the clicks of this one meet its own
        // geometry alone.
        Do(kEditSelectAll);
        Do(kEditDelete);
        each.start();
        const ToolType type = Tools::GetActiveToolType();
        const Seen before = seen();
        // Without a preview beforehand, the comparison of before and after would hold for nothing.
        ASSERT_FALSE(before.lines.empty());
        notifications.clear();
        // The text is a valid number, so typing it succeeds even though the tool then turns the
        // value down. The refusal shows in the notification.
        EXPECT_TRUE(Type(each.refused));
        EXPECT_EQ(notifications.size(), 1u) << "The user is told why";
        EXPECT_EQ(Tools::GetActiveToolType(), type);
        EXPECT_TRUE(seen() == before) << "at once, before the pointer moves";
        Escape();
        Escape();
    }
}

TEST_F(InteractionTest, AnOperationGivenGroupsSaysThatTheyDoNotCountAndWhatToDo) {
    // The boxes overlap from x = 5 to 10, and each is grouped by itself, so the selection below
    // holds two instances and no solid.
    for (const double x : {0, 5}) {
        Select({AddBox({x, 0, 0}, {x + 10, 10, 10})});
        Do(kGroupGroup);
    }
    for (const char* command : {kToolsBoolJoin, kToolsBoolCut}) {
        Do(kEditSelectAll);
        ASSERT_EQ(SelectedTypes(), (Types{nObjectType::Instance, nObjectType::Instance}));
        // Clears what earlier steps reported, so that exactly one message can be put down to the
        // command.
        notifications.clear();
        Do(command);
        ASSERT_EQ(notifications.size(), 1u) << command;
        EXPECT_THAT(notifications[0], testing::HasSubstr("Groups do not count"));
        EXPECT_THAT(notifications[0], testing::HasSubstr("ungroup"));
        Escape();
    }
    // Solids picked alongside no group are asked for without a word about groups.
    Select({AddBox({30, 0, 0}, {35, 5, 5})});
    notifications.clear();
    Do(kToolsBoolJoin);
    EXPECT_EQ(notifications, std::vector<std::string>());
}

TEST_F(InteractionTest, UndoInTheMiddleOfAnOperationDropsOnlyThatOperation) {
    AddBox();
    Do(kDrawPolyline);
    Click({20, 20, 0});
    Hover({30, 20, 0});
    // One point is placed but no segment exists yet, so this undo has the unfinished line to drop
    // and must not reach the box.
    Do(kEditUndo);
    EXPECT_NEAR(Measure().volume, 1000, 1e-9) << "the box stays";
    EXPECT_EQ(Tools::GetActiveToolType(), ToolType::Line);
    // The line begins again at the next click.
    Clicks({{20, 30, 0}, {30, 30, 0}});
    // The box has twelve edges of 10 feet, which makes 120, and the new segment adds 10.
    EXPECT_NEAR(Measure().length, 120 + 10, 1e-6);

    // Once the line has a segment, undo takes that back.
    Do(kEditUndo);
    EXPECT_NEAR(Measure().length, 120, 1e-6);
    // With the segment gone, the next step back is the making of the box.
    Do(kEditUndo);
    EXPECT_NEAR(Measure().volume, 0, 1e-9);
}

TEST_F(InteractionTest, TheEditorAndScriptsReadTheLengthThatTheViewShows) {
    std::string text;
    listener.On(kShowDimensionEditor, [&](const DimensionEditorArguments& arguments) {
        text = std::any_cast<std::string>(arguments.at(kShowDimensionEditorTextArg));
    });
    // The three callbacks do nothing; the instance is here just to call bound methods.
    Gryph::ScriptInstance script([](const std::string&) {}, [](const std::string&) { return std::string(); },
                                 [](const std::string&) {});
    Scripting::RegisterAllMethods(script);
    Do(kDrawRectangle);
    Click({5, 5, 0});
    // The width is 12.0427 - 5 = 7.0427 feet, or 7 feet and 0.51 inches, which the view rounds to
    // the half inch. The unrounded number would therefore show up as a different text.
    Hover({12.0427, 8.3, 0});
    Press(VirtualKey::Tab);
    const GN::Overlay* overlay = Graphics::FindOverlay("Tool");
    ASSERT_TRUE(overlay && overlay->labels.size() == 2);
    EXPECT_EQ(text, overlay->labels.front().text);
    EXPECT_EQ(text, "7'-0 1/2\"");

    const json dimensions = json::parse(script.CallAPI(R"({"TestAPI": "Velmo.HUDManager.GetDimensions"})"));
    ASSERT_EQ(dimensions.size(), 2u);
    // Relies on labels and dimensions having the same order, width before height.
    for (std::size_t i = 0; i < dimensions.size(); ++i)
        EXPECT_EQ(dimensions[i]["text"], overlay->labels[i].text);
}

TEST_F(InteractionTest, SelectsByClickDoubleClickWindowAndLasso) {
    using enum nObjectType;
    AddBox();
    AddBox({20, 0, 0}, {25, 5, 5});
    Hover(kOnTop);
    // Hovering marks the object under the pointer before anything is clicked.
    EXPECT_EQ(Selection::GetPreSelections().size(), 1u);

    Click({10, 0, 10});
    Click({10, 0, 5}, KeyboardModifier::Shift);
    Click(kOnTop, KeyboardModifier::Control);
    EXPECT_EQ(SelectedTypes(), (Types{Vertex, Edge, Face}));
    // A second Shift click on the selected edge takes it out again and leaves the order of the
    // others.
    Click({10, 0, 5}, KeyboardModifier::Shift);
    EXPECT_EQ(SelectedTypes(), (Types{Vertex, Face}));
    // Two clicks on the same spot of the front face count as a double click and take the whole
    // solid.
    Clicks({{3, 0, 7}, {3, 0, 7}});
    EXPECT_EQ(SelectedTypes(), Types{Body});
    Click({-10, -10, 0});
    EXPECT_EQ(SelectedTypes(), Types{});

    Drag({-10, -10, 20}, {40, 10, -10});
    EXPECT_EQ(SelectedTypes(), (Types{Body, Body}));
    // With bodies filtered out, the same window yields the faces: six for each of the two boxes,
    // 12 in all.
    Do(kToggleObjectFilterBodies);
    Drag({-10, -10, 20}, {40, 10, -10});
    EXPECT_EQ(SelectedTypes(), Types(12, Face));
    // The command toggles, so a second call is needed to have bodies selectable again for the
    // lasso.
    Do(kToggleObjectFilterBodies);

    // The outline goes around the second box, x = 20 to 25, and leaves out the first. Finishing it
    // hands control back to the selection tool.
    Do(kToolsAreaSelect);
    Click({16, -4, -2});
    Hover({34, -4, 0});
    Hover({28, 10, 10});
    Click({16, 4, 10});
    EXPECT_EQ(SelectedTypes(), Types{Body});
    EXPECT_EQ(Tools::GetActiveToolType(), ToolType::Selection);
}

/// Drags a window from above, from empty ground north of the boxes, between two eastings, and gives what it selects.
Types WindowBetween(double west, double east) {
    Escape();
    Drag({west, 12, 0}, {east, -2, 0});
    return SelectedTypes();
}

// Seen straight down without perspective, height has no effect on where a point lies on the
// screen. A window drawn on the ground therefore covers the same x and y range at the top of a
// box.
void LookDown() {
    Cameras::SetCamera(
        {.position = {15, 5, 100}, .target = {15, 5, 0}, .up = {0, 1, 0}, .projection = ProjectionType::Orthographic});
}

TEST_F(InteractionTest, AWindowTakesABodyWhereItIsNowNotWhereItWasWhenLastLookedFor) {
    LookDown();
    const ObjectID box = AddBox();
    // This first window has to come before the move: it makes the program look for bodies at the
    // old place, which is what the later windows must not fall back on.
    ASSERT_EQ(WindowBetween(-1, 11), Types{nObjectType::Body});
    ASSERT_TRUE(
        Gryph::APITransformObjects(EditContext::Current().history, {box}, Gryph::Transf3d::translation({20, 0, 0})));
    EXPECT_EQ(WindowBetween(-1, 11), Types{});
    // Moved by 20 feet, the box spans x = 20 to 30.
    EXPECT_EQ(WindowBetween(19, 31), Types{nObjectType::Body});
    AddBox({40, 0, 0}, {45, 5, 5});
    EXPECT_EQ(WindowBetween(19, 46), Types(2, nObjectType::Body));
}

TEST_F(InteractionTest, AWindowInsideAnInstanceBeingEditedTakesItsContentWhereThatInstancePlacesIt) {
    AddTwins();
    // A double click on the top of the second twin opens it for editing. Its content is stored at
    // x = 0 to 10 and placed at 20 to 30.
    Clicks({{23, 7, 10}, {23, 7, 10}});
    ASSERT_TRUE(GroupEdit::IsEditingInContext());
    LookDown();
    // The first twin stands in this window, but it is not part of the instance being edited, so
    // nothing is taken.
    EXPECT_EQ(WindowBetween(-1, 11), Types{});
    EXPECT_EQ(WindowBetween(19, 31), Types{nObjectType::Body});
}

TEST_F(InteractionTest, ALassoTakesABodyOnlyWhenItHoldsTheBodyItselfNotJustItsBox) {
    // From above, a box turned by 45 degrees is a diamond. The notched outline holds the corners of the diamond's box
    // but not its northern point, the square one holds all of it.
    const ObjectID diamond = AddBox({-1, -1, 0}, {1, 1, 1});
    // The turn puts the northern point at y = 1.414, above the bottom of the notch at 1.2 and so
    // outside the notched outline. The corners of the surrounding box, at x = 1.414 and -1.414,
    // lie clear of the notch, which is 0.6 feet wide.
    ASSERT_TRUE(Gryph::APITransformObjects(EditContext::Current().history, {diamond},
                                           Gryph::Transf3d::rotation({}, std::numbers::pi / 4)));
    Cameras::SetCamera(
        {.position = {0, 0, 10}, .target = {0, 0, 0}, .up = {0, 1, 0}, .projection = ProjectionType::Orthographic});
    const auto lasso = [](const std::vector<Point3d>& outline) {
        Do(kToolsAreaSelect);
        Click(outline.front());
        for (const Point3d& point : outline)
            Hover(point);
        // The last click falls 0.1 feet from the first point, which closes the outline.
        Click(outline.front() + Gryph::Vector3d{0, -0.1, 0});
        return SelectedTypes();
    };
    const std::vector<Point3d> notched{{-2, 2, 0},  {-2, -2, 0}, {2, -2, 0},  {2, 2, 0},
                                       {0.3, 2, 0}, {0, 1.2, 0}, {-0.3, 2, 0}};
    // Asks just that no body is taken and leaves open whether smaller parts inside the outline
    // are.
    EXPECT_THAT(lasso(notched), testing::Not(testing::Contains(nObjectType::Body)));
    EXPECT_EQ(lasso({{-2, 2, 0}, {-2, -2, 0}, {2, -2, 0}, {2, 2, 0}}), Types{nObjectType::Body});
}

TEST_F(InteractionTest, HiddenAndLockedLayersAreNotPicked) {
    Select({AddBox()});
    Layers::AddLayer(Model::GetHistoryID(), "Site", true);
    const auto layer = Layers::GetLayerID("Site");
    Layers::AssignLayerToObjects(layer, Selection::GetSelections());
    // Tries both ways to select, by a click and by the command for everything, and requires them
    // to agree. The result stands for both.
    const auto canSelect = [] {
        Wait();
        Escape();
        Click(kOnTop);
        const bool byClick = Selection::HasSelections();
        Do(kEditSelectAll);
        EXPECT_EQ(Selection::HasSelections(), byClick);
        return byClick;
    };
    Layers::SetLayerPickable(layer, false);
    EXPECT_FALSE(canSelect());
    Layers::SetLayerPickable(layer, true);
    EXPECT_TRUE(canSelect());
    // The layer was made pickable again just before, so it is being hidden, by itself, that keeps
    // the box from being selected.
    Layers::SetLayerVisibility("Site", false);
    EXPECT_FALSE(canSelect());
}

TEST_F(InteractionTest, NavigatesAboutThePointUnderThePointerInAnyTool) {
    AddBox();
    Do(kDrawPolyline);
    Click({20, 0, 0});
    // Stores where the point is on the screen now, so it must be made before the camera first
    // moves. Later calls tell how many pixels the point has drifted from there.
    const auto offPixels = [start = Cameras::WorldToScreen(kOnTop)] {
        return Cameras::PixelDistance(start, Cameras::WorldToScreen(kOnTop));
    };
    const Camera before = Cameras::GetCamera();
    // A drag with the right button turns the view about the point under the pointer: the direction
    // changes while that point stays within half a pixel.
    Drag(kOnTop, {20, 7, 10}, MouseButton::Right);
    EXPECT_GT(Cameras::GetCamera().Forward().angleTo(before.Forward()), 0.1);
    EXPECT_LT(offPixels(), 0.5);

    const double pixel = Cameras::GetPixelSize(kOnTop);
    Events::MouseWheel(Cameras::WorldToScreen(kOnTop), 120, {}, {});
    // A smaller pixel size at the point means that the view has come nearer to it.
    EXPECT_LT(Cameras::GetPixelSize(kOnTop), pixel);
    EXPECT_LT(offPixels(), 0.5);

    // Taken before the pan, because the same world point lies elsewhere on the screen afterwards.
    // The pan must bring the grabbed point to this place.
    const Gryph::Point2d target = Cameras::WorldToScreen({10, 0, 0});
    Drag(kOnTop, {10, 0, 0}, MouseButton::Middle);
    EXPECT_LT(Cameras::PixelDistance(target, Cameras::WorldToScreen(kOnTop)), 0.5);
    // The polyline begun with the first click has survived all three ways of moving the camera.
    EXPECT_TRUE(ToolManager::Instance().GetActiveTool().IsUnderWay());
}

TEST_F(InteractionTest, TheNavigationToolsAndGesturesEachMoveTheCameraTheirWay) {
    const auto dragWith = [](const char* command) {
        return [command] {
            Do(command);
            Drag({10, 10, 0}, {15, 10, 9});
        };
    };
    const auto pinch = [] {
        Events::PinchBegan({0.5, 0.5}, {});
        Events::PinchChanged(1.5, {});
        Events::PinchEnded({});
    };
    const auto slide = [] {
        Events::PanBegan({0.5, 0.5}, 2, {}, false);
        Events::PanChanged({0.1, 0}, 2, {}, false);
        Events::PanEnded({}, false);
    };
    const struct {
        std::function<void()> use;
        // What the camera is expected to do: change its position, change its direction, come
        // closer to its target. A swivel turns on the spot, while a pan moves without turning.
        bool moves, turns, nears;
    } cases[] = {{dragWith(kCameraOrbit), true, true, false},
                 {dragWith(kCameraPan), true, false, false},
                 {dragWith(kCameraZoom), true, false, true},
                 {dragWith(kCameraSwivel), false, true, false},
                 {pinch, true, false, true},
                 {slide, true, false, false}};
    const Camera start = Cameras::GetCamera();
    for (const auto& [use, moves, turns, nears] : cases) {
        // Each case starts from the same camera, so the effects do not add up.
        Cameras::SetCamera(start);
        use();
        const Camera& camera = Cameras::GetCamera();
        // Compared as one tuple, so that a failure shows the three answers together. The
        // thresholds keep rounding from counting as a turn, and less than a foot from counting as
        // coming nearer.
        EXPECT_EQ(std::tuple(!camera.position.isEqual(start.position), camera.Forward().angleTo(start.Forward()) > 1e-3,
                             camera.Distance() < start.Distance() - 1),
                  std::tuple(moves, turns, nears));
    }
}

TEST_F(InteractionTest, EachGroupHasItsOwnAxes) {
    AddTwins();
    Do(kSetAxes);
    Clicks({{0, 0, 10}, {10, 10, 10}, {0, 10, 10}});
    EXPECT_TRUE(Axes::GetWorkingAxes().origin().isEqual({0, 0, 10}));
    // The double click enters the second twin, whose own axes were never set and so sit where the
    // instance places the group's origin, at x = 20.
    Clicks({{23, 7, 10}, {23, 7, 10}});
    EXPECT_TRUE(Axes::GetWorkingAxes().origin().isEqual({20, 0, 0}));
    // Editing has to end first, or the reset would act on the group's axes instead of those set at
    // the start.
    Do(kGroupEndEditInContext);
    Do(kResetAxes);
    EXPECT_TRUE(Axes::GetWorkingAxes().isIdentity());
}

TEST_F(InteractionTest, FliesOnlyWhileAKeyIsHeld) {
    Do(kToolsFirstPersonCamera);
    const Camera start = Cameras::GetCamera();
    Events::KeyDown('W', {});
    Wait();
    Events::KeyUp('W', {});
    Wait();
    // Measures the way along the line of sight. The wait with the key down accounts for the 20
    // feet; the one after its release must add nothing.
    EXPECT_NEAR((Cameras::GetCamera().position - start.position).dot(start.Forward()), 20, 1e-6);
}

TEST_F(InteractionTest, EditingOneInstanceChangesAllUntilItIsMadeUnique) {
    AddTwins();
    // Takes a point on a top face, opens the instance by a double click, pulls that face up by 5
    // feet and leaves by a double click on empty ground. The caller has to pass the height at
    // which the top is now.
    const auto pullTop = [](const Point3d& top) {
        Clicks({top, top});
        EXPECT_TRUE(GroupEdit::IsEditingInContext());
        Drag(top, top + Gryph::Vector3d{0, 0, 5});
        Clicks({{-20, -10, 0}, {-20, -10, 0}});
        EXPECT_FALSE(GroupEdit::IsEditingInContext());
    };
    pullTop({23, 7, 10});
    // Both twins share the definition and grew to 15 feet: 2 * 10 * 10 * 15 = 3000.
    EXPECT_NEAR(Measure().volume, 3000, 1e-6);

    Click({23, 7, 15});
    Do(kGroupMakeUnique);
    Wait();
    pullTop({23, 7, 15});
    // The unique one is now 20 feet high and its twin still 15: 2000 + 1500 = 3500.
    EXPECT_NEAR(Measure().volume, 3500, 1e-6);
}

TEST_F(InteractionTest, AGroupMadeUniqueIsNamedAsANewGroup) {
    AddTwins();
    const EditContext context = EditContext::Current();
    // Looks up the definition at the time of the call, so the same instance can give another name
    // once it is made unique or that is undone.
    const auto nameOf = [&](ObjectID instance) {
        return Model::GetGroupHistoryName(Gryph::DefinitionOf(context.Records(), instance)->Id());
    };
    Do(kEditSelectAll);
    const Gryph::ObjectIDs twins = EditContext::Current().GetSelected();
    ASSERT_EQ(twins.size(), 2u);
    ASSERT_EQ(nameOf(twins[0]), "Group 1");
    Select({twins[1]});
    Do(kGroupMakeUnique);
    Wait();
    EXPECT_EQ(nameOf(twins[0]), "Group 1");
    EXPECT_EQ(nameOf(twins[1]), "Group 2");
    // The name belongs to the step that made the copy.
    Do(kEditUndo);
    EXPECT_EQ(nameOf(twins[1]), "Group 1");
}

TEST_F(InteractionTest, GroupsNestAndBreakUp) {
    using enum nObjectType;
    AddTwins();
    Do(kEditSelectAll);
    Do(kGroupGroup);
    EXPECT_EQ(SelectedTypes(), Types{Instance});
    // Breaks up one level: the outer group goes and the twins remain groups. The command for all
    // levels, further down, goes on to the bodies.
    Do(kGroupUnGroup);
    EXPECT_EQ(SelectedTypes(), (Types{Instance, Instance}));
    Do(kGroupGroup);
    Do(kGroupUnGroupAll);
    EXPECT_EQ(SelectedTypes(), (Types{Body, Body}));

    Do(kGroupGroup);
    // The id is read while the new group is the selected object; placing it again below depends on
    // it.
    const auto definition =
        Gryph::DefinitionOf(EditContext::Current().Records(), EditContext::Current().GetSelected()[0])->Id();
    ToolUI::AddExistingAsset(definition, "Annex");
    Click({5, 25, 0});
    // The group is 30 by 10 feet. Placed at (5, 25), it reaches 35 in both x and y.
    EXPECT_TRUE(IsNear(Bounds(), {{0, 0, 0}, {35, 35, 10}}));

    Do(kGroupEditInContext);
    // The definition being edited is the one to be placed, which would make it contain itself. The
    // click must end in a notification.
    ToolUI::AddExistingAsset(definition, "");
    Click({5, -15, 0});
    EXPECT_EQ(notifications.size(), 1u) << "A group cannot hold itself";
    Do(kGroupFlatten);
    Do(kEditSelectAll);
    // Two placements of a group with two bodies come to four bodies.
    EXPECT_EQ(SelectedTypes(), Types(4, Body));
}

TEST_F(InteractionTest, NewGroupsCountTheUsersGroups) {
    // Returns the id of the definition, not of the instance, because the name belongs to the
    // definition.
    const auto group = [](const Gryph::ObjectIDs& objects) {
        Select(objects);
        Do(kGroupGroup);
        const EditContext context = EditContext::Current();
        return Gryph::DefinitionOf(context.Records(), context.GetSelected().at(0))->Id();
    };
    const ObjectID first = AddBox(), second = AddBox({20, 0, 0}, {30, 10, 10});
    EXPECT_EQ(Model::GetGroupHistoryName(group({first})), "Group 1");
    EXPECT_EQ(Model::GetGroupHistoryName(group({second})), "Group 2");
    // The name is part of the step that made the group.
    Do(kEditUndo);
    EXPECT_EQ(SelectedTypes(), Types{});
    const Gryph::HistoryID again = group({second});
    // The undone group no longer counts, so its number is given out again.
    EXPECT_EQ(Model::GetGroupHistoryName(again), "Group 2");

    ASSERT_TRUE(Model::SetGroupHistoryName(again, "Tower"));
    Do(kEditSelectAll);
    // With the second group renamed, Group 1 is the highest numbered name left. It counts although
    // it now lies inside the new group.
    EXPECT_EQ(Model::GetGroupHistoryName(group(EditContext::Current().GetSelected())), "Group 2")
        << "one more than the highest that is left";
    Do(kEditSelectAll);
    EXPECT_EQ(Model::GetGroupHistoryName(group(EditContext::Current().GetSelected())), "Group 3");

    // A script's group is named in the same way, in the step that made it.
    Gryph::ScriptInstance script([](const std::string&) {}, [](const std::string&) { return std::string(); },
                                 [](const std::string&) {});
    Scripting::RegisterAllMethods(script);
    const Gryph::HistoryID root = EditContext::Current().history;
    json call = {{"TestAPI", "Gryph.APICreateGroup"}, {"history", root}, {"objects", {AddBox({40, 0, 0}, {45, 5, 5})}}};
    // Taken before the call so that the difference shows that making and naming the group form one
    // undo step, not two.
    const std::size_t steps = UndoManagement::GetHistoryStates(root).size();
    const json made = json::parse(script.CallAPI(call));
    EXPECT_EQ(UndoManagement::GetHistoryStates(root).size(), steps + 1);
    Gryph::HistoryID scripted = Gryph::INVALID_ID;
    ASSERT_TRUE(Gryph::APIGetGroupReferencedHistoryReadOnly(root, made.get<ObjectID>(), scripted));
    EXPECT_EQ(Model::GetGroupHistoryName(scripted), "Group 4");
    Do(kEditUndo);
    // The undo removes the instance along with its name, so looking up its definition has to fail.
    EXPECT_FALSE(Gryph::APIGetGroupReferencedHistoryReadOnly(root, made.get<ObjectID>(), scripted));
}

TEST_F(InteractionTest, AStepThatFailsTakesItsGroupNumbersBackWithIt) {
    const Gryph::HistoryID root = EditContext::Current().history;
    const auto group = [root](ObjectID body) {
        ObjectID instance = Gryph::INVALID_ID;
        Gryph::HistoryID definition = Gryph::INVALID_ID;
        Gryph::Require(Gryph::APICreateGroup(root, {body}, instance));
        Gryph::Require(Gryph::APIGetGroupReferencedHistoryReadOnly(root, instance, definition));
        return definition;
    };
    // Made before the failing step, so that rolling it back does not take these bodies away.
    const ObjectID second = AddBox({20, 0, 0}, {30, 10, 10}), third = AddBox({40, 0, 0}, {50, 10, 10});
    const Gryph::HistoryID first = group(AddBox());
    ASSERT_EQ(Model::GetGroupHistoryName(first), "Group 1");
    // It renames the first group and makes another, whose history's id the next group gets again.
    EXPECT_FALSE(UndoManagement::InUndoStep("Fails", [&] {
        EXPECT_TRUE(Model::SetGroupHistoryName(first, "Group 7"));
        // Inside the step the renaming already counts, so the next number is 8.
        EXPECT_EQ(Model::GetGroupHistoryName(group(second)), "Group 8");
        throw Gryph::Error("The step fails after naming.");
    }));
    EXPECT_EQ(Model::GetGroupHistoryName(first), "Group 1");
    // After the rollback the first group is Group 1 again, so the next is 2. A number kept from
    // the failed step would give 8 or 9.
    EXPECT_EQ(Model::GetGroupHistoryName(group(third)), "Group 2") << "no number left out";
}

TEST_F(InteractionTest, TheClipboardOutlivesTheSketchAndIgnoresOtherText) {
    AddTwins();
    Do(kEditSelectAll);
    std::string text;
    ASSERT_TRUE(Clipboard::GetJSONStringForClipboard(text));
    Edit::Delete();
    EXPECT_EQ(Measure().volume, 0);

    ASSERT_TRUE(Clipboard::SetJSONStringFromClipboard(text));
    json cut = json::parse(text);
    // Still valid JSON with its keys in place, but the model in it is cut to 40 characters. This
    // tests that the content is checked and not just the outer form.
    cut["model"] = cut["model"].get<std::string>().substr(0, 40);
    for (const std::string& other : {""s, "hello"s, "[1]"s, R"({"format": 1})"s, cut.dump()})
        EXPECT_FALSE(Clipboard::SetJSONStringFromClipboard(other)) << other;
    // The refused texts must not have replaced the good one accepted before them, or there would
    // be nothing to paste here.
    Edit::PasteInPlace();
    EXPECT_TRUE(IsNear(Bounds(), {{0, 0, 0}, {30, 10, 10}}));
    EXPECT_EQ(SelectedTypes(), Types(2, nObjectType::Instance));
    EXPECT_TRUE(notifications.empty());
}

TEST_F(InteractionTest, APastedGroupSharesItsDefinitionAndAnotherSketchGetsItOnce) {
    // The definitions that the root's instances place, with the number of instances of each.
    const auto placed = [] {
        std::map<Gryph::HistoryID, int> counts;
        const Gryph::History& root = Gryph::CurrentModel().Root();
        for (const ObjectID instance : root.AllOfType(nObjectType::Instance)) {
            Gryph::HistoryID definition = Gryph::INVALID_ID;
            EXPECT_TRUE(Gryph::APIGetGroupReferencedHistoryReadOnly(root.Id(), instance, definition));
            ++counts[definition];
        }
        return counts;
    };
    AddTwins();
    const auto twins = placed();
    ASSERT_EQ(twins.size(), 1u);
    const Gryph::HistoryID definition = twins.begin()->first;

    Do(kEditSelectAll);
    std::string text;
    ASSERT_TRUE(Clipboard::GetJSONStringForClipboard(text));
    ASSERT_TRUE(Clipboard::SetJSONStringFromClipboard(text));
    Edit::PasteInPlace();
    // Two instances were there and two were pasted, all four of the one definition that the sketch
    // already had.
    EXPECT_EQ(placed(), (std::map<Gryph::HistoryID, int>{{definition, 4}}));

    // The text was made in the earlier sketch, so the first paste here has to bring the definition
    // along, and the second has to find it again.
    ASSERT_TRUE(NewFile(true));
    for (int paste = 0; paste < 2; ++paste) {
        ASSERT_TRUE(Clipboard::SetJSONStringFromClipboard(text));
        Edit::PasteInPlace();
    }
    const auto brought = placed();
    ASSERT_EQ(brought.size(), 1u);
    EXPECT_EQ(brought.begin()->second, 4);
    EXPECT_EQ(Gryph::CurrentModel().HistoryIds().size(), 2u) << "the root and the one definition";
    EXPECT_TRUE(IsNear(Bounds(), {{0, 0, 0}, {30, 10, 10}}));
    EXPECT_TRUE(notifications.empty());
}

TEST_F(InteractionTest, ASectionPlaneCutsWhereItIsMovedTo) {
    AddBox();
    Do(kToolsSectionPlane);
    // The click on the front face, at y = 0, sets the plane there. The move tool is started
    // directly afterwards and acts on the new plane.
    Click({3, 0, 7});
    Do(kToolsTranslation);
    Clicks({{20, 5, 0}, {20, 9, 0}});
    ASSERT_EQ(SectionPlanes::GetClippingPlanes().size(), 1u);
    const Gryph::Plane plane = SectionPlanes::GetClippingPlanes().front();
    // The move of 4 feet north puts the plane at y = 4. The positive sign fixes which way it
    // faces: towards the origin.
    EXPECT_NEAR(plane.signedDistanceTo({0, 0, 0}), 4, 0.01);

    Do(kDrawPolyline);
    Hover({0, 0, 10});
    EXPECT_NE(snapped.kind, SnapKind::Vertex) << "That corner is cut away";

    // The first undo takes back the move, the second the plane itself.
    Do(kEditUndo);
    Do(kEditUndo);
    EXPECT_TRUE(SectionPlanes::GetClippingPlanes().empty());
}

TEST_F(InteractionTest, MeasuresWithoutChangingAnything) {
    AddBox({0, 0, 0}, {12, 9, 12});
    // Created after the box, so that the making of the box is not among the messages it counts.
    MessageLog log;
    Do(kDrawLinearMeasure);
    Clicks({{0, 0, 12}, {12, 9, 12}});
    // 12 feet along x and 9 along y: the root of 144 + 81 is 15.
    EXPECT_EQ(Prompt(), "Distance: 15'");
    Do(kDrawAngularMeasure);
    // The first click is the corner of the angle: from there one point lies along x and the other
    // equally far along x and z, hence 45 degrees. Measured at the second point it would be 90.
    Clicks({{0, 0, 0}, {12, 0, 0}, {12, 0, 12}});
    EXPECT_EQ(Prompt(), "Angle: 45°");
    EXPECT_EQ(log.Count(kModelChanged), 0);
}

TEST_F(InteractionTest, TheBarTakesItsKeysBeforeTheBindingsAndTwoEscapesEndIt) {
    bool barShown = false;
    int bindingRuns = 0;
    // These callbacks refer to local variables of the test, which is why the native callbacks are
    // cleared before it ends.
    UI::SetNativeShowSelectionToolbar([&](auto...) { barShown = true; });
    UI::SetNativeHideSelectionToolbar([&] { barShown = false; });
    ShortcutSettings::RegisterShortcut(KeySequence{{'N'}, {}}, {"Count", [&] { ++bindingRuns; }});
    AddBox();
    Do(kToolsSweep);
    Click(kOnTop);
    Press('N');
    // While the sweep's bar is in use it takes the key, so the shortcut bound to the same key must
    // not run.
    EXPECT_TRUE(barShown);
    EXPECT_EQ(bindingRuns, 0);

    Escape();
    Escape();
    Press('N');
    EXPECT_FALSE(barShown);
    EXPECT_EQ(bindingRuns, 1);
    UI::ClearNativeCallbacks();
}

TEST_F(InteractionTest, AToolLetsGoOfObjectsThatUndoTakesAway) {
    AddBox();
    Click(kOnTop);
    Do(kToolsOffsetFace);
    // Takes away the box whose face the tool holds. With nothing left to work on, the tool has to
    // end.
    Do(kEditUndo);
    EXPECT_EQ(Tools::GetActiveToolType(), ToolType::Selection);
}

TEST_F(InteractionTest, EveryContextActionIsOfferedForSomeSelection) {
    DebugMode::SetMode(DebugMode::kDebugModeEditCircleTool, true);
    DebugMode::SetMode(DebugMode::kDebugModeEditSplineTool, true);
    std::set<ContextMenuAction> offered;
    // Collects the actions over all the menus of the test, since no single selection has to offer
    // them all.
    listener.On(kShowContextMenu, [&](const auto& menu) { offered.insert(menu.first.begin(), menu.first.end()); });
    // A right drag that ends where it began counts as a click and opens the menu; over a distance
    // it would turn the view.
    const auto rightClick = [](const Point3d& point) { Drag(point, point, MouseButton::Right); };

    AddBox();
    Do(kPrimitiveCylinder);
    Click({22, 2, 0});
    Do(kDrawSpline);
    Clicks({{0, -10, 0}, {5, -15, 0}, {15, -12, 0}});
    Enter();
    Escape();
    for (const Point3d& point : {Point3d{22, -3, 5}, {22, -3, 10}, {5, -15, 0}, kOnTop})
        rightClick(point);
    // Adds a second face of the box to the selection, so that the next menu is the one for several
    // faces.
    Click({3, 0, 7}, KeyboardModifier::Shift);
    rightClick(kOnTop);
    Clicks({kOnTop, kOnTop});
    rightClick(kOnTop);
    // The commands work on the result of the one before: the body becomes a mesh, the mesh is
    // grouped, the group is opened. The menu is asked for over empty ground after each.
    for (const char* command : {kConvertToMeshes, kGroupGroup, kGroupEditInContext}) {
        Do(command);
        rightClick({-30, 0, 0});
    }
    // Starts at 1, so the value 0 is not expected in a menu. A new action makes this test fail
    // until some selection above offers it.
    for (size_t action = 1; action < kContextMenuActionCount; ++action)
        EXPECT_TRUE(offered.contains(static_cast<ContextMenuAction>(action))) << action;
}

} // namespace
