#include "core/selection/Selection.h"

#include "core/app/CoreAreas.h"
#include "core/commands/Commands.h"
#include "gryph/ModelChangeData.h"
#include "gryph/ObjectTypeFilter.h"
#include "gryph/journal/JournalCall.h"
#include "gryph/model/Model.h"
#include "gryph/model/Placements.h"

#include <bit>
#include <set>

namespace Velmo {

VELMO_DEFINE_MESSAGE(kSelectionsChanged);
VELMO_DEFINE_MESSAGE(kObjectsPreselect);

namespace Selection {
namespace {

using Gryph::GroupInstancePath;
using Gryph::GroupInstancePaths;
using Gryph::nObjectType;
using Gryph::Utils::ObjectTypeFilter;

/// The type of the object that the path leads to, or `Unspecified` if it leads nowhere: the test of
/// GroupInstancePath::IsAlive, reading each step once.
nObjectType LivingType(const GroupInstancePath& path) {
    const Gryph::History* history = path.IsValid() ? Gryph::CurrentModel().Find(path.ids.front().history) : nullptr;
    nObjectType type = nObjectType::Unspecified;
    for (const Gryph::ObjectHistoryID& step : path.ids) {
        const Gryph::Record* record = history && history->Id() == step.history ? history->Find(step.object) : nullptr;
        if (!record)
            return nObjectType::Unspecified;
        type = record->type;
        history = type == nObjectType::Instance ? Gryph::DefinitionOf(*history, step.object) : nullptr;
    }
    return type;
}

std::size_t HashOf(const GroupInstancePath& path) {
    std::size_t hash = path.ids.size();
    for (const Gryph::ObjectHistoryID& step : path.ids)
        hash = (hash ^ (step.object * 0x9E3779B97F4A7C15ULL + step.history)) * 0xFF51AFD7ED558CCDULL;
    return hash ^ (hash >> 29);
}

/// Living paths in order, each once, with the type of the object that each leads to.
class PathSet {
public:
    const GroupInstancePaths& Paths() const { return *paths; }
    /// Never null; a new list after each change.
    const std::shared_ptr<const GroupInstancePaths>& SharedPaths() const { return paths; }
    const std::vector<nObjectType>& Types() const { return types; }
    GroupInstancePath First() const { return paths->empty() ? GroupInstancePath() : paths->front(); }
    bool Contains(const GroupInstancePath& path) const { return !table.empty() && table[SlotOf(path)] != kFree; }
    bool IsAlive() const { return std::ranges::all_of(*paths, &GroupInstancePath::IsAlive); }

    /// Whether that changed it.
    bool Assign(GroupInstancePaths candidates) {
        // The paths taken are moved to the front of the candidates, and the rest dropped.
        std::vector<nObjectType> takenTypes;
        takenTypes.reserve(candidates.size());
        table.assign(std::bit_ceil(2 * candidates.size() + 1), kFree);
        std::size_t taken = 0;
        for (GroupInstancePath& path : candidates) {
            const nObjectType type = LivingType(path);
            if (type == nObjectType::Unspecified)
                continue;
            std::uint32_t& slot = table[SlotOf(path, candidates)];
            if (slot != kFree)
                continue;
            slot = static_cast<std::uint32_t>(taken);
            if (&candidates[taken] != &path)
                candidates[taken] = std::move(path);
            ++taken;
            takenTypes.push_back(type);
        }
        candidates.resize(taken);
        if (taken < candidates.capacity() / 2)
            candidates.shrink_to_fit();
        types.swap(takenTypes);
        if (*paths == candidates)
            return false;
        paths = std::make_shared<const GroupInstancePaths>(std::move(candidates));
        return true;
    }

private:
    static constexpr std::uint32_t kFree = UINT32_MAX;

