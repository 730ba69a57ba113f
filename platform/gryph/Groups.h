#pragma once

#include "gryph/GroupInstancePath.h"
#include "gryph/ObjectData.h"

#include <functional>

namespace Gryph {

/// Makes a group with one instance for each transform (one in place, if there is none). It places `definition`, or a
/// new history if that is `INVALID_ID`. `objects` move into the definition, under new ids, so that the first instance
/// shows them where they were; a face, edge or vertex takes its whole body along. A group cannot contain itself.
Result APICreateGroup(HistoryID history, const ObjectIDs& objects, ObjectID& group,
                      const std::vector<Transf3d>& transforms = {}, HistoryID definition = INVALID_ID,
                      ObjectIDs* instances = nullptr);
/// Called, within the edit, with each new history that APICreateGroup makes for a group, so that the application may
/// name it in the same step. None by default.
void SetNewGroupHandler(std::function<void(HistoryID definition)> handler);
/// Places a definition once more, through the history's group of it or a new one.
Result APIAddInstance(HistoryID history, HistoryID definition, const Transf3d& transform, ObjectID& instance);
/// Gives the instances a copy of their definition. They keep their ids, and go on sharing among themselves.
Result APIMakeInstancesUnique(HistoryID history, const ObjectIDs& instances);
/// Replaces groups or instances by their content: one level, or every level if `recursive`. The content takes the
/// instance's material and layer where it has none. With `keepOriginals` the instances stay.
Result APIFlattenGroupsOrInstances(HistoryID history, const ObjectIDs& objects, bool recursive,
                                   bool keepOriginals = false, ObjectIDs* created = nullptr);

/// The history that a group or instance places.
Result APIGetGroupReferencedHistoryReadOnly(HistoryID history, ObjectID object, HistoryID& referenced);
Result APIGetInstanceTransf3dReadOnly(HistoryID history, ObjectID instance, Transf3d& transform);
/// Every placement of `history` in `top`, at any depth. In itself, it has one with an empty path.
Result APIGetAllAggregateTransf3dsReadOnly(HistoryID history, HistoryID top, std::vector<Transf3d>& transforms,
                                           GroupInstancePaths& paths);

/// Fails if the history has none.
Result APIGetArdelFamilyInformationReadOnly(HistoryID history, FamilyInformationData& information);
Result APISetArdelFamilyInformation(HistoryID history, const FamilyInformationData& information);

/// The history's working axes; the identity until they are set.
Result APIGetLocalCoordinateSystemReadOnly(HistoryID history, Transf3d& axes);
Result APISetLocalCoordinateSystem(HistoryID history, const Transf3d& axes);

} // namespace Gryph
