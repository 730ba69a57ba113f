/*
 * Shows the cameras of an animation's scenes, or of one scene, as an overlay, and lets the pointer
 * drag a camera's position or target. Grab, Drag and Release work on shots copied from the scene
 * list: a drag changes the copy, and Release writes it back through EditScene. Messages about
 * scenes and playback rebuild the copy, so the overlay follows changes made elsewhere. At most one
 * editor is held at a time, and SetEditCameras replaces it.
 */
#include "core/scenes/CameraEditor.h"

#include "core/app/Area.h"
#include "core/cameras/Cameras.h"
#include "core/graphics/Overlay.h"
#include "core/scenes/Playback.h"
#include "core/scenes/SceneList.h"
#include "core/tools/ToolManager.h"

namespace Velmo::Scenes {
namespace {

using Gryph::Point3d;

constexpr char kOverlay[] = "SceneCameras";
constexpr float kGripSize = 12; // pixels
constexpr Gryph::Color kColor{70, 118, 169};

// The frame stands an eighth of the way to the target and is 3 to 2 whatever the window's shape: a
// view height of 16 gives a halfHeight of 1, so a frame 3 wide and 2 high.
void DrawCamera(Graphics::Overlay& overlay, const std::string& name, const Camera& camera) {
    const double depth = camera.Distance() / 8;
    const double halfHeight = camera.ViewHeight() / 16;
    std::vector<Point3d> frame;
    for (const auto& [right, up] : {std::pair{-1.5, -1.0}, {1.5, -1}, {1.5, 1}, {-1.5, 1}}) {
        frame.push_back(camera.position + camera.Forward() * depth +
                        (camera.Right() * right + camera.Upward() * up) * halfHeight);
        overlay.AddLine(camera.position, frame.back(), {kColor});
    }
    overlay.AddPolyline(frame, {kColor}, true);
    overlay.AddLine(camera.position, camera.target, {kColor, 1, true});
    overlay.AddMarker(camera.position, {.color = kColor, .size = kGripSize});
    overlay.AddMarker(camera.target, {.color = kColor, .size = kGripSize * 2 / 3});
    overlay.AddLabel(camera.position, name, {.anchor = {0.5, 1}, .offset = {0, -kGripSize}});
}

// Samples 33 positions, both ends included, so that the line follows the curve of Interpolate.
void DrawPath(Graphics::Overlay& overlay, const Camera& from, const Camera& to) {
    constexpr int kSteps = 32;
    std::vector<Point3d> path;
    for (int step = 0; step <= kSteps; ++step)
        path.push_back(Interpolate(from, to, double(step) / kSteps).position);
    overlay.AddPolyline(path, {{240, 140, 0}, 2});
}

class CameraEditor final : public DragHandle, private MessageListener {
public:
    CameraEditor(std::string animationName, std::string sceneName)
        : animationName(std::move(animationName)), sceneName(std::move(sceneName)) {
        OnAny({&kSceneAdded, &kSceneRemoved, &kSceneUpdated, &kSceneNameUpdated, &kScenesUpdated,
               &kScenesAnimationStartStop},
              [this] { Reload(); });
        Reload();
    }

    bool Grab(const PointerEvent& event) override {
        // The first grip within reach wins, not the nearest: shots in their order, and in each the
        // position before the target.
        for (size_t index = 0; index < shots.size(); ++index)
            for (Point3d Camera::*point : {&Camera::position, &Camera::target}) {
                const Point3d& grip = shots[index].camera.*point;
                if (Cameras::IsInFront(grip) &&
                    Cameras::PixelDistance(Cameras::WorldToScreen(grip), event.position) <= kGripSize) {
                    grabbed = {index, point};
                    return true;
                }
            }
        return false;
    }

    void Drag(const PointerEvent& event) override {
        if (!grabbed)
            return;
        // Moved on a copy, so a step that would make the camera invalid is dropped and the last
        // valid one stays.
        Camera moved = shots[grabbed->shot].camera;
        moved.*grabbed->point = Cameras::ScreenToWorld(event.position, moved.*grabbed->point);
        if (moved.IsValid())
            shots[grabbed->shot].camera = moved;
        Draw();
    }

    void Release() override {
        if (!grabbed)
            return;
        // A copy, because EditScene broadcasts the name it was given and Reload clears the shots
        // in answer; a reference into them would dangle during that broadcast.
        const Shot shot = shots[grabbed->shot];
        EditScene(shot.name, [&](Scene& scene) { scene.view.camera = shot.camera; });
    }

private:
    struct Shot {
        std::string name;
        Camera camera;
        bool included;
    };
    struct Grip {
        size_t shot;
        Point3d Camera::*point;
    };

    /// Nothing is shown during playback, which would otherwise fly through its own cameras.
    void Reload() {
        // The grip holds an index into the shots, which means nothing once they are rebuilt. A
        // reload in the middle of a drag therefore ends it.
        grabbed.reset();
        shots.clear();
        const auto& scenes = GetSceneList().scenes;
        for (const auto& name :
             animationName.empty() ? std::vector{sceneName} : GetSceneNamesFromAnimation(animationName))
            if (!IsPresenting() && scenes.contains(name) && (scenes.at(name).captures & kCaptureCamera))
                shots.push_back({name, scenes.at(name).view.camera, scenes.at(name).included});
        Draw();
    }

    void Draw() const {
        Graphics::Overlay overlay;
        std::vector<Camera> route;
        // A scene that is not included still shows its camera, but the route passes it by.
        for (const Shot& shot : shots) {
            DrawCamera(overlay, shot.name, shot.camera);
            if (shot.included)
                route.push_back(shot.camera);
        }
        // A loop returns to its start: cameras A, B and C give the paths A to B, B to C and C to
        // A. A lone camera has no path.
        if (route.size() > 1 && GetAnimationLoop(animationName))
            route.push_back(route.front());
        for (size_t i = 1; i < route.size(); ++i)
            DrawPath(overlay, route[i - 1], route[i]);
        // Set even when there are no shots, so that the empty overlay takes the place of the last
        // drawing.
        Graphics::SetOverlay(kOverlay, std::move(overlay));
    }

    const std::string animationName;
    const std::string sceneName;
    std::vector<Shot> shots;
    std::optional<Grip> grabbed;
};

std::shared_ptr<CameraEditor> editor;

} // namespace

bool GetEditCameras() {
    return editor != nullptr;
}

void SetEditCameras(bool on, const std::string& animationName, const std::string& sceneName) {
    // The old overlay goes before the new editor is made, because the constructor already draws
    // under the same key and a later removal would take that drawing away.
    if (std::exchange(editor, nullptr))
        Graphics::RemoveOverlay(kOverlay);
    if (on) {
        editor = std::make_shared<CameraEditor>(animationName, sceneName);
        ToolManager::Instance().AddDragHandle(editor);
    }
}

Area GetCameraEditorArea() {
    // Terminating only drops the editor; closing takes its overlay away too.
    return {
        .name = "sceneCameras", .terminate = [] { editor.reset(); }, .closing = [] { SetEditCameras(false, {}, {}); }};
}

} // namespace Velmo::Scenes
