#pragma once

#include "gryph/GroupInstancePath.h"
#include "gryph/model/Model.h"

namespace Gryph {

/// The history that a group or instance places; null for other objects, or if that history is gone.
History* DefinitionOf(const History& history, ObjectID object);

/// The history and all that it places at any depth, each once, itself first.
std::vector<const History*> ReachableHistories(const History& history);

/// Whether a step of the path lies in the history. Walks use it to stop at a group that contains itself, which undoing
/// histories one by one can bring about.
bool PassesThrough(const GroupInstancePath& path, const History& history);

/// The product of the instances on a path. Throws `Error` for a dead step.
Transf3d PathTransform(const Model& model, const GroupInstancePath& path);

/// Throws `Error` if a group contains itself, or if groups nest so deeply or so often that no machine could show them.
void CheckNesting(const History& history);

/// One appearance of a body, mesh, image or instance.
struct Placement {
    const History& history;
    const Record& element;
    /// Ends with the element.
    const GroupInstancePath& path;
    /// From `history` to the outermost coordinates.
    const Transf3d& transform;
    /// That of the innermost enclosing instance that has one, for what has none itself; or `INVALID_ID`.
    ObjectID inheritedMaterial;
};

/// For an instance, the answer says whether to go into it.
using PlacementVisitor = std::function<bool(const Placement&)>;

/// Visits every element of the history and, through its instances, of the groups in it. Hidden ones are included.
void VisitPlacements(const History& history, const PlacementVisitor& visit, const Transf3d& transform = {});
/// The same for one element of the history.
void VisitPlacements(const History& history, ObjectID element, const PlacementVisitor& visit,
                     const Transf3d& transform = {});

/// Visits the geometry that any object stands for, with its transform: the object itself, or else all the bodies,
/// meshes and images in a group, an instance or (for `INVALID_ID`) the history.
void VisitGeometry(const History& history, ObjectID object, const Transf3d& transform,
                   const std::function<void(const History&, const Record&, const Transf3d&)>& visit);

/// The material on the object itself, or `INVALID_ID` if it has none or that was deleted.
ObjectID MaterialOf(const History& history, const Record& object, bool back = false);
/// The layer of an element, or `INVALID_ID` if it has none or that was deleted.
ObjectID LayerOf(const History& history, const Record& element);
/// Whether an element's layer, if any, is displayed.
bool IsDisplayed(const History& history, const Record& element);
/// Whether an element's layer, if any, is not locked.
bool IsPickable(const History& history, const Record& element);

} // namespace Gryph
