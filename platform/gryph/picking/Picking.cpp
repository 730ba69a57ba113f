/*
 * Finds what a ray or a set of clip planes reaches in the current model. Walk descends from the
 * root history through instances, using each history's spatial index to pass over elements whose
 * boxes fail the test, and hands the rest to a visitor. The ray picks then search the element's
 * own tree of triangles, edges or vertices with the same test, and compute exact hits in world
 * coordinates. Surfaces are ordered by distance, edges and vertices by their offset from the ray.
 */
#include "gryph/picking/Picking.h"

#include "gryph/Utils.h"
#include "gryph/math/Polygon.h"
#include "gryph/model/Placements.h"
#include "gryph/picking/SpatialIndex.h"

#include <algorithm>

namespace Gryph {
namespace {

/// Whether the ray, as wide as it is at the box's far side, passes through the box.
bool Reaches(const PickRay& ray, const Interval3d& box) {
    // The ray's parameter at the box's middle plus half the diagonal is at least that of its
    // farthest corner. With a spread of 0.01, a middle at 100 and a diagonal of 4, the box grows
    // by the radius at 102, which is 1.02 if the ray starts with none. The inner max keeps the
    // bounds of the clamp in order when maxDistance is negative.
    const double far = ray.line.parameterOf(box.mid()) + box.size().length() / 2;
    const Interval3d wide =
        box.inflated(ray.RadiusAt(std::clamp(far, 0.0, std::max(ray.maxDistance, 0.0))) + kTolerance);
    // Narrows the stretch of the ray that lies between each pair of box sides. Starting at 0 rules
    // out boxes behind the origin. For low -12, high -10 and slope -2 the sides are met at 6 and
    // 5, so the stretch is 5 to 6; min and max take care of the negative slope.
    double enter = 0, leave = ray.maxDistance;
    for (int axis = 0; axis < 3; ++axis) {
        const double low = wide.min[axis] - ray.line.origin[axis], high = wide.max[axis] - ray.line.origin[axis];
        const double slope = ray.line.direction[axis];
        // A ray parallel to these sides never crosses them, and dividing could give 0 / 0. It only
        // has to run between them.
        if (slope == 0) {
            if (low > 0 || high < 0)
                return false;
            continue;
        }
        enter = std::max(enter, std::min(low / slope, high / slope));
        leave = std::min(leave, std::max(low / slope, high / slope));
    }
    return enter <= leave;
}

bool IsClipped(const PickFilter& filter, const Interval3d& box) {
    return std::ranges::any_of(filter.clipPlanes, [&](const Plane& plane) {
        const Vector3d& n = plane.normal;
        // The corner that lies least far along the normal. If even this one is beyond the plane,
        // the whole box is; a box that the plane cuts is kept.
        const Point3d lowest{(n.x > 0 ? box.min : box.max).x, (n.y > 0 ? box.min : box.max).y,
                             (n.z > 0 ? box.min : box.max).z};
        return plane.signedDistanceTo(lowest) > kTolerance;
    });
}

/// Goes through the instances to the elements whose boxes, in the world, pass a test.
class Walk {
public:
    /// An element that was reached.
    struct Found {
        // These refer to the walk's own state and hold only during the visit. The path changes as
        // the walk goes on, so a visitor that keeps it must copy it.
        const History& history;
        const Record& element;
        const GroupInstancePath& path;
        const Transf3d& transform;
        /// The walk's test, for boxes in the element's own coordinates.
        const BoxTree::BoxTest& test;
        HistoryIndex& index;

        // Made on the first call for an element, so visitors that need only the path pay for no
        // tessellation.
        IndexedShape& Shape() const { return index.ShapeOf(history, element); }

        PickHit Hit(ObjectID object, const Point3d& point, double distance) const {
            // The path ends with the element; its last step is replaced by the face, edge or other
            // object that was hit.
            return {path.Parent().Child({history.Id(), object}), history.TypeOf(object), point, distance};
        }
    };

