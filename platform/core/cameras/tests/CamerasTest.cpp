/*
 * Tests the camera by what its callers can observe: where points land on the screen, which view is
 * named, whether a glide runs and what a file brings back. Tests of mapping and fitting run in
 * both projections. Apart from the glide test, they read the camera right after a command, which
 * relies on AnimateTo jumping when no view is on screen.
 */
#include "core/cameras/Cameras.h"
#include "core/cameras/Navigation.h"
#include "core/cameras/View.h"
#include "core/commands/Commands.h"
#include "core/document/Model.h"
#include "core/files/Files.h"
#include "core/graphics/Graphics.h"
#include "core/selection/Selection.h"
#include "gryph/Gryph.h"
#include "testing/CoreFixture.h"

using namespace Velmo;
using namespace Gryph;
using View::ViewDirection;

namespace {

constexpr ProjectionType kProjections[] = {ProjectionType::Perspective, ProjectionType::Orthographic};

class CamerasTest : public CoreFixture {
protected:
    static ObjectID AddBox(const Interval3d& box) {
        ObjectID body{};
        EXPECT_TRUE(APIAddBox(0, box.min, box.max, body).IsGood());
        return body;
    }

    // Compares in pixels, so that the tolerance means the same across the width and the height.
    static void ExpectAt(const Point3d& point, const Point2d& screen) {
        EXPECT_LT(Cameras::PixelDistance(Cameras::WorldToScreen(point), screen), 1e-6);
    }

