#pragma once

#include "core/messages/Message.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace Velmo {

struct Area;

/// What a scene restores; the values combine as bits.
enum SceneCaptureFlags : unsigned {
    kCaptureCamera = 1,
    kCaptureVisualStyles = 2,
    kCaptureSunAndShadows = 4,
    kCaptureLayers = 16,
    kCaptureAll = kCaptureCamera | kCaptureVisualStyles | kCaptureSunAndShadows | kCaptureLayers,
};

/// Scenes that are played in order.
struct SceneAnimation {
    std::string name;
    std::vector<std::string> sceneNames;
    bool loop = false;
};

// These carry the new or current name.
using kSceneAddedType = Message<std::string>;
using kSceneActivatedType = Message<std::string>;
extern const kSceneAddedType kSceneAdded;
extern const kSceneAddedType kAnimationAdded;
extern const kSceneAddedType kSceneNameUpdated;
extern const kSceneAddedType kAnimationNameUpdated;
extern const Message<std::string> kSceneRemoved;
extern const Message<std::string> kSceneUpdated;
extern const kSceneActivatedType kSceneActivated;
/// Any other change: the order, an animation, an undo.
extern const Message<> kScenesUpdated;

/// Stored views of the sketch, and animations through them. Both go by name, and no two share one. Every edit is one
/// undo step; it answers false, changing nothing, for a name or value that is not valid.
namespace Scenes {

bool AreScenesInitialized();

/// Captures the view as a new scene after `after`, or else last of those in no animation. Answers its name.
std::pair<bool, std::string> AddScene(const std::string& after);
std::pair<bool, std::string> AddNewSceneToAnimation(const std::string& animation);
std::pair<bool, std::string> AddSceneAnimation();
bool RemoveScene(const std::string& scene);
/// Its scenes stay, in no animation.
bool RemoveAnimation(const std::string& animation);
/// Captures the view afresh.
bool UpdateScene(const std::string& scene);
/// Restores what the scene captures. An animation stands for its first scene.
bool ActivateScene(const std::string& name);

const std::vector<SceneAnimation>& GetSceneAnimations();
/// For the empty name, the scenes in no animation.
std::vector<std::string> GetSceneNamesFromAnimation(const std::string& animation);
std::uint64_t GetNumberOfScenesWithAnimation(const std::string& animation);
/// Empty for a scene in none.
std::string GetAnimationForScene(const std::string& scene);

/// Moves scenes into an animation, or for the empty name out of all, below or above `reference`; without one, last.
bool AddScenesToAnimation(const std::string& animation, const std::vector<std::string>& scenes,
                          const std::string& reference, bool below);
/// Moves animations below or above `target`; without one, last.
bool RearrangeAnimations(const std::vector<std::string>& animations, const std::string& target, bool below);
bool MoveSceneUp(const std::string& scene);
bool MoveSceneDown(const std::string& scene);

bool IsValidSceneName(const std::string& oldName, const std::string& newName, std::string& message);
bool IsValidAnimationName(const std::string& oldName, const std::string& newName, std::string& message);
bool SetSceneName(const std::string& oldName, const std::string& newName);
bool SetAnimationName(const std::string& oldName, const std::string& newName);

std::pair<bool, SceneCaptureFlags> GetPropertiesToCapture(const std::string& scene);
bool SetPropertiesToCapture(const std::string& scene, SceneCaptureFlags flags);
bool GetIncludeInAnimation(const std::string& scene);
bool SetIncludeInAnimation(const std::string& scene, bool include);

/// Seconds that playback rests at the scene.
double GetPauseTime(const std::string& scene);
bool SetPauseTime(const std::string& scene, double seconds);
/// Seconds that playback takes to reach the scene, unless the camera speed decides.
double GetTransitionTime(const std::string& scene);
bool SetTransitionTime(const std::string& scene, double seconds);
bool GetUseCameraSpeed(const std::string& scene);
bool SetUseCameraSpeed(const std::string& scene, bool use);
/// Miles per hour.
double GetCameraSpeed(const std::string& scene);
bool SetCameraSpeed(const std::string& scene, double mph);

// Each answers whether a typed text is valid, and its value; if it is not, `message` says why.
std::pair<bool, double> IsValidScenePauseTime(const std::string& text, std::string& message);
std::pair<bool, double> IsValidSceneTransitionTime(const std::string& text, std::string& message);
std::pair<bool, double> IsValidSceneCameraSpeed(const std::string& text, std::string& message);

bool GetAnimationLoop(const std::string& animation);
bool SetAnimationLoop(const std::string& animation, bool loop);
/// Saved with the sketch, but no edit of it.
bool GetAnimationCollapsed(const std::string& animation);
void SetAnimationCollapsed(const std::string& animation, bool collapsed);

Area GetArea();

} // namespace Scenes
} // namespace Velmo