    Walk(const PickFilter& filter, BoxTree::BoxTest test, std::function<void(const Found&)> visit)
        : filter(filter), test(std::move(test)), visit(std::move(visit)) {}

    void Run() { Enter(CurrentModel().Root(), {}); }

private:
    void Enter(const History& history, const Transf3d& transform) {
        const bool isOutermost = path.ids.empty();
        // Boxes are brought into world coordinates before testing, since the ray and the clip
        // planes are given there. At the root the two are the same, and the transform is saved.
        const BoxTree::BoxTest localTest = [&](const Interval3d& local) {
            const Interval3d box = isOutermost ? local : transform * local;
            return test(box) && !IsClipped(filter, box);
        };
        HistoryIndex& index = SpatialIndex::Instance().Of(history);
        index.Search(localTest, [&](const HistoryIndex::Entry& entry) {
            const Record& element = history.Get(entry.element);
            // Pushed before Accepts, which judges the path including this element, and popped
            // whether or not it was accepted.
            path.ids.push_back({history.Id(), element.id});
            if (Accepts(history, element)) {
                if (const auto* instance = element.TryAs<InstanceData>())
                    EnterDefinition(DefinitionOf(history, element.id), transform * instance->transform);
                else
                    visit({history, element, path, transform, localTest, index});
            }
            path.ids.pop_back();
        });
    }

    void EnterDefinition(const History* definition, const Transf3d& transform) {
        // A definition that the path already passes through is not entered again, which would
        // recurse without end.
        if (definition && !PassesThrough(path, *definition))
            Enter(*definition, transform);
    }

    bool Accepts(const History& history, const Record& element) const {
        return IsDisplayed(history, element) && (filter.includeLocked || IsPickable(history, element)) &&
               !Utils::IsOutsideIsolatedPath(path) && (!filter.accept || filter.accept(path));
    }