    /// How far the box reaches from the middle of the view: 1 at its border.
    static double Reach(const Interval3d& box) {
        // Screen positions run from 0 to 1, so a corner at 0.925 reaches 2 * 0.925 - 1 = 0.85, the
        // share that View fits a box to.
        double reach = 0;
        for (const Point3d& corner : box.corners()) {
            const Point2d screen = Cameras::WorldToScreen(corner);
            reach = std::max({reach, std::abs(2 * screen.x - 1), std::abs(2 * screen.y - 1)});
        }
        return reach;
    }
};

TEST_F(CamerasTest, PickRaysAgreeWithTheProjectionAndStartInFrontOfTheModel) {
    // Far larger than the home camera's distance, so that parts of it lie behind the camera.
    const Interval3d site{{-5000, -5000, 0}, {5000, 5000, 10}};
    AddBox(site);
    for (const ProjectionType projection : kProjections) {
        Cameras::SetProjectionType(projection);
        const Point3d point{3, 20, 7};
        EXPECT_LT(Cameras::GetPickRay(Cameras::WorldToScreen(point)).distanceTo(point), 1e-6);
        // A step along Right keeps the depth, so ten pixel sizes must come out as ten pixels in
        // perspective too.
        const Point3d beside = point + Cameras::GetCamera().Right() * (10 * Cameras::GetPixelSize(point));
        EXPECT_NEAR(Cameras::PixelDistance(Cameras::WorldToScreen(point), Cameras::WorldToScreen(beside)), 10, 1e-6);
    }
    // The loop ends with the orthographic projection, in which what lies behind the camera is also
    // visible and the ray has to start before it.
    for (const Point3d& corner : site.corners())
        EXPECT_GT(Cameras::GetPickRay({0.5, 0.5}).parameterOf(corner), 0);
}

TEST_F(CamerasTest, ThePointUnderThePointerStaysUnderIt) {
    for (const ProjectionType projection : kProjections) {
        Cameras::SetProjectionType(projection);
        const Point3d point{30, 5, 2};
        const Point2d screen = Cameras::WorldToScreen(point);
        const double pixel = Cameras::GetPixelSize(point);
        // The point is the fixed point of the zoom and the pivot of the orbit, so neither may
        // shift it on the screen; as the anchor of the pan it moves by exactly the drag.
        Navigation::Zoom(point, 2);
        ExpectAt(point, screen);
        EXPECT_NEAR(Cameras::GetPixelSize(point), pixel / 2, 1e-9);
        Navigation::Orbit(point, {0.2, 0.1});
        ExpectAt(point, screen);
        Navigation::Pan(point, {0.1, -0.2});
        ExpectAt(point, screen + Vector2d{0.1, -0.2});
    }
}

TEST_F(CamerasTest, OrbitFollowsTheDragStaysLevelAndStopsOverhead) {
    View::SetViewDirection(ViewDirection::Front);
    const Point3d pivot = Cameras::GetCamera().target;
    Navigation::Orbit(pivot, {0.05, 0});
    // The camera looks along +y, so this point is on the near side of the pivot and must follow a
    // drag to the right.
    EXPECT_GT(Cameras::WorldToScreen(pivot + Vector3d{0, -5, 0}).x, 0.5);
    // Three view heights would turn the camera by 3 * pi; the pitch stops at straight down
    // instead.
    Navigation::Orbit(pivot, {0.1, 3});
    EXPECT_EQ(View::GetViewDirection(), ViewDirection::Top);
    // Dragging up by 0.1 raises the pitch by 18 degrees, from -90 to -72, which must leave the
    // picture upright.
    Navigation::Orbit(pivot, {0.1, -0.1});
    EXPECT_NEAR(Cameras::GetCamera().Right().z, 0, 1e-9);
    EXPECT_GT(Cameras::GetCamera().Upward().z, 0);
}

TEST_F(CamerasTest, NamedViewsFitTheModel) {
    // Long and flat, so that the width limits the fit in some views and the height in others.
    const Interval3d box{{100, 200, 0}, {400, 230, 20}};
    AddBox(box);
    const std::pair<const char*, ViewDirection> views[] = {
        {kViewProjectionZNeg, ViewDirection::Top},   {kViewProjectionZPos, ViewDirection::Bottom},
        {kViewProjectionYPos, ViewDirection::Front}, {kViewProjectionYNeg, ViewDirection::Back},
        {kViewProjectionXPos, ViewDirection::Left},  {kViewProjectionXNeg, ViewDirection::Right},
        {kView3DHomeView, ViewDirection::None}};
    for (const ProjectionType projection : kProjections)
        for (const auto& [command, direction] : views) {
            // Set anew for each command, to show that the command keeps it, going home included.
            Cameras::SetProjectionType(projection);
            Commands::DoCommand(command);
            EXPECT_EQ(View::GetViewDirection(), direction);
            EXPECT_EQ(Cameras::GetProjectionType(), projection);
            EXPECT_NEAR(Reach(box), 0.85, 0.01) << command;
        }
}

TEST_F(CamerasTest, ZoomsToTheSelectionAndAlignsWithAFace) {
    const Interval3d box{{0, 0, 0}, {10, 10, 10}};
    const ObjectID body = AddBox(box);
    // Far from the first box, so that fitting the whole model by mistake would leave that box much
    // too small.
    AddBox({{500, 0, 0}, {510, 10, 10}});
    Selection::SetSelections({{{0, body}}});
    Commands::DoCommand(kViewZoomSelection);
    EXPECT_NEAR(Reach(box), 0.85, 0.01);
    // The selection is a body, not a face.
    EXPECT_FALSE(View::AlignWithSelectedFace());

    ObjectIDs faces;
    ASSERT_TRUE(APIGetObjectsByTypeReadOnly(0, body, nObjectType::Face, faces).IsGood());
    std::set<ViewDirection> seen;
    for (const ObjectID face : faces) {
        // Each face has to be judged from the same place, not from where the last alignment left
        // the camera.
        Graphics::ResetCamera();
        Selection::SetSelections({{{0, face}}});
        EXPECT_TRUE(View::AlignWithSelectedFace());
        seen.insert(View::GetViewDirection());
    }
    // Six faces give three views, because opposite faces are both looked at from the camera's
    // side: from above, from -y and from +x.
    EXPECT_EQ(seen, (std::set{ViewDirection::Top, ViewDirection::Front, ViewDirection::Right}));
}

TEST_F(CamerasTest, GlidesOnTimerTicksUntilTheUserTakesOver) {
    // AnimateTo glides only when a view is on screen.
    Initialize3D(CreateAppContext(800, 600), false);
    const Camera start = Cameras::GetCamera();
    // Looks straight down, so the default up vector would make it invalid.
    const Camera overhead{.position = {0, 0, 50}, .up = {0, 1, 0}};
    Cameras::AnimateTo(overhead, 1);
    HandleTimerTick(0.5f);
    EXPECT_TRUE(Cameras::IsAnimating());
    // Half the time is also half the eased way, so the pitch is midway.
    EXPECT_NEAR(Cameras::GetCamera().Pitch(), (start.Pitch() + overhead.Pitch()) / 2, 1e-9);
    // Brings the elapsed time to 1.1 of 1 second; the excess is cut off and the end is met
    // exactly.
    HandleTimerTick(0.6f);
    EXPECT_EQ(Cameras::GetCamera(), overhead);

    Cameras::AnimateTo(start, 1);
    // Navigation sets the camera directly, which ends the glide.
    Navigation::Fly(1, 0, 0);
    EXPECT_FALSE(Cameras::IsAnimating());
}

TEST_F(CamerasTest, RefusesUnusableCameras) {
    const Camera before = Cameras::GetCamera();
    // In turn: position and target coincide, up lies along the line of sight, the field of view is
    // too wide, and a coordinate is not a number.
    for (const Camera& camera : {Camera{.position = {0, 0, 0}}, Camera{.up = {0, 1, 0}}, Camera{.fieldOfView = 180},
                                 Camera{.position = {NAN, 0, 0}}})
        Cameras::SetCamera(camera);
    Navigation::Zoom({0, 0, 0}, 0);
    EXPECT_EQ(Cameras::GetCamera(), before);
    EXPECT_ANY_THROW((json{{"position", {1, 1, 1}}, {"target", {1, 1, 1}}}.get<Camera>()));
}

TEST_F(CamerasTest, IsSavedWithTheModelWithoutModifyingIt) {
    Navigation::Swivel({0.3, 0.1});
    EXPECT_FALSE(Velmo::Model::IsModified());
    const Camera saved = Cameras::GetCamera();
    ASSERT_TRUE(SaveFile(TempPath("a.vmd")));
    // Puts the home camera back, so that the last check can only pass if the file supplied the
    // saved one.
    NewFile(true);
    EXPECT_EQ(Cameras::GetCamera(), View::GetHomeCamera());
    ASSERT_TRUE(OpenFile(TempPath("a.vmd")));
    // Compares exactly, so the file has to keep every number without rounding.
    EXPECT_EQ(Cameras::GetCamera(), saved);
}

} // namespace
