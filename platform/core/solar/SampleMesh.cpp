/*
 * Turns selected objects into a mesh of small triangles whose corners are the points to measure.
 * Triangles are first collected in world coordinates, with groups opened up. A Subdivider then
 * halves them down to a spacing and merges corners that agree in place and normal. SampleSurfaces
 * repeats this with ever finer spacings until there are enough samples or the floor is reached.
 */
#include "core/solar/SampleMesh.h"

#include "gryph/Utils.h"
#include "gryph/display/Tessellation.h"
#include "gryph/model/Placements.h"

#include <algorithm>
#include <map>

namespace Velmo::Analysis::Solar {
namespace {

using namespace Gryph;
using Triangle = std::array<Point3d, 3>;

constexpr double kClearance = 0.02;    // feet
constexpr double kFinestSpacing = 0.5; // feet
// Each retry shortens the spacing by a tenth, which gives roughly 1 / 0.81, or 1.23 times, the
// samples.
constexpr double kRefinement = 0.9;

/// Twice as long as the triangle is large.
Vector3d AreaVector(const Triangle& triangle) {
    return (triangle[1] - triangle[0]).cross(triangle[2] - triangle[0]);
}

void AddTriangles(const History& history, ObjectID object, const Transf3d& transform, std::vector<Triangle>& out) {
    if (Utils::IsObjectType(history.Id(), object, nObjectType::Image))
        return;
    const Tessellation shape = Tessellate(history, object, TessellationDetail::ShapeOnly);
    for (size_t i = 0; i < shape.indices.size(); i += 3) {
        Triangle triangle;
        for (size_t corner = 0; corner < 3; ++corner)
            triangle[corner] = transform * shape.points[shape.indices[i + corner]];
        // A mirror reverses the order of the corners, and with it the normal. Swapping two of them
        // turns it outwards again.
        if (transform.isMirror())
            std::swap(triangle[1], triangle[2]);
        // A triangle without area has no normal to sample along.
        if (!AreaVector(triangle).isNull())
            out.push_back(triangle);
    }
}

std::vector<Triangle> CollectTriangles(const GroupInstancePaths& objects) {
    std::vector<Triangle> triangles;
    const auto addElement = [&](const Placement& placement) {
        if (!IsDisplayed(placement.history, placement.element))
            return false;
        AddTriangles(placement.history, placement.path.GetFinalObjectID(), placement.transform, triangles);
        return true;
    };
    for (const GroupInstancePath& path : objects) {
        const History& history = CurrentModel().Get(path.GetFinalHistoryID());
        if (DefinitionOf(history, path.GetFinalObjectID()))
            VisitPlacements(history, path.GetFinalObjectID(), addElement, path.GetFinalHistoryTransform());
        else
            AddTriangles(history, path.GetFinalObjectID(), path.GetFinalHistoryTransform(), triangles);
    }
    return triangles;
}

/// Halves longest edges until none exceeds the spacing. Neighbours halve the edge between them alike, and those in one
/// plane share its samples, so the colours run on without a seam.
class Subdivider {
public:
    explicit Subdivider(double spacing) : spacing(spacing) {}

    // Takes the triangle by value because it reorders the corners. The normal is handed down
    // unchanged, so that the pieces of one triangle agree on it exactly.
    void Add(Triangle triangle, const Vector3d& normal) {
        const auto length = [&](int edge) { return triangle[edge].distanceTo(triangle[(edge + 1) % 3]); };
        const int longest = std::ranges::max({0, 1, 2}, {}, length);
        if (length(longest) <= spacing) {
            // The centroid: a third of the way from the middle of one edge to the opposite corner.
            const Point3d centre = Lerp(Lerp(triangle[0], triangle[1], 0.5), triangle[2], 1.0 / 3);
            for (const Point3d& corner : triangle)
                mesh.triangles.push_back(SampleAt(corner, centre, normal));
            return;
        }
        // Brings the longest edge to corners 0 and 1. A rotation keeps the winding, and so do the
        // two halves below.
        std::ranges::rotate(triangle, triangle.begin() + longest);
        const Point3d middle = Lerp(triangle[0], triangle[1], 0.5);
        Add({triangle[0], middle, triangle[2]}, normal);
        Add({middle, triangle[1], triangle[2]}, normal);
    }

    SampleMesh mesh;

private:
    using Key = std::array<long, 6>;

    // Returns the index of the sample at a corner, adding one if it is new. Places and normals are
    // compared in thousandths, so rounding does not split a shared corner, while the edge of a box
    // keeps one sample for each face.
    std::uint32_t SampleAt(const Point3d& corner, const Point3d& centre, const Vector3d& normal) {
        const auto snap = [](double value) { return std::lround(value * 1000); };
        const Key key{snap(corner.x), snap(corner.y), snap(corner.z), snap(normal.x), snap(normal.y), snap(normal.z)};
        const auto [entry, isNew] = known.try_emplace(key, static_cast<std::uint32_t>(mesh.samples.size()));
        if (isNew)
            mesh.samples.push_back({corner, {}, normal});
        // Moves 0.08 feet towards the centre, but never past it. With the centre 0.4 feet away the
        // share is 0.2; nearer than 0.08 it is 1.
        const Point3d inside = Lerp(corner, centre, std::min(4 * kClearance / corner.distanceTo(centre), 1.0));
        // A known corner gains a probe as well, one from each small triangle that meets there.
        mesh.samples[entry->second].probes.push_back(inside + normal * kClearance);
        return entry->second;
    }

    double spacing;
    std::map<Key, std::uint32_t> known;
};

} // namespace

SampleMesh SampleSurfaces(const GroupInstancePaths& objects, int count) {
    const std::vector<Triangle> triangles = CollectTriangles(objects);
    double area = 0;
    Interval3d bounds;
    for (const Triangle& triangle : triangles) {
        area += AreaVector(triangle).length() / 2;
        for (const Point3d& corner : triangle)
            bounds.extend(corner);
    }

    // Halving leaves about four samples on a square of the spacing, but fewer where the edges come out shorter than it,
    // so a finer spacing is tried until the count is reached. The floor bounds what a long sliver costs.
    const double floor = std::max(kFinestSpacing, bounds.size().length() / 2000);
    // An area of 10000 square feet and a count of 10000 start at 2 feet. Without triangles the
    // area is 0, so the spacing starts at the floor and the first pass returns an empty mesh.
    double spacing = std::max(2 * std::sqrt(area / count), floor);
    for (;; spacing = std::max(spacing * kRefinement, floor)) {
        Subdivider subdivider(spacing);
        for (const Triangle& triangle : triangles)
            subdivider.Add(triangle, AreaVector(triangle).normalized());
        // The exact comparison holds, because std::max returns the floor itself once the spacing
        // would fall below it.
        if (std::ssize(subdivider.mesh.samples) >= count || spacing == floor)
            return std::move(subdivider.mesh);
    }
}

} // namespace Velmo::Analysis::Solar
