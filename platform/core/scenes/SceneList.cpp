/*
 * Keeps the scenes and animations of a sketch as JSON in a string attribute of the model, with a
 * parsed copy for readers. EditSceneList changes a copy, checks it and stores it in an undo step;
 * ReloadSceneList reads the attribute again and tells whether it differs. Text and parsed list
 * have to change together, since the text decides whether the list is still current. Views are
 * handled here too: captured, combined with what a scene holds, and applied.
 */
#include "core/scenes/SceneList.h"

#include "core/cameras/Cameras.h"
#include "core/document/Model.h"
#include "core/layers/Layers.h"
#include "core/notifications/UI.h"
#include "core/styles/VisualStyles.h"
#include "core/undo/UndoManagement.h"
#include "core/undo/UndoStep.h"
#include "gryph/Utils.h"
#include "lingvel/I18N.h"

#include <set>

namespace Velmo {

// The member names are the keys in the stored text, and reading throws when one is missing.
// Renaming or adding a member therefore makes scenes already stored unreadable.
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(SceneAnimation, name, sceneNames, loop)

namespace Scenes {

NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(ViewState, camera, style, sun, visibleLayers)
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(Scene, view, captures, included, pauseTime, transitionTime, useCameraSpeed,
                                   cameraSpeed)
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(SceneList, scenes, loose, animations)

namespace {

constexpr char kAttributeKey[] = "Scenes";

/// The attribute's text, and what it says.
std::string storedText;
SceneList storedList;

// Empty text is a sketch without scenes and no error. Text that can't be parsed and a list that
// breaks the rules both end in the message and an empty list.
SceneList Parse(const std::string& text) {
    if (text.empty())
        return {};
    try {
        if (SceneList list = json::parse(text); list.IsValid())
            return list;
    } catch (const std::exception&) {
    }
    UI::ShowError(Tr("The scenes of this sketch are damaged and cannot be shown."));
    return {};
}

} // namespace

ViewState ViewState::Capture() {
    ViewState view{Cameras::GetDestination(), VisualStyles::GetStyle(), SunAndLocation::GetLocationDateTime()};
    for (const Layers::LayerData& layer : Layers::GetLayerList())
        view.visibleLayers[layer.id] = layer.visible;
    return view;
}

// Leaves the camera to the caller. Style and sun are set only where they differ from what is
// shown.
void ViewState::Apply(bool isPlayback) const {
    if (style != VisualStyles::GetStyle())
        VisualStyles::SetStyle(style);
    if (sun != SunAndLocation::GetLocationDateTime())
        SunAndLocation::SetLocationDateTime(sun, !isPlayback);

    // Layers the view doesn't know keep their visibility, and entries for layers that no longer
    // exist are passed over.
    std::vector<Layers::LayerData> switched;
    for (const Layers::LayerData& layer : Layers::GetLayerList())
        if (const auto wanted = visibleLayers.find(layer.id);
            wanted != visibleLayers.end() && wanted->second != layer.visible)
            switched.emplace_back(layer.id, layer.name, wanted->second);
    // Returns before the undo step is opened, so a view that switches no layer adds none.
    if (switched.empty())
        return;
    // However many scenes a playback goes through, their layer switches stay one undo step.
    UndoManagement::StateManager step;
    Layers::SetLayersVisibility(switched);
    step.Apply(Tr("Activate Scene"), {}, isPlayback);
}

// Written as ranges the numbers must lie in, ends included, so that NaN fails as well.
bool Scene::IsValid() const {
    constexpr double kLongestTime = 3600;
    return pauseTime >= 0 && pauseTime <= kLongestTime && transitionTime >= 0 && transitionTime <= kLongestTime &&
           cameraSpeed >= 0.01 && cameraSpeed <= 10000 && view.camera.IsValid();
}

ViewState Scene::Over(ViewState base) const {
    // Shadows are part of the style, but the user knows them from the sun's controls.
    const bool shadows = captures & kCaptureSunAndShadows ? view.style.shadows : base.style.shadows;
    if (captures & kCaptureCamera)
        base.camera = view.camera;
    if (captures & kCaptureVisualStyles)
        base.style = view.style;
    // Needed because the style above was replaced as a whole: a scene that captures styles but not
    // the sun keeps the shadows of the base.
    base.style.shadows = shadows;
    if (captures & kCaptureSunAndShadows) {
        // The building stays where it now stands; only the moment comes back.
        const SunLocationData place = std::exchange(base.sun, view.sun);
        base.sun.latitude = place.latitude;
        base.sun.longitude = place.longitude;
    }
    if (captures & kCaptureLayers)
        for (const auto& [layer, visible] : view.visibleLayers)
            base.visibleLayers[layer] = visible;
    return base;
}

// Scenes and animations share one set of names, and each scene is listed exactly once, loose or in
// one animation. Scenes A, B and C listed as A, B fail by the count, and listed as A, B, A by the
// repeated name.
bool SceneList::IsValid() const {
    std::vector<std::string> listed = loose;
    std::set<std::string> names;
    const auto claim = [&](const std::string& name) {
        return name.find_first_not_of(" \t") != std::string::npos && names.insert(name).second;
    };
    for (const SceneAnimation& animation : animations) {
        if (!claim(animation.name))
            return false;
        listed.insert(listed.end(), animation.sceneNames.begin(), animation.sceneNames.end());
    }
    return listed.size() == scenes.size() && std::ranges::all_of(listed, [&](const std::string& name) {
               return claim(name) && scenes.contains(name) && scenes.at(name).IsValid();
           });
}

// The contents are replaced by edits and reloads, so don't keep a reference to a single scene
// across either.
const SceneList& GetSceneList() {
    return storedList;
}

bool EditSceneList(const std::string& undoName, const std::function<bool(SceneList&)>& edit) {
    // Edited as a copy, so a refused or invalid edit leaves the list as it was.
    SceneList list = storedList;
    if (!edit(list) || !list.IsValid())
        return false;
    // Bytes that are not valid UTF-8 are replaced, where the default would throw.
    const std::string text = json(list).dump(-1, ' ', false, json::error_handler_t::replace);
    // Noted first, so that the change of the model is not taken for somebody else's.
    storedText = text;
    storedList = std::move(list);
    const bool stored = UndoManagement::InUndoStep(undoName, [&] {
        Gryph::Require(Gryph::Utils::SetOrCreateStringAttributeForObject(
            Model::GetHistoryID(), Gryph::INVALID_ID, kAttributeKey, text, Gryph::CopyBehavior::DoNotCopy));
    });
    // Text and list are already the new ones here. The attribute still has the old text, so the
    // reload sees a difference and brings the old list back.
    if (!stored)
        ReloadSceneList();
    return stored;
}

bool EditScene(const std::string& name, const std::function<void(Scene&)>& edit) {
    // Looked up first, because the index operator in the edit would create a missing scene.
    const bool edited = storedList.scenes.contains(name) && EditSceneList(Tr("Update Scene"), [&](SceneList& list) {
                            edit(list.scenes[name]);
                            return true;
                        });
    if (edited)
        kSceneUpdated.Broadcast(name);
    return edited;
}

bool ReloadSceneList() {
    const std::string text =
        Gryph::Utils::GetStringAttributeForObject(Model::GetHistoryID(), Gryph::INVALID_ID, kAttributeKey).value_or("");
    // Equal text is not parsed again, so damaged scenes bring up the message once and not at each
    // reload.
    if (std::exchange(storedText, text) == text)
        return false;
    storedList = Parse(text);
    return true;
}

} // namespace Scenes
} // namespace Velmo
