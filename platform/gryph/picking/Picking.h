#pragma once

#include "gryph/GroupInstancePath.h"

#include <functional>
#include <optional>
#include <span>

namespace Gryph {

// Finding what lies under the pointer in the current model, through all instances. Hidden objects are never found.
// The index behind this follows the model's changes, at the cost of what they touch.

/// A ray with a reach that may widen with distance, as a few pixels do in perspective.
struct PickRay {
    Line3d line;
    /// In feet, at the ray's origin.
    double radius = 0;
    /// What the radius gains with each foot along the ray.
    double spread = 0;
    double maxDistance = HUGE_VAL;

    double RadiusAt(double distance) const { return radius + spread * distance; }
};

struct PickFilter {
    /// Snapping takes objects on locked layers; selecting does not.
    bool includeLocked = false;
    /// Asked of each body, mesh, image and instance on the way. False skips it, with all that is in it.
    std::function<bool(const GroupInstancePath&)> accept = {};
    /// What lies on the normal's side of one of these is cut away.
    std::vector<Plane> clipPlanes = {};
};

/// Everything in it is in world coordinates.
struct PickHit {
    /// Ends with the face, edge, vertex, mesh or image.
    GroupInstancePath path;
    nObjectType type = nObjectType::Unspecified;
    /// On the object.
    Point3d point;
    /// Along the ray.
    double distance = 0;
    /// From the ray, as a fraction of its reach there; 0 for a surface.
    double offset = 0;
    /// Of a surface's front.
    UnitVector3d normal = {};
    bool backSide = false;
    /// The ends of an edge.
    Point3d from = {}, to = {};
    /// Whether an edge or vertex is marked smooth.
    bool smooth = false;
};

/// The first face, mesh or image that the ray's line meets.
std::optional<PickHit> PickSurface(const PickRay& ray, const PickFilter& filter = {});
/// All that it meets, the nearest first.
std::vector<PickHit> PickSurfaces(const PickRay& ray, const PickFilter& filter = {});

// What is within the ray's reach, the smallest offset first, covered or not. To leave out what lies behind a surface,
// shorten the ray to just past it.

/// Edges, and pieces of line meshes.
std::vector<PickHit> PickEdges(const PickRay& ray, const PickFilter& filter = {});
/// Vertices, and the points of meshes of all kinds.
std::vector<PickHit> PickVertices(const PickRay& ray, const PickFilter& filter = {});

/// The bodies, meshes and images whose boxes are not wholly on the normal's side of any of the filter's clip planes:
/// the candidates for a selection window.
GroupInstancePaths PickElementsWithin(const PickFilter& filter);

/// The boxes of elements of a history, from the index, for a first test of many: each holds all of its element, a
/// little loosely, and more so around turned instances. Null for an element that the history does not have.
std::vector<Interval3d> IndexedBoxes(HistoryID history, std::span<const ObjectID> elements);

/// The box around all of a history, hidden or not, from the index: quick, but loose around turned instances.
Interval3d IndexedBounds(HistoryID history);

} // namespace Gryph
