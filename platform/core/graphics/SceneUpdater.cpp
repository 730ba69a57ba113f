/*
 * Carries the core's state into a scene, and does highlights and group boxes again only when
 * something has made them stale. Messages set the stale flags, and Update sets them all when the
 * model's revision or the highlight options differ from last time. UpdateHighlights and
 * UpdateGuides then clear a flag as they rebuild what it covers. The camera, the style and the
 * guides that depend on the view have no flag and are passed on at each Update.
 */
#include "core/graphics/SceneUpdater.h"

#include "core/axes/Axes.h"
#include "core/cameras/Cameras.h"
#include "core/collaboration/Collaboration.h"
#include "core/graphics/Conversions.h"
#include "core/graphics/Graphics.h"
#include "core/graphics/Guides.h"
#include "core/graphics/Highlight.h"
#include "core/graphics/SceneStyle.h"
#include "core/groupedit/GroupEdit.h"
#include "core/selection/Selection.h"
#include "core/styles/VisualStyles.h"

#include <algorithm>
#include <utility>

namespace Velmo::Graphics {
namespace {

constexpr Gryph::Color kPreselectionColor{255, 170, 40, 255};
constexpr std::uint8_t kSelectionOpacity = 85;
constexpr std::uint8_t kPreselectionOpacity = 55;

/// The orders of the overlays made here, all below those of tools.
enum Order { kGuides = -4, kRemoteSelection, kPreselection, kSelection };

std::string RemoteSelectionName(std::size_t index) {
    return "RemoteSelection " + std::to_string(index);
}

Gryph::Color ToColor(const std::array<double, 3>& rgb) {
    const auto channel = [](double value) {
        // Adding a half rounds to the nearest step, so 0.5 gives 128. The clamp comes first
        // because converting a value outside the byte's range is undefined.
        return static_cast<std::uint8_t>(std::clamp(value, 0.0, 1.0) * 255 + 0.5);
    };
    return {channel(rgb[0]), channel(rgb[1]), channel(rgb[2]), 255};
}

void Show(const std::string& name, Order order, Overlay overlay) {
    overlay.SetOrder(order);
    SetOverlay(name, std::move(overlay));
}

} // namespace

// The scene is held by reference and must outlive this object. The handlers just set flags, so a
// burst of messages costs one rebuild at the next Update. A changed selection also makes the
// preselection stale, since that leaves out what is selected.
SceneUpdater::SceneUpdater(GN::Scene& scene) : scene(scene), model(scene) {
    On(kSelectionsChanged, [this] { selectionStale = preselectionStale = true; });
    On(kObjectsPreselect, [this] { preselectionStale = true; });
    On(kDisplayModeChanged, [this] { preselectionStale = boxesStale = true; });
    On(kCollaborationSelectionsChanged, [this] { remoteStale = true; });
}

ModelScene& SceneUpdater::GetModel() {
    // Set before catching up, so that the same pass takes in the edited group.
    model.SetEditedPath(GroupEdit::GetInContextEditingPath(), GroupEdit::GetShowEditedGroupOnly());
    model.CatchUp();
    return model;
}

void SceneUpdater::Update(const HighlightOptions& options) {
    const std::uint64_t revision = GetModel().GetRevision();
    // Comparing revisions, rather than asking whether this call changed the model, also notices
    // changes that an earlier call of GetModel from outside has already caught up with.
    if (revision != modelRevision || options != highlightOptions)
        selectionStale = preselectionStale = remoteStale = boxesStale = true;
    modelRevision = revision;
    highlightOptions = options;

    scene.SetCamera(GetSceneCamera());
    scene.SetStyle(GetSceneStyle());
    UpdateHighlights();
    UpdateGuides();
}

void SceneUpdater::UpdateHighlights() {
    const auto style = [&](Gryph::Color color, std::uint8_t opacity) {
        // With faces hidden the colour's own alpha is used, so a preselection has 255 instead of
        // 55.
        return HighlightStyle{color, highlightOptions.hideFaces ? color.a : opacity, highlightOptions.allChildren};
    };
    const auto highlight = [&](const Gryph::GroupInstancePaths& paths, Gryph::Color color, std::uint8_t opacity) {
        return MakeHighlight(model, paths, style(color, opacity));
    };
    // Reading the flag also clears it. This highlight is made by a member that lasts between
    // updates, unlike the others, which are made anew.
    if (std::exchange(selectionStale, false))
        Show("Selection", kSelection, selection.Make(model, style(GetDefaultSelectionColor(), kSelectionOpacity)));
    if (std::exchange(preselectionStale, false)) {
        Gryph::GroupInstancePaths paths;
        if (VisualStyles::GetHighlightPreselect())
            paths = Selection::GetPreSelections();
        // Keeps the preselection's tint off objects that already have the selection's. If no paths
        // are left, the empty highlight still replaces the previous one.
        std::erase_if(paths, Selection::IsSelected);
        Show("Preselection", kPreselection, highlight(paths, kPreselectionColor, kPreselectionOpacity));
    }
    // Each of the others' selections in their colour, below ours.
    if (std::exchange(remoteStale, false)) {
        const std::vector<Collaboration::RemoteSelection> remote = Collaboration::GetRemoteSelections();
        for (std::size_t index = 0; index < remote.size(); ++index)
            Show(RemoteSelectionName(index), kRemoteSelection,
                 highlight(remote[index].paths, ToColor(remote[index].color), kSelectionOpacity));
        // When three were shown and one remains, the overlays with index 1 and 2 are removed.
        for (std::size_t index = remote.size(); index < remoteShown; ++index)
            RemoveOverlay(RemoteSelectionName(index));
        remoteShown = remote.size();
    }
}

void SceneUpdater::UpdateGuides() {
    const VisualStyle& style = VisualStyles::GetStyle();
    const Camera& camera = Cameras::GetCamera();
    // A guide that is switched off is set to an empty overlay, as skipping it would leave the last
    // one in view.
    Show("Axes", kGuides, style.axes ? MakeAxes(Axes::GetWorkingAxes(), camera) : Overlay());
    Show("NorthArrow", kSelection, style.northArrow ? MakeNorthArrow(camera) : Overlay());
    Show("Levels", kGuides, style.levels ? MakeLevelMarkers(ToGryph(scene.GetBounds()), camera) : Overlay());
    if (std::exchange(boxesStale, false)) {
        Show("GroupBoxes", kGuides, style.instanceBoxes ? MakeGroupBoxes(model) : Overlay());
        Show("EditedGroup", kGuides, MakeEditedGroupBox(model));
    }
}

} // namespace Velmo::Graphics
