#include "core/selection/Selection.h"

#include "core/app/CoreAreas.h"
#include "core/commands/Commands.h"
#include "gryph/ModelChangeData.h"
#include "gryph/ObjectTypeFilter.h"
#include "gryph/journal/JournalCall.h"

#include <set>

namespace Velmo {

VELMO_DEFINE_MESSAGE(kSelectionsChanged);
VELMO_DEFINE_MESSAGE(kObjectsPreselect);

namespace Selection {
namespace {

using Gryph::GroupInstancePath;
using Gryph::GroupInstancePaths;
using Gryph::Utils::ObjectTypeFilter;

/// Living paths in order, each once.
class PathSet {
public:
    const GroupInstancePaths& Paths() const { return paths; }
    GroupInstancePath First() const { return paths.empty() ? GroupInstancePath() : paths.front(); }
    bool Contains(const GroupInstancePath& path) const { return members.contains(path); }
    bool IsAlive() const { return std::ranges::all_of(paths, &GroupInstancePath::IsAlive); }

    /// Whether that changed it.
    bool Assign(const GroupInstancePaths& candidates) {
        GroupInstancePaths taken;
        members.clear();
        for (const GroupInstancePath& path : candidates)
            if (path.IsValid() && path.IsAlive() && members.insert(path).second)
                taken.push_back(path);
        paths.swap(taken);
        return paths != taken;
    }

private:
    GroupInstancePaths paths;
    std::set<GroupInstancePath> members;
};

PathSet selected;
PathSet preselected;
ObjectTypeFilter typeFilter;

constexpr std::pair<const char*, bool ObjectTypeFilter::*> kFilterCommands[] = {
    {kToggleObjectFilterVertices, &ObjectTypeFilter::vertices},
    {kToggleObjectFilterEdges, &ObjectTypeFilter::edges},
    {kToggleObjectFilterFaces, &ObjectTypeFilter::faces},
    {kToggleObjectFilterBodies, &ObjectTypeFilter::bodies},
    {kToggleObjectFilterInstances, &ObjectTypeFilter::instances},
    {kToggleObjectFilterMeshes, &ObjectTypeFilter::meshes},
};

GroupInstancePaths SelectedExcept(const GroupInstancePaths& paths) {
    const std::set<GroupInstancePath> excluded(paths.begin(), paths.end());
    GroupInstancePaths rest = selected.Paths();
    std::erase_if(rest, [&](const GroupInstancePath& path) { return excluded.contains(path); });
    return rest;
}

void Start() {
    typeFilter = {};
    for (const auto& command : kFilterCommands)
        Commands::Register(command.first, [flag = command.second] { typeFilter.*flag = !(typeFilter.*flag); });
}

void ClearAll() {
    ClearPreSelections();
    ClearSelections();
}

/// Whether the change only moved elements as a whole, which leaves every path alive.
bool OnlyMoved(const Gryph::ModelChangeData& change) {
    if (!change.HasDeltas() || change.motions.empty())
        return false;
    if (change.motions.size() == 1)
        return change.motions.front().elements == change.touched;
    Gryph::ObjectIDs moved;
    for (const Gryph::Motion& motion : change.motions)
        moved.insert(moved.end(), motion.elements.begin(), motion.elements.end());
    std::ranges::sort(moved);
    moved.erase(std::ranges::unique(moved).begin(), moved.end());
    return moved == change.touched;
}

void DropDeadPaths(const Gryph::ModelChangeData& change) {
    // What a preview deletes may come back.
    if (change.kind == Gryph::ChangeKind::Transient || OnlyMoved(change))
        return;
    if (!preselected.IsAlive())
        SetPreSelections(preselected.Paths());
    if (!selected.IsAlive())
        SetSelections(selected.Paths());
}

} // namespace

GroupInstancePaths GetSelections() {
    return selected.Paths();
}

const GroupInstancePaths& Selected() {
    return selected.Paths();
}

bool HasSelections() {
    return !selected.Paths().empty();
}

std::size_t CountSelections() {
    return selected.Paths().size();
}

bool IsSelected(const GroupInstancePath& path) {
    return selected.Contains(path);
}

GroupInstancePath GetFirstSelectedObject() {
    return selected.First();
}

void SetSelections(const GroupInstancePaths& paths) {
    const Gryph::JournalCall journal(Gryph::JournalType::VelmoSelectionSet, "Velmo.Selection.SetSelections", paths);
    if (selected.Assign(paths))
        kSelectionsChanged.Broadcast();
}

void AddSelections(const GroupInstancePaths& paths) {
    const Gryph::JournalCall journal(Gryph::JournalType::VelmoSelectionSet, "Velmo.Selection.AddSelections", paths);
    GroupInstancePaths all = selected.Paths();
    all.insert(all.end(), paths.begin(), paths.end());
    SetSelections(all);
}

void RemoveSelections(const GroupInstancePaths& paths) {
    const Gryph::JournalCall journal(Gryph::JournalType::VelmoSelectionSet, "Velmo.Selection.RemoveSelections", paths);
    SetSelections(SelectedExcept(paths));
}

void ToggleObjects(const GroupInstancePaths& paths) {
    const Gryph::JournalCall journal(Gryph::JournalType::VelmoSelectionSet, "Velmo.Selection.ToggleObjects", paths);
    GroupInstancePaths toggled = SelectedExcept(paths);
    std::ranges::remove_copy_if(paths, std::back_inserter(toggled), IsSelected);
    SetSelections(toggled);
}

void ClearSelections() {
    const Gryph::JournalCall journal(Gryph::JournalType::VelmoSelectionSet, "Velmo.Selection.ClearSelections");
    SetSelections({});
}

GroupInstancePaths GetPreSelections() {
    return preselected.Paths();
}

GroupInstancePath GetFirstPreSelectedObject() {
    return preselected.First();
}

void SetPreSelections(const GroupInstancePaths& paths) {
    const Gryph::JournalCall journal(Gryph::JournalType::VelmoSelectionSet, "Velmo.Selection.SetPreSelections", paths);
    if (preselected.Assign(paths))
        kObjectsPreselect.Broadcast(preselected.Paths());
}

void ClearPreSelections() {
    const Gryph::JournalCall journal(Gryph::JournalType::VelmoSelectionSet, "Velmo.Selection.ClearPreSelections");
    SetPreSelections({});
}

ObjectTypeFilter GetObjectTypeFilter() {
    return typeFilter;
}

void SetObjectTypeFilter(const ObjectTypeFilter& filter) {
    typeFilter = filter;
}

} // namespace Selection

Area SelectionArea() {
    using namespace Selection;
    return {.name = "selection", .initialize = Start, .closing = ClearAll, .modelChanged = DropDeadPaths};
}

} // namespace Velmo
