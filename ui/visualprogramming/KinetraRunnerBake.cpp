// Baking: the SAT files of the bake nodes become the geometry of the group's bake histories.

#include "ui/visualprogramming/KinetraRunner.h"

#include "core/app/Testing.h"
#include "core/document/Model.h"
#include "core/graphics/Graphics.h"
#include "core/groupedit/GroupEdit.h"
#include "core/kinetra/Kinetra.h"
#include "core/layers/Layers.h"
#include "core/notifications/UI.h"
#include "core/scripting/ConsoleLog.h"
#include "core/selection/Selection.h"
#include "core/system/FileSystem.h"
#include "core/tools/ToolUI.h"
#include "core/tools/Tools.h"
#include "core/undo/UndoManagement.h"
#include "core/units/UnitType.h"
#include "gryph/Groups.h"
#include "gryph/Histories.h"
#include "gryph/Objects.h"
#include "gryph/Utils.h"
#include "gryph/sat/Sat.h"
#include "lingvel/I18N.h"

#include <QTimerEvent>

#include <cmath>

namespace {

const std::string kSetAsMesh = "Velmo::BakeOption::SetAsMesh";
const std::string kSetLayer = "Velmo::BakeOption::SetLayer";
const std::string kSetAttribute = "Velmo::BakeOption::SetAttribute";
// Not a node option like the three above, but the key of a string attribute that
// ApplyGeometryLayers looks for on the loaded objects themselves.
const std::string kGeometryLayer = "VelmoGeometryOptions::SetLayer";

Gryph::ObjectIDs TopLevel(Gryph::HistoryID history) {
    Gryph::ObjectIDs objects;
    Gryph::ReadOrDefault(Gryph::APIGetAllNonOwnedReadOnly(history, objects));
    return objects;
}

/// The top-level objects that have a place: geometry, images and groups, not attributes, layers or materials.
Gryph::ObjectIDs Movable(Gryph::HistoryID history) {
    using Gryph::nObjectType;
    Gryph::ObjectIDs movable;
    for (const Gryph::ObjectID object : TopLevel(history)) {
        nObjectType type{};
        Gryph::ReadOrDefault(Gryph::APIGetObjectTypeReadOnly(history, object, type));
        if (type == nObjectType::Body || type == nObjectType::Mesh || type == nObjectType::LineMesh ||
            type == nObjectType::PointMesh || type == nObjectType::Image || type == nObjectType::Instance)
            movable.push_back(object);
    }
    return movable;
}

// ShowRunMessage takes its notification type as an int.
constexpr int kError = static_cast<int>(Velmo::NotificationType::Error);

} // namespace

// Starting a running QBasicTimer restarts it, so several requests in quick succession end in one
// bake. The selection is kept because BakeWhenIdle clears it and puts it back afterwards.
void KinetraRunner::ScheduleBake(int milliseconds) {
    savedSelection = Velmo::Selection::GetSelections();
    bakeTimer.start(milliseconds, this);
}

void KinetraRunner::timerEvent(QTimerEvent* event) {
    if (bakeTimer.isActive() && event->timerId() == bakeTimer.timerId()) {
        const bool baked = BakeWhenIdle();
        // An earlier timeout stays on record only if this bake succeeded; a failed or postponed
        // bake clears it.
        waitTimedOut = baked && waitTimedOut;
    }
    QObject::timerEvent(event);
}

// Runs the bake now, or tries again later if the user is in the middle of something. A false
// result can therefore mean "postponed", in which case bakePending stays set and IsBusy() keeps
// reporting true.
bool KinetraRunner::BakeWhenIdle() {
    bakePending.exchange(true);
    // A bake inside a running tool action or an open undo state would mix its edits with theirs.
    // The selection is taken anew because the action may still change it.
    if (Velmo::Tools::IsInContinuousAction() || Velmo::UndoManagement::StateManager::CreatingState()) {
        savedSelection = Velmo::Selection::GetSelections();
        bakeTimer.start(500, this);
        return false;
    }
    // The bake deletes and replaces objects that the selection may refer to.
    Velmo::Selection::ClearSelections();
    // A QBasicTimer repeats until stopped, so without this the same bake would run again.
    bakeTimer.stop();
    // Cleared before the bake, since BakeNode reads it to decide whether a node without a SAT file
    // counts as a success.
    bakePending.exchange(false);
    bool result = false;
    try {
        result = BakeGeometry();
    } catch (const std::exception& fault) {
        // A mistyped bake option or a failed edit ends this bake, which leaves the model as it was, and nothing else.
        const std::string text = std::string("The Kinetra bake stopped: ") + fault.what();
        LogToConsoles(text);
        Velmo::UI::ShowError(text);
    }
    // For a newly created group SelectNewKinetraInstance has replaced the saved selection, so this
    // selects the new instance and not what was selected before.
    if (!savedSelection.empty())
        Velmo::Selection::SetSelections(savedSelection);
    ClearTestWaits();
    // A CLI that is kept alive does not exit after a run, so the end of the bake marks the end of
    // the headless run.
    if (IsCLIRunning()) {
        headlessRun.exchange(false);
        Velmo::kKinetraRunStateChanged.Broadcast();
    }
    return result;
}

