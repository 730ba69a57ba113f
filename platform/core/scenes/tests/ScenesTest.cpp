/*
 * Tests scenes through the public functions: what activation restores, how edits, undo and saving
 * treat the list, how playback and recording run over time, and how a camera is dragged. The
 * shared fixture builds one animation of three scenes that differ in camera position and hour.
 * With the default pause of 1 second and transition of 2, they arrive at 0, 3 and 6 seconds and
 * the animation ends at 7, which the timed tests count on.
 */
#include "core/cameras/Cameras.h"
#include "core/document/Model.h"
#include "core/layers/Layers.h"
#include "core/scenes/CameraEditor.h"
#include "core/scenes/Playback.h"
#include "core/scenes/SceneList.h"
#include "core/styles/VisualStyles.h"
#include "core/tools/Events.h"
#include "core/undo/UndoManagement.h"
#include "testing/CoreFixture.h"
#include "testing/TestApplication.h"

using namespace Velmo;
using namespace Velmo::Scenes;
using Names = std::vector<std::string>;

namespace {

/// "Animation 1" with three scenes that look north from x = 0, 100 and 200, at 8, 10 and 12 o'clock.
class SceneAnimations : public CoreFixture {
protected:
    // The numbered names "Animation 1" and "Scene 1" to "Scene 3" come from the functions
    // themselves, so the tests depend on starting with an empty list.
    SceneAnimations() {
        AddSceneAnimation();
        for (int i = 0; i < 3; ++i) {
            LookFrom(100 * i);
            SunAndLocation::SetTimeOfDay(8 + 2 * i, true, true);
            AddNewSceneToAnimation(kAnimation);
        }
    }

    static void LookFrom(double x) { Cameras::SetCamera({{x, -50, 10}, {x, 0, 10}}); }
    static double CameraX() { return Cameras::GetCamera().position.x; }
    static double Hour() { return SunAndLocation::GetLocationDateTime().timeOfDay; }
    static void Play(const std::string& from = {}) {
        StartStopAnimation(true, kAnimation, from, false, 30, false, false);
    }

