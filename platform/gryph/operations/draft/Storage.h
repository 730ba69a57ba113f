#pragma once

#include "gryph/operations/draft/Draft.h"

#include <functional>

namespace Gryph {
class History;
}

/// Between the model's bodies and drafts.
namespace Gryph::Modelling {

/// Both keep the indices of vertices and faces.
Draft FromShape(const BodyShape& shape);
BodyShape ToShape(const Draft& draft);

Draft Transformed(const Draft& draft, const Transf3d& transform);

Draft Load(const History& history, ObjectID body);
/// Several bodies as one, sharing vertices and edges where they touch. It is the heir of the first.
Draft Load(const History& history, const ObjectIDs& bodies);

/// Replaces bodies by a draft, and returns the body that it became; `INVALID_ID` for an empty draft.
ObjectID Store(History& history, const ObjectIDs& oldBodies, const Draft& draft);
/// Writes a draft over the body it was loaded from.
ObjectID Store(History& history, const Draft& draft);
/// Replaces bodies by one body for each of the draft's pieces.
ObjectIDs StorePieces(History& history, const ObjectIDs& oldBodies, const Draft& draft);

/// Replaces the solid part of a body by what `rework` makes of it. Attached sheets and loose edges stay where they are.
void ReworkSolid(History& history, ObjectID body, const std::function<Draft(const Draft&)>& rework);

/// The parts of a draft that do not hang together, the largest first. A cavity stays with the solid around it.
std::vector<Draft> Pieces(const Draft& draft);

/// Sorts bodies and parts of bodies by the body they belong to. Throws for other objects, or if there are none.
std::map<ObjectID, ObjectIDs> ByBody(const History& history, const ObjectIDs& objects);
ObjectIDs BodiesOf(const History& history, const ObjectIDs& objects);

/// The elements of a draft that objects of the model are, or own.
std::vector<int> FindFaces(const History& history, const Draft& draft, const ObjectIDs& objects);
EdgeSet FindEdges(const History& history, const Draft& draft, const ObjectIDs& objects);
std::set<int> FindVertices(const History& history, const Draft& draft, const ObjectIDs& objects);

/// Those of the objects that are of a type.
ObjectIDs OfType(const History& history, const ObjectIDs& objects, nObjectType type);

/// Appends the faces of a body that were made since the model's next id was `firstNew`.
void AppendNewFaces(const History& history, ObjectID body, ObjectID firstNew, ObjectIDs& faces);

/// One face of the model, and the draft of its body.
struct LoadedFace {
    LoadedFace(const History& history, ObjectID id);
    const DraftFace& Face() const { return draft.faces[index]; }

    Draft draft;
    int index;
};

} // namespace Gryph::Modelling
