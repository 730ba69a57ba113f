#pragma once

#include "gryph/Ids.h"
#include "gryph/Math.h"
#include "gryph/Result.h"

#include <string>

namespace Gryph {

// Here and in every other API header, a query that fails leaves its outputs as they were.

Result APIIsObjectLiveReadOnly(HistoryID history, ObjectID object, bool& live);
Result APIGetObjectTypeReadOnly(HistoryID history, ObjectID object, nObjectType& type);
/// The English name of the object's type, such as "Body".
Result APIGetObjectNameReadOnly(HistoryID history, ObjectID object, const char*& name);
/// The object's record as text, for a developer.
Result APIDebugObjectReadOnly(HistoryID history, ObjectID object, std::string& text);

/// Ascending.
Result APIGetAllObjectsByTypeReadOnly(HistoryID history, nObjectType type, ObjectIDs& objects);
/// The objects without an owner, ascending.
Result APIGetAllNonOwnedReadOnly(HistoryID history, ObjectIDs& objects);
/// The bodies, meshes, images and instances, ascending.
Result APIGetAllElementsReadOnly(HistoryID history, ObjectIDs& elements);
Result APIIsNonOwnedReadOnly(HistoryID history, ObjectID object, bool& nonOwned);
/// Appends the objects of a type that the object owns or, if `upward`, that own it; itself if it is of that type.
/// The material attributes that use a material count as below it.
Result APIGetObjectsByTypeReadOnly(HistoryID history, ObjectID object, nObjectType type, ObjectIDs& objects,
                                   bool upward = false);
/// Empty for an object without an owner.
Result APIGetTopLevelOwnersReadOnly(HistoryID history, ObjectID object, ObjectIDs& owners);
/// The attributes of an object or, for `INVALID_ID`, of the history.
Result APIGetObjectAttributesReadOnly(HistoryID history, ObjectID object, ObjectIDs& attributes);

/// Deletes objects of any type, with what they own. A group goes with its last instance.
Result APIDeleteObjects(HistoryID history, const ObjectIDs& objects);
Result APIDeleteObject(HistoryID history, ObjectID object);

/// Moves bodies, meshes, images, groups and instances; or faces, edges and vertices, whose neighbours then follow.
Result APITransformObjects(HistoryID history, const ObjectIDs& objects, const Transf3d& transform);

/// Makes `count` copies, the n-th under the transform applied n times, in the same or another history. Faces and edges
/// of one body become a body of their own; a copied instance shares its definition. With `sketch`, copied edges are
/// drawn instead, so that they split what they cross. `copies` gets the new bodies, meshes, images and instances.
Result APICopyOrSketchAndTransformObjects(HistoryID source, HistoryID target, const ObjectIDs& objects,
                                          ObjectIDs& copies, const Transf3d& transform, int count = 1,
                                          bool sketch = false);

} // namespace Gryph