    static constexpr char kAnimation[] = "Animation 1";
};

// Captures one view, then restores it four times with a single flag each. Every check compares
// "was restored" with "was asked for", so it fails both when a part is missing and when one comes
// back uninvited.
TEST_F(SceneAnimations, ASceneRestoresOnlyWhatItCaptures) {
    Layers::AddLayer(Model::GetHistoryID(), "Trees", true);
    const auto change = [](double x, bool on) {
        LookFrom(x);
        SunAndLocation::SetTimeOfDay(on ? 15 : 9, true, true);
        VisualStyles::SetShadowsVisible(on);
        VisualStyles::SetShadowIntensity(on ? 0.75f : 0.25f);
        Layers::SetLayerVisibility("Trees", on);
    };
    change(7, true);
    ASSERT_TRUE(UpdateScene("Scene 1"));
    for (const SceneCaptureFlags flag : {kCaptureCamera, kCaptureVisualStyles, kCaptureSunAndShadows, kCaptureLayers}) {
        SetPropertiesToCapture("Scene 1", flag);
        // Sets each part to something other than the captured value, so a match afterwards must
        // come from the activation.
        change(-7, false);
        ASSERT_TRUE(ActivateScene("Scene 1"));
        EXPECT_EQ(CameraX() == 7, flag == kCaptureCamera);
        EXPECT_EQ(VisualStyles::GetShadowIntensity() == 0.75f, flag == kCaptureVisualStyles);
        EXPECT_EQ(Hour() == 15, flag == kCaptureSunAndShadows);
        // Whether shadows show goes with the sun, while their intensity goes with the visual
        // style.
        EXPECT_EQ(VisualStyles::GetShadowsVisible(), flag == kCaptureSunAndShadows);
        EXPECT_EQ(Layers::GetLayerList()[0].visible, flag == kCaptureLayers);
    }
}

// The order runs from 1, 2, 3 to 2, 1, 3, then 3, 2, 1, and with Scene 2 taken out to 3, 1.
// Removing the animation appends these two behind Scene 2 among the loose scenes. The refused
// edits in between must leave no trace.
TEST_F(SceneAnimations, AreReorderedRenamedUndoneAndSaved) {
    EXPECT_FALSE(MoveSceneUp("Scene 1"));
    EXPECT_TRUE(MoveSceneDown("Scene 1"));
    EXPECT_TRUE(AddScenesToAnimation(kAnimation, {"Scene 3"}, "Scene 2", false));
    EXPECT_TRUE(AddScenesToAnimation({}, {"Scene 2"}, {}, true));
    EXPECT_FALSE(AddScenesToAnimation(kAnimation, {"No such scene"}, {}, true));
    EXPECT_FALSE(SetSceneName("Scene 1", kAnimation));
    EXPECT_FALSE(SetSceneName("Scene 1", "Scene 2"));
    EXPECT_FALSE(SetPauseTime("Scene 1", -1));
    EXPECT_TRUE(SetSceneName("Scene 1", "Entrée"));
    EXPECT_TRUE(RemoveAnimation(kAnimation));
    EXPECT_EQ(GetSceneNamesFromAnimation({}), (Names{"Scene 2", "Scene 3", "Entrée"}));

    MessageLog log;
    // Takes back just the removal, so the animation returns with Scene 3 and the renamed scene.
    UndoManagement::Undo();
    EXPECT_EQ(log.Count(kScenesUpdated), 1);
    ASSERT_TRUE(SaveFile(TempPath("scenes.vmd")));
    NewFile(true);
    EXPECT_TRUE(GetSceneAnimations().empty());
    ASSERT_TRUE(OpenFile(TempPath("scenes.vmd")));
    EXPECT_EQ(GetSceneNamesFromAnimation(kAnimation), (Names{"Scene 3", "Entrée"}));
}

TEST_F(SceneAnimations, PlaybackPausesTravelsAndEnds) {
    Play();
    const struct {
        float seconds;
        double x, hour;
    } steps[] = {{0.5, 0, 8}, {1.5, 50, 9}, {1.5, 100, 10}, {1.5, 150, 11}, {1.5, 200, 12}};
    // The ticks add up to 0.5, 2, 3.5, 5 and 6.5 seconds: by turns resting at a scene and halfway
    // to the next. The last tick, to 7.5, passes the end.
    for (const auto& step : steps) {
        HandleTimerTick(step.seconds);
        EXPECT_NEAR(CameraX(), step.x, 1e-6);
        EXPECT_NEAR(Hour(), step.hour, 1e-6);
        EXPECT_TRUE(IsPresenting());
    }
    HandleTimerTick(1);
    EXPECT_FALSE(IsPresenting());
}

TEST_F(SceneAnimations, PlaybackSkipsExcludedScenesKeepsTheCameraSpeedAndLoops) {
    SetIncludeInAnimation("Scene 2", false);
    SetUseCameraSpeed("Scene 3", true);
    // This is 20 feet per second, so the 200 feet from Scene 1 to Scene 3 take 10 seconds.
    SetCameraSpeed("Scene 3", 20 * 3600 / 5280.0);
    SetAnimationLoop(kAnimation, true);
    Play();
    // One second of pause and half of the 10 second journey lead to x = 100.
    HandleTimerTick(1 + 5);
    EXPECT_NEAR(CameraX(), 100, 1e-3);
    // Arrival at 11, pause until 12 and the way back until 14; half a second more falls in the
    // first scene's pause of the second round.
    HandleTimerTick(5 + 1 + 2 + 0.5);
    EXPECT_NEAR(CameraX(), 0, 1e-3);
    EXPECT_TRUE(IsPresenting());
}

TEST_F(SceneAnimations, ARecordingMakesOnePassBlendsChangesOfStyleAndEndsOnce) {
    VisualStyles::SetShadowIntensity(0.9f);
    // The camera and hour are still those of Scene 3, so its shadow intensity is all that changes.
    UpdateScene("Scene 3");
    SetAnimationLoop(kAnimation, true);
    // The first run gets past its 35 frames without reaching 1000; the second is stopped at the
    // third frame.
    for (const std::uint64_t stopAt : {1000, 3}) {
        MessageLog log;
        MessageListener recorder;
        std::uint64_t frames = 0;
        double weights = 0;
        recorder.On(kScenesRecordFrame, [&](const std::pair<std::uint64_t, double>& frame) {
            if (frame.second != kWholeFrame)
                weights += frame.second;
            else if (++frames == stopAt)
                StopAnimation();
        });
        ASSERT_TRUE(StartStopAnimation(true, kAnimation, {}, true, 5, false, true));
        ASSERT_TRUE(WaitFor([] { return !IsPresenting(); }));
        // Lets queued events run first, so that an end announced twice would be counted.
        QCoreApplication::processEvents();
        EXPECT_EQ(frames, std::min<std::uint64_t>(7 * 5, stopAt));
        // The style changes between seconds 4 and 6. At five frames a second, nine frames lie
        // strictly between, and the partial weights are expected to sum to 1 for each. Stopping
        // after three frames comes before that.
        EXPECT_NEAR(weights, stopAt == 3 ? 0 : 9, 1e-9);
        EXPECT_EQ(log.Count(kScenesRecordEnd), 1);
    }
}

TEST_F(SceneAnimations, DraggingACameraUpdatesItsSceneInOneUndoStep) {
    const auto eye = [] { return GetSceneList().scenes.at("Scene 2").view.camera.position; };
    // Looks straight at the camera of Scene 2 from 350 feet behind, so the drag by 20 across and
    // 30 up runs parallel to the screen and keeps its depth.
    Cameras::SetCamera({{100, -400, 10}, {100, 0, 10}});
    SetEditCameras(true, kAnimation, {});
    const Gryph::Point3d before = eye(), after = before + Gryph::Vector3d{20, 0, 30};
    Events::MouseDown(Cameras::WorldToScreen(before), MouseButton::Left, KeyboardModifier::None);
    Events::MouseMove(Cameras::WorldToScreen(after), MouseButton::Left, KeyboardModifier::None);
    Events::MouseUp(Cameras::WorldToScreen(after), MouseButton::Left, KeyboardModifier::None);
    EXPECT_TRUE(eye().isEqual(after, 1e-3));
    // A single undo must bring back the exact position, so press, move and release may leave one
    // step between them.
    UndoManagement::Undo();
    EXPECT_EQ(eye(), before);
}

} // namespace