// Turns the SAT files into geometry as one undo step and, for a new graph, places the group. It
// returns true if at least one node baked and any placement worked, or if it went on to the
// sandbox.
bool KinetraRunner::BakeGeometry() {
    if (!editAfterBake && !graph.AnyBakeNodeSATFilesExist() && !graph.HasHistory()) {
        ShowRunMessage(1, kError);
        return false;
    }
    // A graph without a bake node has nothing to bring in. The notice is held back when there are
    // dead selection nodes.
    if (!insertDirectly && !editAfterBake && !graph.HasBakeToVelmoNode()) {
        if (GetDeadSelectionNodes().empty())
            ShowRunMessage(1, kError);
        return false;
    }
    std::map<std::string, HistoryID> existing, baked;
    // Read first, as the map tells BakeNode which groups to reuse. If it cannot be read, the
    // contents of the whole Kinetra history are cleared below.
    const bool ok = Velmo::Kinetra::GetBakeNodeToHistoryMap(graph.GetHistory(), existing);
    if (dirty)
        RollBackToDeltas(bakeSnapshot);
    // Must be noted before EnsureKinetraHistory, which gives the graph a history and so hides that
    // it was new.
    const bool wasNew = !graph.HasHistory();
    EnsureKinetraHistory();
    if (!graph.HasHistory())
        return false;
    const HistoryID history = graph.GetHistory();
    // Collects the edits that follow until Apply() makes them one step; ending it without Apply()
    // drops them. It is held by pointer so that it can end before the group is placed or the
    // sandbox starts.
    auto state = std::make_unique<Velmo::UndoManagement::StateManager>(history);
    Velmo::Kinetra::SetKinetraFile(history, graph, graph.GetGUID());
    if (!ok)
        ClearBakeHistory(history);
    bool any = false;
    // Every node bakes, also after one that had nothing: the groups of the others are not stale.
    for (const Velmo::KinetraNodeRecord& node : graph.GetBakeNodes())
        any = BakeNode(node, existing, baked) || any;
    if (any) {
        // Done only when something baked; otherwise a run that failed altogether would also remove
        // groups.
        DeleteStaleBakeGroups(baked);
        for (const auto& [id, bakeHistory] : baked)
            Velmo::Graphics::UpdateRenderer(bakeHistory);
        Velmo::Graphics::UpdateRenderer(history);
        state->Apply(I18N::tr("VelmoUI", "Kinetra operation"), "");
        // With dirty set and the same number of groups, say two before and two now, the older
        // snapshot stays the point to roll back to. Two groups becoming three records a new one.
        if (!dirty || existing.size() != baked.size())
            RecordActiveDeltas(bakeSnapshot);
        state.reset();
        if (wasNew && !PlaceKinetraGroup())
            return false;
        return true;
    }
    // For a graph set to run manually, an empty result brings no notice.
    if (graph.GetRunType() != "Manual")
        ShowRunMessage(3, kError);
    state.reset();
    // When the graph is to be edited next, an empty bake is no failure: the sandbox opens all the
    // same.
    if (editAfterBake) {
        if (editOriginal)
            graph.ClearSelectionNodesSelection();
        LaunchSandboxForEdit(Velmo::Testing::IsRunning());
        editAfterBake = false;
        return true;
    }
    return false;
}

