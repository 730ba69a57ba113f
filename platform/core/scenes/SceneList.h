#pragma once

#include "core/cameras/Camera.h"
#include "core/scenes/Scenes.h"
#include "core/styles/VisualStyle.h"
#include "core/sun/SunAndLocation.h"
#include "gryph/Ids.h"

#include <functional>
#include <map>

namespace Velmo::Scenes {

/// Everything that a scene can restore.
struct ViewState {
    Camera camera;
    VisualStyle style;
    SunLocationData sun;
    std::map<Gryph::ObjectID, bool> visibleLayers;

    static ViewState Capture();
    /// Puts all but the camera into effect. Playback leaves the sun's passing positions out of the modified state.
    void Apply(bool isPlayback) const;
};

struct Scene {
    ViewState view;
    SceneCaptureFlags captures = kCaptureAll;
    bool included = true;
    double pauseTime = 1;
    double transitionTime = 2;
    bool useCameraSpeed = false;
    double cameraSpeed = 10;

    bool IsValid() const;
    /// `base` with the parts that this scene captures replaced.
    ViewState Over(ViewState base) const;
};

/// All scenes and animations. It is kept as an attribute of the root history, which saves it and makes it undoable.
struct SceneList {
    std::map<std::string, Scene> scenes;
    /// The scenes in no animation.
    std::vector<std::string> loose;
    std::vector<SceneAnimation> animations;

    /// Whether each scene is valid and in exactly one list, and no name is blank or used twice.
    bool IsValid() const;
};

const SceneList& GetSceneList();

/// Changes a copy of the list and, if that answers true and leaves it valid, stores it as one undo step.
bool EditSceneList(const std::string& undoName, const std::function<bool(SceneList&)>& edit);

/// Edits one scene and announces it.
bool EditScene(const std::string& name, const std::function<void(Scene&)>& edit);

/// Reads the list from the model again; true if it had changed there.
bool ReloadSceneList();

} // namespace Velmo::Scenes
