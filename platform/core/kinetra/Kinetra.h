#pragma once

#include "core/messages/Message.h"
#include "gryph/Ids.h"

#include <map>
#include <optional>
#include <string>

namespace Velmo {

class KinetraFile;

extern const Message<void> kKinetraRunStateChanged;
extern const Message<void> kKinetraFileLocationsChanged;

/// Kinetra groups: groups whose geometry a Kinetra graph makes. The graph, its id and the bake node of each baked
/// object are string attributes of the group's history, so they are saved, undone and copied with it.
namespace Kinetra {

bool IsKinetraHistory(Gryph::HistoryID history);
/// The group's name, as Properties shows and sets it; empty for a group that was never named.
std::string GetKinetraGroupName(Gryph::HistoryID history);
bool SetKinetraGroupName(Gryph::HistoryID history, const std::string& name);
/// Stores the graph with the group.
bool SetKinetraFile(Gryph::HistoryID history, const std::string& graph, const std::string& guid);
std::optional<std::string> GetKinetraFile(Gryph::HistoryID history);
/// The Kinetra group that is being edited, or that contains the first selected object; -1 when there is none.
Gryph::HistoryID GetKinetraHistoryInCurrentContext();

/// Bake node id -> the history that holds what the node baked, through the group tagged with the node. False when the
/// history is no Kinetra group.
bool GetBakeNodeToHistoryMap(Gryph::HistoryID history, std::map<std::string, Gryph::HistoryID>& map);
bool SetGroupBakeNodeID(Gryph::HistoryID history, Gryph::ObjectID object, const std::string& id);
bool GetGroupBakeNodeID(Gryph::HistoryID history, Gryph::ObjectID object, std::string& id);

/// After an ungroup in the history: the groups that came out of a Kinetra group lose their bake tags, or the graph of
/// the history would take them for its own and clear them at its next bake. A Kinetra history keeps the oldest tag of
/// each of its own graph's bake nodes, which is the one that it had before.
void RemoveKinetraAttributeAfterUngroup(Gryph::HistoryID history);

} // namespace Kinetra
} // namespace Velmo
