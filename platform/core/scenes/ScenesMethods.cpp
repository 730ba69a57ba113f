/*
 * Makes the scene functions callable from scripts under "Velmo.Scenes.", along with the capture
 * flags as an enum. Most entries bind the C++ function directly, so scripts get the same checks,
 * undo steps and messages as other callers; lambdas adapt the few whose C++ form does not suit a
 * script.
 */
#include "core/scenes/CameraEditor.h"
#include "core/scenes/Playback.h"
#include "gryph/scripting/ScriptInstance.h"

namespace Velmo::Scripting {

void RegisterVelmoCoreScenesMethods(Gryph::ScriptInstance& instance) {
    using namespace Scenes;
    // `inputs` names the parameters in the order of the function's own and may give defaults, so
    // both must be changed together.
    const auto bind = [&](const std::string& name, const char* inputs, auto function) {
        instance.Bind("Velmo.Scenes." + name, inputs, function);
    };
    // The values are bits that add up: camera and layers together are 1 + 16 = 17.
    instance.BindEnum("Velmo.SceneCaptureFlags", {{"CAMERA", kCaptureCamera},
                                                  {"VISUAL_STYLES", kCaptureVisualStyles},
                                                  {"SUN_AND_SHADOWS", kCaptureSunAndShadows},
                                                  {"LAYERS", kCaptureLayers}});
    // Without `after` the scene goes last among those in no animation.
    bind("AddScene", "after = \"\"", AddScene);
    bind("AddNewSceneToAnimation", "animation", AddNewSceneToAnimation);
    bind("AddSceneAnimation", "", AddSceneAnimation);
    bind("RemoveScene", "scene", RemoveScene);
    bind("RemoveAnimation", "animation", RemoveAnimation);
    bind("UpdateScene", "scene", UpdateScene);
    bind("ActivateScene", "scene", ActivateScene);
    // Hands out the names alone, in list order; they are what the other functions take to identify
    // an animation.
    bind("GetAnimationNames", "", [] {
        std::vector<std::string> names;
        for (const SceneAnimation& animation : GetSceneAnimations())
            names.push_back(animation.name);
        return names;
    });
    bind("GetSceneNamesFromAnimation", "animation = \"\"", GetSceneNamesFromAnimation);
    // Without a reference the scenes go last, and `below` then makes no difference. An empty
    // animation name takes them out of their animations.
    bind("AddScenesToAnimation", "animation, scenes, reference = \"\", below = true", AddScenesToAnimation);
    bind("RearrangeAnimations", "animations, target = \"\", below = true", RearrangeAnimations);
    bind("SetSceneName", "oldName, newName", SetSceneName);
    bind("SetAnimationName", "oldName, newName", SetAnimationName);
    // Answers a pair, whose first value tells whether the scene exists.
    bind("GetPropertiesToCapture", "scene", GetPropertiesToCapture);
    bind("SetPropertiesToCapture", "scene, flags", SetPropertiesToCapture);
    bind("GetIncludeInAnimation", "scene", GetIncludeInAnimation);
    bind("SetIncludeInAnimation", "scene, include", SetIncludeInAnimation);
    bind("GetPauseTime", "scene", GetPauseTime);
    bind("SetPauseTime", "scene, seconds", SetPauseTime);
    bind("GetTransitionTime", "scene", GetTransitionTime);
    bind("SetTransitionTime", "scene, seconds", SetTransitionTime);
    bind("GetUseCameraSpeed", "scene", GetUseCameraSpeed);
    bind("SetUseCameraSpeed", "scene, use", SetUseCameraSpeed);
    bind("GetCameraSpeed", "scene", GetCameraSpeed);
    bind("SetCameraSpeed", "scene, mph", SetCameraSpeed);
    bind("GetAnimationLoop", "animation", GetAnimationLoop);
    bind("SetAnimationLoop", "animation, loop", SetAnimationLoop);
    bind("IsPresenting", "", IsPresenting);
    // Scripts choose what to play and from where; the remaining four arguments are fixed here.
    bind("StartStopAnimation", "start, animation = \"\", scene = \"\"",
         [](bool start, const std::string& animation, const std::string& scene) {
             return StartStopAnimation(start, animation, scene, false, 30, false, false);
         });
    bind("GetEditCameras", "", GetEditCameras);
    bind("SetEditCameras", "on, animation = \"\", scene = \"\"", SetEditCameras);
}

} // namespace Velmo::Scripting