// Fills one bake node's history from its SAT file, reusing the history of an earlier bake so that
// the group and its instances stay in place. The result says whether the node counts as baked.
bool KinetraRunner::BakeNode(const Velmo::KinetraNodeRecord& node, const std::map<std::string, HistoryID>& existing,
                             std::map<std::string, HistoryID>& baked) {
    const auto& [id, name, isInput, isOutput, connected] = node;
    const HistoryID history = graph.GetHistory();
    HistoryID bakeHistory = Gryph::INVALID_ID;
    if (const auto found = existing.find(id); found != existing.end()) {
        bakeHistory = found->second;
        ClearBakeHistory(bakeHistory);
    } else {
        // A failed edit throws, which rolls the whole bake back.
        Gryph::Require(Gryph::APICreateHistory(bakeHistory, true));
        Gryph::ObjectID group = Gryph::INVALID_ID;
        Gryph::Require(Gryph::APICreateGroup(history, {}, group, {}, bakeHistory));
        // Clearing dirty here makes BakeGeometry record a new snapshot that includes the group
        // just made.
        if (graph.linkedToFile && !graph.GetSelectionNodes(false).empty())
            dirty = false;
        // DeleteStaleBakeGroups recognises the group by this ID in later bakes.
        Velmo::Kinetra::SetGroupBakeNodeID(history, group, id);
    }
    // Entered before the early returns, so that a node without geometry still keeps its group from
    // being deleted as stale.
    baked[id] = bakeHistory;
    Gryph::ObjectIDs loose;
    Gryph::ObjectIDs attributes;
    Gryph::ReadOrDefault(
        Gryph::APIGetAllObjectsByTypeReadOnly(bakeHistory, Gryph::nObjectType::StringAttribute, attributes));
    // ClearBakeHistory spares string attributes, so those that no object owns are removed here.
    // Otherwise they would remain from bake to bake.
    for (const Gryph::ObjectID attribute : attributes) {
        Gryph::ObjectIDs owners;
        Gryph::ReadOrDefault(Gryph::APIGetTopLevelOwnersReadOnly(bakeHistory, attribute, owners));
        if (owners.empty())
            loose.push_back(attribute);
    }
    if (!loose.empty())
        Gryph::Require(Gryph::APIDeleteObjects(bakeHistory, loose));
    Velmo::Model::SetGroupHistoryName(bakeHistory, name);
    // A node that is no output has no geometry to load, and its named, empty group already counts
    // as baked.
    if (!isOutput)
        return true;
    const std::string sat = graph.GetBakeNodeSATFileName(node);
    // Without input or file the node fails only when the runner is at rest. During an editing
    // session or with a bake pending it counts as baked, and its group stays empty.
    if (!connected || !Velmo::FileSystem::FileExists(sat))
        return !(idle && !bakePending);
    const json options = graph.GetBakeNodeOptions(id);
    // Meshes are the default: a missing option, null or even the text "false" gives meshes, and
    // only the JSON value false gives bodies.
    const bool asMesh = !options.contains(kSetAsMesh) || options[kSetAsMesh] != false;
    const Gryph::Result loaded = Gryph::APILoadSatFile(
        bakeHistory, sat, asMesh ? Gryph::kSatAsMeshes : Gryph::kSatAsBodies,
        Velmo::Model::GetCurveAccuracyOrCountCurrent(), Velmo::Model::GetSurfaceAccuracyOrCountCurrent());
    // A file that cannot be read fails the node only in an ordinary bake; a direct insert or a
    // bake before editing carries on with an empty group.
    if (loaded) {
        ApplyBakeOptions(bakeHistory, options);
        ApplyGeometryLayers(bakeHistory);
    } else if (!insertDirectly && !editAfterBake) {
        LogToConsoles("Kinetra's geometry could not be read: " + loaded.GetErrorString());
        return false;
    }
    // If a foot is 1 in the current unit the factor is 0.3048, if it is 12 the factor is 0.0254,
    // and if it is 0.3048 the factor is 1. The tolerance below takes up the rounding of the
    // division, so that a factor of 1 adds no edit.
    const double factor = graph.noScaling ? 1 : Velmo::kMetersPerFoot / Velmo::OneFootToCurrentUnitType();
    if (std::abs(factor - 1) > 1e-12)
        Gryph::Require(Gryph::APITransformObjects(bakeHistory, Movable(bakeHistory),
                                                  Gryph::Transf3d::scaling(Gryph::Point3d::kNull, factor)));
    return true;
}

