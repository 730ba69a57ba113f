/*
 * Carries out the edits and queries on scenes and animations against one shared SceneList. A
 * change is a lambda on a copy of the list, passed to Edit or EditScene; when the lambda answers
 * false the copy is dropped, so it may be left half changed. Messages go out after the list is
 * stored, so listeners read the new state. Which animations are collapsed is kept beside the list,
 * by name, and takes no part in undo.
 */
#include "core/scenes/Scenes.h"

#include "core/app/Application.h"
#include "core/app/Area.h"
#include "core/cameras/Cameras.h"
#include "core/document/Model.h"
#include "core/scenes/SceneList.h"
#include "core/system/Numbers.h"
#include "lingvel/I18N.h"

#include <algorithm>
#include <set>

namespace Velmo {

VELMO_DEFINE_MESSAGE(kSceneAdded);
VELMO_DEFINE_MESSAGE(kAnimationAdded);
VELMO_DEFINE_MESSAGE(kSceneNameUpdated);
VELMO_DEFINE_MESSAGE(kAnimationNameUpdated);
VELMO_DEFINE_MESSAGE(kSceneRemoved);
VELMO_DEFINE_MESSAGE(kSceneUpdated);
VELMO_DEFINE_MESSAGE(kSceneActivated);
VELMO_DEFINE_MESSAGE(kScenesUpdated);

namespace Scenes {
namespace {

using Names = std::vector<std::string>;

// Held outside SceneList, so a change here makes no undo step; GetArea saves and loads it. Names
// of removed or renamed animations can linger, because nothing here erases them at that point.
std::set<std::string> collapsedAnimations;

/// Null if there is none. The list may be const or not.
auto* FindAnimation(auto& list, const std::string& name) {
    const auto found = std::ranges::find(list.animations, name, &SceneAnimation::name);
    return found == list.animations.end() ? nullptr : &*found;
}

/// The scenes of an animation, or for the empty name those in none; null if there is no such animation.
auto* FindNames(auto& list, const std::string& animationName) {
    auto* animation = FindAnimation(list, animationName);
    // The empty name is tested first, so it means the loose scenes whatever the search gave.
    // Otherwise the result points into `list`, and adding or removing animations makes it invalid.
    return animationName.empty() ? &list.loose : animation ? &animation->sceneNames : nullptr;
}

// The animation is looked up in the stored list, but the names are returned from `list`, the copy
// being edited. So a scene is still found under its old name after the copy has lost it, as
// SetSceneName needs. A scene in no animation, or one that does not exist, leads to the loose
// names, so callers must check that the scene is really there.
Names& NamesAround(SceneList& list, const std::string& scene) {
    return *FindNames(list, GetAnimationForScene(scene));
}

/// A scene with the default values stands in for one that does not exist.
const Scene& SceneOrDefault(const std::string& name) {
    static const Scene none;
    const auto found = GetSceneList().scenes.find(name);
    return found == GetSceneList().scenes.end() ? none : found->second;
}

// Scenes and animations share one set of names, so both are searched.
bool IsTaken(const std::string& name) {
    return GetSceneList().scenes.contains(name) || FindAnimation(GetSceneList(), name);
}

// Takes the lowest free number: with "Scene 1" and "Scene 3" in use, the answer is "Scene 2". The
// name is not reserved until an edit stores it.
std::string FreshName(const std::string& stem) {
    for (int number = 1;; ++number)
        if (std::string name = stem + " " + std::to_string(number); !IsTaken(name))
            return name;
}

/// Edits the list and then sends the message.
template <class... Payload>
bool Edit(const std::string& undoName, const std::function<bool(SceneList&)>& edit, const auto& message,
          Payload... payload) {
    // The payload was copied when Edit was called, so a name that refers into the stored list can
    // still be sent after the edit has replaced or removed it there.
    if (!EditSceneList(undoName, edit))
        return false;
    message.Broadcast(payload...);
    return true;
}

/// Reorders `names` so that `moved` stand below or above `reference`, or else last. Those it lacks are added.
void Place(Names& names, const Names& moved, const std::string& reference, bool below) {
    // With names A, B, C, D, moved D, A and reference B, `below` puts the position at C. The part
    // before it keeps B, then come D and A, then C from the rest: B, D, A, C. A reference that is
    // itself moved still marks the place, and one not found gives the end. The result is built
    // apart because `position` points into `names`.
    auto position = std::ranges::find(names, reference);
    if (below && position != names.end())
        ++position;
    Names placed;
    const auto stays = [&](const std::string& name) { return std::ranges::count(moved, name) == 0; };
    std::copy_if(names.begin(), position, std::back_inserter(placed), stays);
    placed.insert(placed.end(), moved.begin(), moved.end());
    std::copy_if(position, names.end(), std::back_inserter(placed), stays);
    names = placed;
}

// An unknown animation makes the lambda answer false, which also drops the scene just put into the
// copy. The name is returned even then, so callers must look at the first value before using it.
std::pair<bool, std::string> AddSceneTo(const std::string& animation, const std::string& after) {
    const std::string name = FreshName(Tr("Scene"));
    const auto add = [&](SceneList& list) {
        // Indexing creates the scene with its default flags and times; the view is then filled
        // from the present state.
        list.scenes[name].view = ViewState::Capture();
        Names* names = FindNames(list, animation);
        if (names)
            Place(*names, {name}, after, true);
        return names != nullptr;
    };
    return {Edit(Tr("Add Scene"), add, kSceneAdded, name), name};
}

bool MoveScene(const std::string& scene, int offset) {
    const auto move = [&](SceneList& list) {
        Names& names = NamesAround(list, scene);
        const auto from = std::ranges::find(names, scene) - names.begin(), to = from + offset;
        // An unknown scene is found at the end, and a neighbour beyond either end is refused: the
        // first of three moved by -1 gives -1, the last moved by 1 gives 3. Refusing here avoids
        // an undo step that changes nothing.
        if (from == std::ssize(names) || to < 0 || to == std::ssize(names))
            return false;
        std::swap(names[from], names[to]);
        return true;
    };
    return Edit(Tr("Reorder Scenes"), move, kScenesUpdated);
}

// Tries the number on a scene whose other values are defaults, so a failure can be put down to
// this value. Text that does not parse becomes -1, which lies outside each of the ranges named in
// the complaints. `message` is left alone on success. The limits themselves are checked by
// Scene::IsValid, so the complaint texts must be changed along with it.
std::pair<bool, double> ParseValue(std::string text, double Scene::*value, const std::string& complaint,
                                   std::string& message) {
    // Accepts a decimal comma, so "2,5" is read as 2.5.
    std::ranges::replace(text, ',', '.');
    Scene scene;
    scene.*value = Numbers::Parse(text).value_or(-1);
    if (!scene.IsValid())
        message = complaint;
    return {scene.IsValid(), scene.*value};
}

} // namespace

bool AreScenesInitialized() {
    return IsAppInitialized();
}

std::pair<bool, std::string> AddScene(const std::string& after) {
    // The new scene joins the animation of `after`. An empty or unknown `after` belongs to no
    // animation, so the scene goes to the end of the loose ones.
    return AddSceneTo(GetAnimationForScene(after), after);
}

std::pair<bool, std::string> AddNewSceneToAnimation(const std::string& animation) {
    return AddSceneTo(animation, {});
}

std::pair<bool, std::string> AddSceneAnimation() {
    const std::string name = FreshName(Tr("Animation"));
    // An animation removed earlier may have left this name in the set, and the new one would then
    // start out collapsed.
    collapsedAnimations.erase(name);
    const auto add = [&](SceneList& list) {
        list.animations.push_back({name});
        return true;
    };
    return {Edit(Tr("Add Animation"), add, kAnimationAdded, name), name};
}

bool RemoveScene(const std::string& scene) {
    const auto remove = [&](SceneList& list) {
        // Both places must give the scene up, or the edit is refused; an unknown name erases
        // nothing from the loose names and stops there.
        return std::erase(NamesAround(list, scene), scene) && list.scenes.erase(scene);
    };
    return Edit(Tr("Remove Scene"), remove, kSceneRemoved, scene);
}

bool RemoveAnimation(const std::string& animation) {
    const auto remove = [&](SceneList& list) {
        // The names are copied from the stored list and appended to the loose ones before the
        // animation goes, so each scene stays in exactly one list. For an unknown or empty name
        // the erase below counts 0 and the whole edit is dropped.
        Place(list.loose, GetSceneNamesFromAnimation(animation), {}, true);
        return std::erase_if(list.animations, [&](const auto& entry) { return entry.name == animation; }) > 0;
    };
    return Edit(Tr("Remove Animation"), remove, kScenesUpdated);
}

bool UpdateScene(const std::string& scene) {
    // Takes the whole view, including parts that the capture flags leave out; a flag turned on
    // later therefore restores values from this moment. Flags, times and speed stay as they were.
    return EditScene(scene, [](Scene& edited) { edited.view = ViewState::Capture(); });
}

bool ActivateScene(const std::string& name) {
    constexpr double kGlideSeconds = 0.6;
    const SceneAnimation* animation = FindAnimation(GetSceneList(), name);
    // Goes one level deep, since a scene cannot share its name with an animation. The name is
    // copied so that it does not depend on the stored list while the scene is applied. An
    // animation without scenes falls through and answers false.
    if (animation && !animation->sceneNames.empty())
        return ActivateScene(std::string(animation->sceneNames.front()));
    if (!GetSceneList().scenes.contains(name))
        return false;
    // The present view fills in what the scene does not capture, so applying the result leaves
    // those parts unchanged. Apply leaves out the camera, which glides there separately.
    const ViewState view = SceneOrDefault(name).Over(ViewState::Capture());
    view.Apply(false);
    Cameras::AnimateTo(view.camera, kGlideSeconds);
    kSceneActivated.Broadcast(name);
    return true;
}

// Refers to the stored list itself; copy what has to outlast an edit.
const std::vector<SceneAnimation>& GetSceneAnimations() {
    return GetSceneList().animations;
}

Names GetSceneNamesFromAnimation(const std::string& animation) {
    const Names* names = FindNames(GetSceneList(), animation);
    return names ? *names : Names();
}

// Counts scenes that are excluded from playback too.
std::uint64_t GetNumberOfScenesWithAnimation(const std::string& animation) {
    return GetSceneNamesFromAnimation(animation).size();
}

std::string GetAnimationForScene(const std::string& scene) {
    for (const SceneAnimation& animation : GetSceneAnimations())
        if (std::ranges::count(animation.sceneNames, scene))
            return animation.name;
    return {};
}

bool AddScenesToAnimation(const std::string& animation, const Names& scenes, const std::string& reference, bool below) {
    const auto move = [&](SceneList& list) {
        Names* target = FindNames(list, animation);
        if (!target)
            return false;
        // Scenes from other lists are taken out first, or they would end up in two lists. Those
        // already in the target are left to Place, which needs the reference still standing there.
        // An unknown scene is erased nowhere but still gets placed, and the list is then refused
        // as invalid.
        for (const std::string& scene : scenes)
            if (Names& source = NamesAround(list, scene); &source != target)
                std::erase(source, scene);
        Place(*target, scenes, reference, below);
        return true;
    };
    return Edit(Tr("Reorder Scenes"), move, kScenesUpdated);
}

bool RearrangeAnimations(const Names& animations, const std::string& target, bool below) {
    const auto rearrange = [&](SceneList& list) {
        Names order;
        std::ranges::transform(list.animations, std::back_inserter(order), &SceneAnimation::name);
        Place(order, animations, target, below);
        // Sorts by each name's position in `order`, so the animations move whole, with their
        // scenes and loop setting.
        std::ranges::sort(list.animations, {}, [&](const auto& entry) { return std::ranges::find(order, entry.name); });
        // Place adds names that it did not find and repeats duplicates, so an unknown or doubled
        // name makes `order` longer than the list and the edit is refused.
        return order.size() == list.animations.size();
    };
    return Edit(Tr("Reorder Scenes"), rearrange, kScenesUpdated);
}

bool MoveSceneUp(const std::string& scene) {
    return MoveScene(scene, -1);
}

bool MoveSceneDown(const std::string& scene) {
    return MoveScene(scene, 1);
}

// Keeping the old name passes, though it is taken by the item itself. Blanks around a name are
// ignored for the test but not removed from it. `message` is written on failure alone.
bool IsValidSceneName(const std::string& oldName, const std::string& newName, std::string& message) {
    if (QString::fromStdString(newName).trimmed().isEmpty())
        message = Tr("The name cannot be empty.");
    else if (newName != oldName && IsTaken(newName))
        message = Tr("A scene or animation with this name already exists.");
    else
        return true;
    return false;
}

bool IsValidAnimationName(const std::string& oldName, const std::string& newName, std::string& message) {
    return IsValidSceneName(oldName, newName, message);
}

bool SetSceneName(const std::string& oldName, const std::string& newName) {
    const auto rename = [&](SceneList& list) {
        // Taking the map node out allows its key to change without copying the scene. If another
        // scene has the new name, the insert fails and the edit is dropped; a clash with an
        // animation is caught by the list's own validity check.
        auto entry = list.scenes.extract(oldName);
        if (!entry)
            return false;
        std::ranges::replace(NamesAround(list, oldName), oldName, newName);
        entry.key() = newName;
        return list.scenes.insert(std::move(entry)).inserted;
    };
    return Edit(Tr("Rename Scene"), rename, kSceneNameUpdated, newName);
}

bool SetAnimationName(const std::string& oldName, const std::string& newName) {
    const auto rename = [&](SceneList& list) {
        SceneAnimation* animation = FindAnimation(list, oldName);
        if (animation)
            animation->name = newName;
        return animation != nullptr;
    };
    // The collapsed state hangs on the name, so it is read under the old one and set under the new
    // one. Setting it also when false clears a leftover entry of that name.
    const bool collapsed = GetAnimationCollapsed(oldName);
    if (!Edit(Tr("Rename Animation"), rename, kAnimationNameUpdated, newName))
        return false;
    SetAnimationCollapsed(newName, collapsed);
    return true;
}

std::pair<bool, SceneCaptureFlags> GetPropertiesToCapture(const std::string& scene) {
    // For an unknown scene this is false with the default flags, which capture everything.
    return {GetSceneList().scenes.contains(scene), SceneOrDefault(scene).captures};
}

bool SetPropertiesToCapture(const std::string& scene, SceneCaptureFlags flags) {
    return EditScene(scene, [&](Scene& edited) { edited.captures = flags; });
}

bool GetIncludeInAnimation(const std::string& scene) {
    return SceneOrDefault(scene).included;
}

bool SetIncludeInAnimation(const std::string& scene, bool include) {
    return EditScene(scene, [&](Scene& edited) { edited.included = include; });
}

// An unknown scene gives the default of 1 second, so the answer does not show whether the scene
// exists; the other getters of this kind do likewise.
double GetPauseTime(const std::string& scene) {
    return SceneOrDefault(scene).pauseTime;
}

bool SetPauseTime(const std::string& scene, double seconds) {
    return EditScene(scene, [&](Scene& edited) { edited.pauseTime = seconds; });
}

double GetTransitionTime(const std::string& scene) {
    return SceneOrDefault(scene).transitionTime;
}

bool SetTransitionTime(const std::string& scene, double seconds) {
    return EditScene(scene, [&](Scene& edited) { edited.transitionTime = seconds; });
}

bool GetUseCameraSpeed(const std::string& scene) {
    return SceneOrDefault(scene).useCameraSpeed;
}

bool SetUseCameraSpeed(const std::string& scene, bool use) {
    return EditScene(scene, [&](Scene& edited) { edited.useCameraSpeed = use; });
}

double GetCameraSpeed(const std::string& scene) {
    return SceneOrDefault(scene).cameraSpeed;
}

bool SetCameraSpeed(const std::string& scene, double mph) {
    return EditScene(scene, [&](Scene& edited) { edited.cameraSpeed = mph; });
}

std::pair<bool, double> IsValidScenePauseTime(const std::string& text, std::string& message) {
    return ParseValue(text, &Scene::pauseTime, Tr("The pause time must be a number from 0 to 3600."), message);
}

std::pair<bool, double> IsValidSceneTransitionTime(const std::string& text, std::string& message) {
    return ParseValue(text, &Scene::transitionTime, Tr("The transition time must be a number from 0 to 3600."),
                      message);
}

std::pair<bool, double> IsValidSceneCameraSpeed(const std::string& text, std::string& message) {
    return ParseValue(text, &Scene::cameraSpeed, Tr("The camera speed must be a number from 0.01 to 10000."), message);
}

bool GetAnimationLoop(const std::string& animation) {
    const SceneAnimation* found = FindAnimation(GetSceneList(), animation);
    return found && found->loop;
}

bool SetAnimationLoop(const std::string& animation, bool loop) {
    const auto set = [&](SceneList& list) {
        SceneAnimation* found = FindAnimation(list, animation);
        if (found)
            found->loop = loop;
        return found != nullptr;
    };
    return Edit(Tr("Update Animation"), set, kScenesUpdated);
}

bool GetAnimationCollapsed(const std::string& animation) {
    return collapsedAnimations.contains(animation);
}

void SetAnimationCollapsed(const std::string& animation, bool collapsed) {
    if (collapsed)
        collapsedAnimations.insert(animation);
    else
        collapsedAnimations.erase(animation);
}

Area GetArea() {
    return {.name = "scenes",
            .reset =
                [] {
                    // Clears the names before the list is read again, so no collapsed state passes
                    // from one sketch to the next. No message is sent from here.
                    collapsedAnimations.clear();
                    ReloadSceneList();
                },
            .save =
                [] {
                    return json{{"collapsed", collapsedAnimations}};
                },
            .load = [](const json& entry) -> std::function<void()> {
                // The entry is read at once and the names are kept in the returned function, so a
                // malformed entry fails before the current set has been touched.
                return [names = entry.at("collapsed").get<std::set<std::string>>()] { collapsedAnimations = names; };
            },
            .modelChanged =
                [](const Gryph::ModelChangeData& change) {
                    // Changes to other histories and changes without deltas are passed over before
                    // the costlier reload. The message goes out just when the list in the model
                    // differs from the one held, as after an undo.
                    if (change.history == Model::GetHistoryID() && change.HasDeltas() && ReloadSceneList())
                        kScenesUpdated.Broadcast();
                }};
}

} // namespace Scenes
} // namespace Velmo