    /// The slot of the table that holds the path, or the free one where it would go. `members` are the paths that the
    /// table's entries number, from the first.
    std::size_t SlotOf(const GroupInstancePath& path, const GroupInstancePaths& members) const {
        const std::size_t mask = table.size() - 1;
        std::size_t slot = HashOf(path) & mask;
        while (table[slot] != kFree && members[table[slot]] != path)
            slot = (slot + 1) & mask;
        return slot;
    }
    std::size_t SlotOf(const GroupInstancePath& path) const { return SlotOf(path, *paths); }

    std::shared_ptr<const GroupInstancePaths> paths = std::make_shared<const GroupInstancePaths>();
    std::vector<nObjectType> types;
    /// An open table of indices into `paths`, at most half full.
    std::vector<std::uint32_t> table;
};

PathSet selected;
PathSet preselected;
ObjectTypeFilter typeFilter;
/// See `Revision`.
std::uint64_t revision = 0;
/// Whether every selected path was seen to live in the model at `checkedRevision` of `checkedModel`: when the paths
/// were taken in, or when the selection last heard of a change.
bool checked = true;
const Gryph::Model* checkedModel = nullptr;
std::uint64_t checkedRevision = 0;

/// Notes that every selected path lives in the model as it is now.
void Checked() {
    checked = true;
    checkedModel = &Gryph::CurrentModel();
    checkedRevision = checkedModel->Revision();
}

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

/// The one test of the selection's paths after a change of the model, on which the readers of the selection rely.
void FollowChange(const Gryph::ModelChangeData& change) {
    if (OnlyMoved(change)) {
        // Still all alive if they were before, and nothing of what they are has changed but where.
        if (checked)
            Checked();
        return;
    }
    ++revision;
    // What a preview deletes may come back.
    if (change.kind == Gryph::ChangeKind::Transient) {
        checked = false;
        return;
    }
    if (!preselected.IsAlive())
        SetPreSelections(preselected.Paths());
    if (!selected.IsAlive())
        SetSelections(selected.Paths());
    Checked();
}

} // namespace

GroupInstancePaths GetSelections() {
    return selected.Paths();
}

const GroupInstancePaths& Selected() {
    return selected.Paths();
}

std::shared_ptr<const GroupInstancePaths> SharedSelected() {
    return selected.SharedPaths();
}

bool HasSelections() {
    return !selected.Paths().empty();
}

const std::vector<nObjectType>& SelectedTypes() {
    return selected.Types();
}

bool IsKnownAlive() {
    return checked && checkedModel == &Gryph::CurrentModel() && checkedRevision == checkedModel->Revision();
}

std::uint64_t Revision() {
    return revision;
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

void SetSelections(GroupInstancePaths paths) {
    const Gryph::JournalCall journal(Gryph::JournalType::VelmoSelectionSet, "Velmo.Selection.SetSelections", paths);
    const bool changed = selected.Assign(std::move(paths));
    Checked();
    if (!changed)
        return;
    ++revision;
    kSelectionsChanged.Broadcast();
}

void AddSelections(const GroupInstancePaths& paths) {
    const Gryph::JournalCall journal(Gryph::JournalType::VelmoSelectionSet, "Velmo.Selection.AddSelections", paths);
    GroupInstancePaths all = selected.Paths();
    all.insert(all.end(), paths.begin(), paths.end());
    SetSelections(std::move(all));
}

void RemoveSelections(const GroupInstancePaths& paths) {
    const Gryph::JournalCall journal(Gryph::JournalType::VelmoSelectionSet, "Velmo.Selection.RemoveSelections", paths);
    SetSelections(SelectedExcept(paths));
}

void ToggleObjects(const GroupInstancePaths& paths) {
    const Gryph::JournalCall journal(Gryph::JournalType::VelmoSelectionSet, "Velmo.Selection.ToggleObjects", paths);
    GroupInstancePaths toggled = SelectedExcept(paths);
    std::ranges::remove_copy_if(paths, std::back_inserter(toggled), IsSelected);
    SetSelections(std::move(toggled));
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
    return {.name = "selection", .initialize = Start, .closing = ClearAll, .modelChanged = FollowChange};
}

} // namespace Velmo