// Finds the instances of a bake group inside the Kinetra history and builds their paths from the
// context being edited, in the form that the layer calls take.
Gryph::GroupInstancePaths KinetraRunner::InstancePathsOf(HistoryID bakeHistory) const {
    Gryph::GroupInstancePaths paths;
    Gryph::ObjectIDs instances;
    Gryph::ReadOrDefault(
        Gryph::APIGetAllObjectsByTypeReadOnly(graph.GetHistory(), Gryph::nObjectType::Instance, instances));
    for (const Gryph::ObjectID instance : instances) {
        HistoryID referenced = Gryph::INVALID_ID;
        if (Gryph::APIGetGroupReferencedHistoryReadOnly(graph.GetHistory(), instance, referenced) &&
            referenced == bakeHistory)
            paths.push_back(Velmo::GroupEdit::GetInContextEditingPath().Child({graph.GetHistory(), instance}));
    }
    return paths;
}

void KinetraRunner::ApplyBakeOptions(HistoryID bakeHistory, const json& options) {
    // An option of the wrong kind is dropped, and the bake goes on without it.
    const auto dropped = [](const std::string& what, const json& value) {
        LogToConsoles("Velmo drops the bake option " + what + ", which is no text: " + value.dump());
    };
    Gryph::ObjectID layer = Gryph::INVALID_ID;
    if (options.is_object() && options.contains(kSetLayer)) {
        if (!options[kSetLayer].is_string())
            dropped(kSetLayer, options[kSetLayer]);
        else if (const std::string name = options[kSetLayer]; !name.empty()) {
            // The layer is added only when the name is unknown; the ID is then looked up again
            // because a new layer did not have one before.
            if (Velmo::Layers::GetLayerID(name) == Gryph::INVALID_ID)
                Velmo::Layers::AddLayer(graph.GetHistory(), name, true);
            layer = Velmo::Layers::GetLayerID(name);
        }
    }
    // Called without a layer option too, so that a layer assigned by an earlier bake is taken off
    // once the node no longer asks for it.
    AssignBakeLayer(bakeHistory, layer);
    if (options.is_object() && options.contains(kSetAttribute) && options[kSetAttribute].is_object() &&
        !InstancePathsOf(bakeHistory).empty())
        for (const auto& [key, value] : options[kSetAttribute].items()) {
            // An empty key, null, [] and {} are skipped silently. The number 5 is logged and
            // dropped, while the text "5" and even an empty text are written.
            if (key.empty() || value.is_null() || (value.is_structured() && value.empty()))
                continue;
            if (!value.is_string())
                dropped(std::string(kSetAttribute) + "/" + key, value);
            else
                Gryph::Require(Gryph::Utils::SetOrCreateStringAttributeForObject(
                    bakeHistory, Gryph::INVALID_ID, key, value.get<std::string>(), Gryph::CopyBehavior::Copy, true));
        }
}

void KinetraRunner::AssignBakeLayer(HistoryID bakeHistory, Gryph::ObjectID layer) {
    const Gryph::GroupInstancePaths paths = InstancePathsOf(bakeHistory);
    if (layer == Gryph::INVALID_ID)
        Velmo::Layers::RemoveLayersFromObjects(Velmo::Layers::GetAllLayers(), paths);
    else
        Velmo::Layers::AssignLayerToObjects(layer, paths);
}

void KinetraRunner::ApplyGeometryLayers(HistoryID bakeHistory) {
    // The list of objects is complete before the loop starts, so the layers added inside it are
    // not visited.
    for (const Gryph::ObjectID object : TopLevel(bakeHistory))
        if (const std::optional<std::string> name =
                Gryph::Utils::GetStringAttributeForObject(bakeHistory, object, kGeometryLayer)) {
            Velmo::Layers::AddLayer(bakeHistory, *name, true);
            Velmo::Layers::AssignLayerToObjects(*name, Gryph::Utils::HistoryObjects(bakeHistory, {object}).GetPaths());
        }
}

// Empties a history but keeps the history itself, so instances that refer to it stay valid.
// Materials, layers and string attributes survive for the geometry that comes next.
void KinetraRunner::ClearBakeHistory(HistoryID history) {
    if (history == Gryph::INVALID_ID)
        return;
    Gryph::ObjectIDs doomed;
    for (const Gryph::ObjectID object : TopLevel(history)) {
        Gryph::nObjectType type{};
        Gryph::ReadOrDefault(Gryph::APIGetObjectTypeReadOnly(history, object, type));
        if (type != Gryph::nObjectType::Material && type != Gryph::nObjectType::Layer &&
            type != Gryph::nObjectType::StringAttribute)
            doomed.push_back(object);
    }
    if (!doomed.empty())
        Gryph::Require(Gryph::APIDeleteObjects(history, doomed));
}

