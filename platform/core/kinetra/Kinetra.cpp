/*
 * Marks histories as Kinetra groups and finds them again, with the state kept in string attributes
 * and not in memory. Storing a graph is what makes IsKinetraHistory true, and the searches by
 * selection, editing path and bake node build on that test. Bake tags sit on the group objects
 * inside a history and tie them to nodes of its graph.
 */
#include "core/kinetra/Kinetra.h"

#include "core/groupedit/GroupEdit.h"
#include "core/kinetra/KinetraFile.h"
#include "core/notifications/Failures.h"
#include "core/selection/Selection.h"
#include "gryph/Attributes.h"
#include "gryph/GroupInstancePath.h"
#include "gryph/Groups.h"
#include "gryph/Objects.h"
#include "gryph/Utils.h"

#include <algorithm>
#include <set>

namespace Velmo {

VELMO_DEFINE_MESSAGE(kKinetraRunStateChanged);
VELMO_DEFINE_MESSAGE(kKinetraFileLocationsChanged);

namespace Kinetra {

namespace {

// These names are saved with the model, so changing one would leave groups stored earlier
// unrecognised.
const std::string kGraphKey = "VelmoKinetraGraph";
const std::string kGuidKey = "VelmoKinetraGUID";
const std::string kBakeNodeKey = "VelmoKinetraBakeNode";

/// The innermost Kinetra group along the path, or -1.
Gryph::HistoryID KinetraHistoryOnPath(const Gryph::GroupInstancePath& path) {
    // The walk goes to the end and a later match replaces an earlier one: of nested groups A, B
    // and C, where A and B are Kinetra groups, B is returned.
    Gryph::HistoryID found = Gryph::INVALID_ID;
    for (const Gryph::ObjectHistoryID& step : path.ids) {
        Gryph::HistoryID referenced = Gryph::INVALID_ID;
        if (Gryph::APIGetGroupReferencedHistoryReadOnly(step.history, step.object, referenced) &&
            IsKinetraHistory(referenced))
            found = referenced;
    }
    return found;
}

} // namespace

bool IsKinetraHistory(Gryph::HistoryID history) {
    // INVALID_ID as the object addresses the history itself. The presence of the graph decides,
    // not its content.
    return history != Gryph::INVALID_ID &&
           Gryph::Utils::GetStringAttributeForObject(history, Gryph::INVALID_ID, kGraphKey);
}

std::string GetKinetraGroupName(Gryph::HistoryID history) {
    Gryph::FamilyInformationData family;
    return Gryph::APIGetArdelFamilyInformationReadOnly(history, family) ? family.name : std::string();
}

bool SetKinetraGroupName(Gryph::HistoryID history, const std::string& name) {
    Gryph::FamilyInformationData family;
    if (!Gryph::APIGetArdelFamilyInformationReadOnly(history, family))
        return false;
    // Changing only the name in the data just read keeps the other family fields as they were.
    family.name = name;
    return static_cast<bool>(Gryph::APISetArdelFamilyInformation(history, family));
}

bool SetKinetraFile(Gryph::HistoryID history, const std::string& graph, const std::string& guid) {
    return Gryph::Utils::SetOrCreateStringAttributeForObject(history, Gryph::INVALID_ID, kGraphKey, graph) &&
           Gryph::Utils::SetOrCreateStringAttributeForObject(history, Gryph::INVALID_ID, kGuidKey, guid);
}

std::optional<std::string> GetKinetraFile(Gryph::HistoryID history) {
    return Gryph::Utils::GetStringAttributeForObject(history, Gryph::INVALID_ID, kGraphKey);
}

Gryph::HistoryID GetKinetraHistoryInCurrentContext() {
    const Gryph::GroupInstancePaths& selected = Selection::Selected();
    // Only the first selected path counts. If no Kinetra group lies on it, the editing path is
    // tried.
    if (!selected.empty())
        if (const Gryph::HistoryID history = KinetraHistoryOnPath(selected.front()); history != Gryph::INVALID_ID)
            return history;
    return KinetraHistoryOnPath(GroupEdit::GetInContextEditingPath());
}

bool GetBakeNodeToHistoryMap(Gryph::HistoryID history, std::map<std::string, Gryph::HistoryID>& map) {
    if (!IsKinetraHistory(history))
        return false;
    Gryph::ObjectIDs groups;
    Gryph::ReadOrDefault(Gryph::APIGetAllObjectsByTypeReadOnly(history, Gryph::nObjectType::Group, groups));
    // Entries are added to what the map already holds; of two groups with the same id, the later
    // in the list wins.
    for (const Gryph::ObjectID group : groups) {
        std::string id;
        Gryph::HistoryID bake = Gryph::INVALID_ID;
        if (GetGroupBakeNodeID(history, group, id) && Gryph::APIGetGroupReferencedHistoryReadOnly(history, group, bake))
            map[id] = bake;
    }
    return true;
}

bool SetGroupBakeNodeID(Gryph::HistoryID history, Gryph::ObjectID object, const std::string& id) {
    return static_cast<bool>(Gryph::Utils::SetOrCreateStringAttributeForObject(history, object, kBakeNodeKey, id));
}

bool GetGroupBakeNodeID(Gryph::HistoryID history, Gryph::ObjectID object, std::string& id) {
    const std::optional<std::string> value = Gryph::Utils::GetStringAttributeForObject(history, object, kBakeNodeKey);
    if (value)
        id = *value;
    return value.has_value();
}

void RemoveKinetraAttributeAfterUngroup(Gryph::HistoryID history) {
    // Each of the graph's own bake nodes may keep one tag. In any other history the set stays
    // empty, so all tags go.
    std::set<std::string> ownNodes;
    if (IsKinetraHistory(history))
        for (const KinetraNodeRecord& node : KinetraFile(history).GetBakeNodes())
            ownNodes.insert(std::get<0>(node));
    Gryph::ObjectIDs groups;
    Gryph::ReadOrDefault(Gryph::APIGetAllObjectsByTypeReadOnly(history, Gryph::nObjectType::Group, groups));
    // Ids only grow, so the groups that the ungroup made come after those that were there.
    std::ranges::sort(groups);
    // Erasing an id succeeds once, which spares the first group that has it. With own node a and
    // groups 5 (a), 9 (a) and 12 (b), group 5 keeps its tag while 9 and 12 lose theirs.
    for (const Gryph::ObjectID group : groups)
        if (std::string id; GetGroupBakeNodeID(history, group, id) && !ownNodes.erase(id))
            UI::ShowIfFailed(Gryph::Utils::DeleteStringAttributeForObject(history, group, kBakeNodeKey));
}

} // namespace Kinetra
} // namespace Velmo