    const PickFilter& filter;
    BoxTree::BoxTest test;
    std::function<void(const Found&)> visit;
    GroupInstancePath path;
};

// The test refers to the caller's ray and does not copy it, so a visitor that shortens the ray
// also narrows the rest of the walk. A ray with a NaN or infinite origin or direction finds
// nothing.
void WalkRay(const PickRay& ray, const PickFilter& filter, std::function<void(const Walk::Found&)> visit) {
    if (ray.line.origin.isFinite() && ray.line.direction.isFinite())
        Walk(
            filter, [&](const Interval3d& box) { return Reaches(ray, box); }, std::move(visit))
            .Run();
}

bool IsInRange(const PickRay& ray, const PickFilter& filter, const Point3d& point, double distance) {
    return distance >= 0 && distance <= ray.maxDistance && !IsClipped(filter, {point, point});
}

/// How far along the line it meets the triangle. The triangle's rim counts, so that no ray slips between two.
std::optional<double> Intersect(const Line3d& line, const Point3d& a, const Vector3d& ab, const Vector3d& ac) {
    constexpr double kSlack = 1e-9;
    const Vector3d across = line.direction.cross(ac), offset = line.origin - a, up = offset.cross(ab);
    const double determinant = ab.dot(across);
    // Scaled by the sides, so that small triangles are not mistaken for ones seen edge-on. A
    // triangle with a side of no length ends here too, as 0 <= 0, before the division.
    if (determinant * determinant <= kSlack * kSlack * ab.lengthSquared() * ac.lengthSquared())
        return std::nullopt;
    const double u = offset.dot(across) / determinant, v = line.direction.dot(up) / determinant;
    if (u < -kSlack || v < -kSlack || u + v > 1 + kSlack)
        return std::nullopt;
    return ac.dot(up) / determinant;
}

std::optional<PickHit> HitTriangle(const PickRay& ray, const Walk::Found& found, std::size_t triangle) {
    const Tessellation& shape = found.Shape().Geometry();
    const auto corner = [&](int k) { return shape.points[shape.indices[3 * triangle + k]]; };
    const Vector3d ab = corner(1) - corner(0), ac = corner(2) - corner(0);
    const auto distance = Intersect(ray.line, found.transform * corner(0), found.transform * ab, found.transform * ac);
    if (!distance)
        return std::nullopt;
    // The last patch that starts at or before this triangle. With patches starting at 0, 6 and 12,
    // triangle 3 has its first index at 9: the search gives the patch at 12, and one back is the
    // patch at 6.
    const auto patch = std::ranges::upper_bound(shape.patches, 3 * triangle, {}, &Tessellation::Patch::firstIndex) - 1;
    PickHit hit = found.Hit(patch->object, ray.line.pointAt(*distance), *distance);
    hit.normal = found.transform.transformNormal(ab.cross(ac));
    hit.backSide = hit.normal.dot(ray.line.direction) > 0;
    return hit;
}

/// With `nearestOnly`, each hit shortens the ray, so that little behind it is looked at.
std::vector<PickHit> FindSurfaces(PickRay ray, const PickFilter& filter, bool nearestOnly) {
    // Surfaces must be hit by the line itself, so the ray loses its width.
    ray.radius = ray.spread = 0;
    std::vector<PickHit> hits;
    WalkRay(ray, filter, [&](const Walk::Found& found) {
        found.Shape().Triangles().Search(found.test, [&](std::size_t triangle) {
            const auto hit = HitTriangle(ray, found, triangle);
            if (!hit || !IsInRange(ray, filter, hit->point, hit->distance))
                return;
            hits.push_back(*hit);
            // The small margin keeps surfaces that coincide with this one within reach, for the
            // ranking below to choose between.
            if (nearestOnly)
                ray.maxDistance = std::min(ray.maxDistance, hit->distance + 2 * kTolerance);
        });
    });
    // Of surfaces that lie on each other, a face goes before an image under it, and a front before a back.
    const auto rank = [](const PickHit& hit) {
        // Rounding lets nearly equal distances tie: 4.9 and 5.2 tolerances both count as 5, and
        // the later terms decide.
        return std::tuple(std::round(hit.distance / kTolerance), hit.type == nObjectType::Image, hit.backSide,
                          hit.path);
    };
    std::ranges::sort(hits, {}, rank);
    // A ray through the side shared by two triangles of one face hits both, since the rim counts.
    // Sorting brings such hits together, and one is kept.
    const auto repeats = std::ranges::unique(
        hits, [](const PickHit& a, const PickHit& b) { return a.path == b.path && a.point.isEqual(b.point); });
    hits.erase(repeats.begin(), repeats.end());
    return hits;
}

/// The hit for a point of an edge or vertex, if that is within the ray's reach.
std::optional<PickHit> HitNear(const PickRay& ray, const PickFilter& filter, const Walk::Found& found, ObjectID object,
                               const Point3d& point) {
    const double distance = ray.line.parameterOf(point);
    // At distance 10, a radius of 0.1 with a spread of 0.01 reaches 0.2, so a point 0.05 away has
    // the offset 0.25. The tolerance stands in for a ray without width, and avoids dividing by
    // zero.
    const double offset = ray.line.distanceTo(point) / std::max(ray.RadiusAt(distance), kTolerance);
    if (offset > 1 || !IsInRange(ray, filter, point, distance))
        return std::nullopt;
    PickHit hit = found.Hit(object, point, distance);
    hit.offset = offset;
    return hit;
}

Point3d NearestToLine(const Point3d& from, const Point3d& to, const Line3d& line) {
    // The closest point of the endless line through the edge is brought back onto the edge. Where
    // there is no single closest point, as with parallel lines, the end that comes first along the
    // ray is taken.
    if (const auto nearest = Line3d{from, to - from}.closestTo(line))
        return ClosestOnSegment(from, to, *nearest);
    return line.parameterOf(from) < line.parameterOf(to) ? from : to;
}

std::vector<PickHit> ByOffset(std::vector<PickHit> hits) {
    // Offsets that differ by round-off only are equal, so that the nearer of two edges in line comes first.
    std::ranges::sort(hits, {},
                      [](const PickHit& hit) { return std::pair(std::round(hit.offset / kTolerance), hit.distance); });
    return hits;
}

} // namespace

std::optional<PickHit> PickSurface(const PickRay& ray, const PickFilter& filter) {
    const std::vector<PickHit> hits = FindSurfaces(ray, filter, true);
    return hits.empty() ? std::nullopt : std::optional(hits.front());
}

std::vector<PickHit> PickSurfaces(const PickRay& ray, const PickFilter& filter) {
    return FindSurfaces(ray, filter, false);
}

std::vector<PickHit> PickEdges(const PickRay& ray, const PickFilter& filter) {
    std::vector<PickHit> hits;
    WalkRay(ray, filter, [&](const Walk::Found& found) {
        found.Shape().Edges().Search(found.test, [&](std::size_t index) {
            const Tessellation::Edge& edge = found.Shape().Geometry().edges[index];
            const Point3d from = found.transform * edge.from, to = found.transform * edge.to;
            if (auto hit = HitNear(ray, filter, found, edge.object, NearestToLine(from, to, ray.line))) {
                // The ends are those of the whole edge, even where a clip plane cuts part of it
                // away; only the hit point was tested.
                std::tie(hit->from, hit->to, hit->smooth) = std::tie(from, to, edge.smooth);
                hits.push_back(std::move(*hit));
            }
        });
    });
    return ByOffset(std::move(hits));
}

std::vector<PickHit> PickVertices(const PickRay& ray, const PickFilter& filter) {
    std::vector<PickHit> hits;
    WalkRay(ray, filter, [&](const Walk::Found& found) {
        // Vertices() must come before the list is read: for meshes and images it fills that list
        // from their points and edge ends.
        found.Shape().Vertices().Search(found.test, [&](std::size_t index) {
            const Tessellation::Vertex& vertex = found.Shape().Geometry().vertices[index];
            if (auto hit = HitNear(ray, filter, found, vertex.object, found.transform * vertex.point)) {
                hit->smooth = vertex.smooth;
                hits.push_back(std::move(*hit));
            }
        });
    });
    return ByOffset(std::move(hits));
}

GroupInstancePaths PickElementsWithin(const PickFilter& filter) {
    GroupInstancePaths paths;
    // The box test lets everything through, so the clip planes, which Enter checks itself, and
    // Accepts do the choosing. Without planes, every accepted element is returned.
    Walk(
        filter, [](const Interval3d&) { return true; }, [&](const Walk::Found& found) { paths.push_back(found.path); })
        .Run();
    std::ranges::sort(paths);
    return paths;
}

std::vector<Interval3d> IndexedBoxes(HistoryID history, std::span<const ObjectID> elements) {
    // One box for each requested element, in the same order. Those not found, or without extent in
    // the index, stay null.
    std::vector<Interval3d> boxes(elements.size());
    const History* found = CurrentModel().Find(history);
    if (!found)
        return boxes;
    const HistoryIndex& index = SpatialIndex::Instance().Of(*found);
    for (std::size_t i = 0; i < elements.size(); ++i)
        if (const Interval3d* box = index.FindBox(elements[i]); box && !box->isNull())
            // A box that the index moved along with its element may have rounded differently from its vertices.
            boxes[i] = box->inflated(kTolerance);
    return boxes;
}

Interval3d IndexedBounds(HistoryID history) {
    const History* found = CurrentModel().Find(history);
    return found ? SpatialIndex::Instance().Of(*found).Bounds() : Interval3d{};
}

} // namespace Gryph