// Deletes the groups of nodes that the graph no longer has: with a and b baked and groups for a, b
// and c, the group of c goes. Groups that carry no node ID are left alone.
void KinetraRunner::DeleteStaleBakeGroups(const std::map<std::string, HistoryID>& baked) {
    if (!graph.HasHistory())
        return;
    Gryph::ObjectIDs stale;
    for (const Gryph::ObjectID object : TopLevel(graph.GetHistory())) {
        Gryph::nObjectType type{};
        std::string id;
        if (Gryph::APIGetObjectTypeReadOnly(graph.GetHistory(), object, type) && type == Gryph::nObjectType::Group &&
            Velmo::Kinetra::GetGroupBakeNodeID(graph.GetHistory(), object, id) && !baked.contains(id))
            stale.push_back(object);
    }
    if (!stale.empty())
        Gryph::Require(Gryph::APIDeleteObjects(graph.GetHistory(), stale));
}

// Runs after the first bake of a new graph, once its undo state has ended. A plain graph goes to
// the asset tool; one with selection nodes, a direct insert or one to be edited next is created in
// place.
bool KinetraRunner::PlaceKinetraGroup() {
    if (!graph.HasHistory())
        return false;
    ClearTestWaits();
    // Makes ReceiveMessage open the properties dock if the next selection is an instance of this
    // group.
    showProperties = true;
    if (!insertDirectly && graph.GetSelectionNodes(false).empty() && !editAfterBake) {
        Velmo::ToolUI::AddExistingAsset(graph.GetHistory(), "");
        return true;
    }
    CreateKinetraGroup();
    if (!editAfterBake)
        return true;
    if (editOriginal)
        graph.ClearSelectionNodesSelection();
    const bool launched = LaunchSandboxForEdit(Velmo::Testing::IsRunning());
    editAfterBake = false;
    return launched;
}

void KinetraRunner::CreateKinetraGroup() {
    HistoryID target = Velmo::Model::GetHistoryID();
    // A path that no longer leads to a group places the Kinetra group in the model.
    if (pickingPath.IsValid())
        Gryph::ReadOrDefault(Gryph::APIGetGroupReferencedHistoryReadOnly(pickingPath.GetFinalHistoryID(),
                                                                         pickingPath.GetFinalObjectID(), target));
    std::vector<Gryph::Transf3d> transforms;
    // Only a graph without selection nodes is lined up with the target's own axes; otherwise the
    // list stays empty.
    if (graph.GetSelectionNodes(false).empty()) {
        Gryph::Transf3d axes;
        Gryph::ReadOrDefault(Gryph::APIGetLocalCoordinateSystemReadOnly(target, axes)); // else the model's axes
        transforms.push_back(axes);
    }
    Gryph::ObjectID group = Gryph::INVALID_ID;
    Gryph::Require(Gryph::APICreateGroup(target, {}, group, transforms, graph.GetHistory()));
    // SelectNewKinetraInstance finds the instance through this ID, so it must be set first.
    graph.groupId = group;
    // With both flags down, GetCorrectPickingPath may follow the selection again.
    selectingFirst = false;
    insertDirectly = false;
    SelectNewKinetraInstance();
}

void KinetraRunner::SelectNewKinetraInstance() {
    // If the user has moved to another context since, the new instance does not lie under the one
    // being edited, and the selection is left alone.
    if (pickingPath != Velmo::GroupEdit::GetInContextEditingPath())
        return;
    const HistoryID editing = Velmo::GroupEdit::GetEditingHistoryID();
    Gryph::ObjectIDs instances;
    Gryph::ReadOrDefault(
        Gryph::APIGetObjectsByTypeReadOnly(editing, graph.groupId, Gryph::nObjectType::Instance, instances));
    if (instances.size() == 1) {
        // Also stored as the saved selection, because BakeWhenIdle restores that at its end and
        // would otherwise bring back the old one.
        savedSelection = {pickingPath.Child({editing, instances.front()})};
        Velmo::Selection::SetSelections(savedSelection);
    }
}
