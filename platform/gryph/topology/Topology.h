#pragma once

// Walks over a history's records. All throw `Error` for a dead id or an object of the wrong type.

#include "gryph/math/Polygon.h"
#include "gryph/model/History.h"

namespace Gryph {

/// The objects of a type that `object` owns at any depth, each once; itself if it is of that type. Attributes are
/// those of the object itself.
ObjectIDs Below(const History& history, ObjectID object, nObjectType type);

/// The objects of a type that own `object` at any depth, each once; itself if it is of that type.
ObjectIDs Above(const History& history, ObjectID object, nObjectType type);

/// The body, mesh, image or instance that the object is or belongs to; otherwise its topmost owner, or itself.
ObjectID ElementOf(const History& history, ObjectID object);

/// Drops repeats and keeps the order.
void RemoveDuplicates(ObjectIDs& ids);

/// The vertex at which a coedge starts.
ObjectID CoedgeStart(const History& history, const Record& coedge);
/// A loop's vertices, in order.
ObjectIDs LoopVertices(const History& history, ObjectID loop);
Polygon FacePolygon(const History& history, ObjectID face);
std::array<Point3d, 2> EdgePoints(const History& history, ObjectID edge);

/// The face and all that can be reached from it across smooth edges.
ObjectIDs SmoothlyConnectedFaces(const History& history, ObjectID face);
/// The edge and all that can be reached from it across smooth vertices, along edges as smooth as itself.
ObjectIDs SmoothlyConnectedEdges(const History& history, ObjectID edge);

/// Throws unless the object can carry a name or strings. Attributes cannot, nor the parts that a body derives from its
/// faces: lumps, shells, loops and coedges.
void RequireAttributeHolder(const Record& object);

/// The attributes of that type on an object or, for `INVALID_ID`, on the history.
std::vector<const Record*> AttributesOf(const History& history, ObjectID object, nObjectType type);

/// The first attribute of that type on an object or, for `INVALID_ID`, on the history; null if there is none.
template <class Data>
const Data* FindAttribute(const History& history, ObjectID object) {
    const auto found = AttributesOf(history, object, Data::kType);
    return found.empty() ? nullptr : found.front()->template TryAs<Data>();
}

/// Changes the first attribute of that type, or adds one.
template <class Data>
void SetAttribute(History& history, ObjectID object, Data data) {
    const auto found = AttributesOf(history, object, Data::kType);
    if (found.empty())
        history.Add(MakeRecord(std::move(data)), object);
    else
        history.SetData(found.front()->id, std::move(data));
}

void RemoveAttributes(History& history, ObjectID object, nObjectType type);

} // namespace Gryph
