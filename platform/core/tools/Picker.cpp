/*
 * Finds what lies at a position of the view or inside an outline drawn on it. For a position, a
 * `Sight` casts one ray at the surfaces, then seeks vertices and edges in a cone about that ray
 * which ends a little behind the surface, and keeps those that a ray of their own can reach.
 * `LookAround` turns the hits into surroundings for snapping, and `PickObject` into objects of the
 * group being edited. For an outline, a `Fence` projects points onto the screen: an element's box
 * settles the clear cases, and its shape is measured when the box leaves the answer open.
 */
#include "core/tools/Picker.h"

#include "core/cameras/Cameras.h"
#include "core/sections/SectionPlanes.h"
#include "core/tools/EditContext.h"
#include "gryph/Measures.h"
#include "gryph/display/Tessellation.h"
#include "gryph/model/Model.h"
#include "gryph/model/Placements.h"
#include "gryph/topology/Topology.h"

#include <numbers>
#include <unordered_set>

using namespace Gryph;

namespace Velmo::Picker {
namespace {

// The reach is in pixels. A vertex reaches further than an edge, so near the end of an edge both
// are hit, and `PickObject`, which tries vertices first, gives the vertex.
constexpr double kVertexPixels = 7;
constexpr double kEdgePixels = 5;
/// In a crowded view, only so many of the hits nearest to the pointer are looked at.
constexpr size_t kMostHits = 16;
/// Edges and vertices are sought this many times their reach beyond the surface under the pointer.
constexpr double kReachesPastSurface = 25;
// A length in the model, not in pixels. It is the slack along a ray as well as the distance from a
// surface's plane at which a point still counts as lying on it.
constexpr double kOnSurfaceTolerance = 1e-3;

// The empty member is `accept`, so no path is turned away; `PickObject` fills it in while a group
// is being edited.
PickFilter Everything(bool includeLocked) {
    return {includeLocked, {}, SectionPlanes::GetClippingPlanes()};
}

/// Looks through one position of the view.
class Sight {
public:
    // The parameter has been moved from by the time the surface is picked, hence `this->filter`.
    Sight(const Point2d& position, PickFilter filter)
        : line(Cameras::GetPickRay(position)), filter(std::move(filter)),
          surface(Gryph::PickSurface({line}, this->filter)) {}

    std::vector<PickHit> Vertices(double pixels) const { return Visible(PickVertices(Cone(pixels), filter)); }
    std::vector<PickHit> Edges(double pixels) const {
        std::vector<PickHit> hits = PickEdges(Cone(pixels), filter);
        // Smooth edges go before `Visible` cuts the list to `kMostHits`, or they would take places
        // from edges that can be picked.
        std::erase_if(hits, [](const PickHit& hit) { return hit.smooth; });
        // The point must move before the visibility check, which would reject a buried one. The
        // hit's offset and distance still describe the nearest point, and the sorting goes by
        // those.
        for (PickHit& hit : hits)
            hit.point = FindPiercing(hit, pixels).value_or(hit.point);
        return Visible(std::move(hits));
    }

    // These are initialised in the order of declaration, and `surface` is picked with the other
    // two, so it has to stay last.
    const Line3d line;
    const PickFilter filter;
    const std::optional<PickHit> surface;

private:
    // The pixel size at two depths gives a radius that grows evenly along the ray. In perspective,
    // with 0.05 at depth 10 and 0.1 at depth 20, the spread is 0.005 and the radius at the eye is
    // 0. In a parallel view both are 0.05, so the spread is 0 and the radius stays 0.05. The
    // camera's distance must not be zero.
    PickRay Cone(double pixels) const {
        const double depth = Cameras::GetCamera().Distance();
        const double near = Cameras::GetPixelSize(line.pointAt(depth)) * pixels;
        const double spread = (Cameras::GetPixelSize(line.pointAt(2 * depth)) * pixels - near) / depth;
        PickRay cone{line, std::max(near - spread * depth, 0.0), spread};
        // The slack grows with the reach: a surface at 10 with a radius of 0.05 there lets the
        // search go on to 11.25. Without a surface the cone keeps its default length.
        if (surface)
            cone.maxDistance = surface->distance + kReachesPastSurface * cone.RadiusAt(surface->distance);
        return cone;
    }

    /// Where an edge comes out of the surface within reach. It shows there, though its nearest point may be buried.
    std::optional<Point3d> FindPiercing(const PickHit& edge, double pixels) const {
        if (!surface)
            return std::nullopt;
        // These are signed heights of the two ends above the plane of the surface at the hit.
        // Unless one end is clearly above and the other clearly below, the edge does not pierce
        // it; this also keeps the divisor below away from zero.
        const double from = surface->normal.dot(edge.from - surface->point);
        const double to = surface->normal.dot(edge.to - surface->point);
        if (std::min(from, to) > -kOnSurfaceTolerance || std::max(from, to) < kOnSurfaceTolerance)
            return std::nullopt;
        // With heights 3 and -1 the fraction is 3 / 4, so the point lies three quarters of the way
        // from `edge.from`.
        const Point3d point = Lerp(edge.from, edge.to, from / (from - to));
        return line.distanceTo(point) <= pixels * Cameras::GetPixelSize(point) ? std::optional(point) : std::nullopt;
    }

    // The point may lie off the line of sight, so it gets a ray through its own place on the
    // screen, and distances are compared along that ray. The last condition is for surfaces seen
    // nearly edge-on: there a tiny shift on the screen moves the ray's hit far along the surface,
    // so the distance alone could make a face cover its own edge.
    bool IsVisible(const Point3d& point) const {
        const Line3d toPoint = Cameras::GetPickRay(Cameras::WorldToScreen(point));
        const std::optional<PickHit> cover = Gryph::PickSurface({toPoint}, filter);
        return !cover || cover->distance > toPoint.parameterOf(point) - kOnSurfaceTolerance ||
               std::abs(cover->normal.dot(point - cover->point)) < kOnSurfaceTolerance;
    }

    /// Of hits that lie behind one another, as in an elevation, the front one comes first.
    std::vector<PickHit> Visible(std::vector<PickHit> hits) const {
        constexpr double kStepsPerReach = 50;
        // Offsets are rounded to a fiftieth of the reach, so that hits in almost the same place
        // tie and the distance decides. Offsets of 0.301 and 0.304 both become 15, and the nearer
        // hit wins even if its offset is the larger.
        const auto order = [](const PickHit& hit) {
            return std::pair(std::round(hit.offset * kStepsPerReach), hit.distance);
        };
        // Each visibility check casts a ray, so the list is cut first, which limits the rays to
        // `kMostHits`. Erasing keeps the order, and the best hit stays in front.
        const auto last = hits.begin() + static_cast<ptrdiff_t>(std::min(hits.size(), kMostHits));
        std::ranges::partial_sort(hits, last, {}, order);
        hits.erase(last, hits.end());
        std::erase_if(hits, [&](const PickHit& hit) { return !IsVisible(hit.point); });
        return hits;
    }
};

const History& HistoryOf(const PickHit& hit) {
    return CurrentModel().Get(hit.path.GetFinalHistoryID());
}

// The ring is cut into a fan of triangles from its first point, each weighted by its signed area,
// so the parts of a fan that fall outside a concave ring cancel out. For (0, 0), (3, 0), (0, 3)
// the area is 4.5, the moment (121.5, 121.5) and the divisor 6 * 20.25 = 121.5, which gives (1,
// 1). The ring's area must not be zero.
Point3d Centroid(const Ring& ring) {
    const Vector3d area = AreaVector(ring);
    Vector3d moment;
    for (size_t i = 1; i + 1 < ring.size(); ++i) {
        const Vector3d a = ring[i] - ring[0];
        const Vector3d b = ring[i + 1] - ring[0];
        moment += (a + b) * a.cross(b).dot(area);
    }
    return ring[0] + moment / (6 * area.lengthSquared());
}

// What is hit on a mesh or an image has no face data to read, so it keeps the plane through the
// hit and gets no center. The center of a face comes from the first ring of its polygon alone.
Surroundings::Face DescribeSurface(const PickHit& hit) {
    Surroundings::Face face{Plane::through(hit.point, hit.normal), hit.path};
    if (hit.type != nObjectType::Face)
        return face;
    // The face's own plane is exact, which the ray's hit need not be.
    const Transf3d toWorld = hit.path.GetFinalHistoryTransform();
    face.plane = toWorld * HistoryOf(hit).DataOf<FaceData>(hit.path.GetFinalObjectID()).plane;
    face.center = toWorld * Centroid(FacePolygon(HistoryOf(hit), hit.path.GetFinalObjectID()).front());
    return face;
}

// The ends are those of the straight piece that was hit. On a circle or a spline that piece only
// approximates the curve, which `isFacet` records.
Surroundings::Edge DescribeEdge(const PickHit& hit) {
    Surroundings::Edge edge{hit.from, hit.to};
    if (hit.type != nObjectType::Edge)
        return edge;
    if (const auto* circle = FindAttribute<CircleData>(HistoryOf(hit), hit.path.GetFinalObjectID()))
        edge.center = hit.path.GetFinalHistoryTransform() * circle->center;
    edge.isFacet = edge.center || FindAttribute<SplineData>(HistoryOf(hit), hit.path.GetFinalObjectID());
    return edge;
}

/// The object of the edited group that a hit stands for, if the filter takes it.
ObjectIDs Resolve(const PickHit& hit, const EditContext& context, const Utils::ObjectTypeFilter& filter) {
    // The entry just below the edited group is taken, however deep the hit lies: with one id in
    // the context's path and three in the hit's, `ids[1]` names the instance in the group that
    // holds it. The hit's path must therefore be longer than the context's.
    const ObjectID object = hit.path.ids[context.path.ids.size()].object;
    const nObjectType type = context.TypeOf(object);
    if (!Takes(filter, type) || (type == nObjectType::Vertex && hit.smooth))
        return {};
    // A filter for exactly one object gets the face or edge itself, since its smooth neighbours
    // would exceed the count.
    if (filter.maxCount != 1 && type == nObjectType::Face)
        return SmoothlyConnectedFaces(context.Records(), object);
    if (filter.maxCount != 1 && type == nObjectType::Edge)
        return SmoothlyConnectedEdges(context.Records(), object);
    return {object};
}

/// How much of a box an outline in the view may hold.
enum class Overlap { None, Some, All };

/// Whether a ring turns one way only, and once: then what lies between points inside it is inside it too.
bool IsConvex(const Ring& ring) {
    // False is the cautious answer: `Meets` then never returns `All`, and the element is measured
    // instead.
    if (ring.size() < 3)
        return false;
    // The sum of the turns tells one round from several. A square turns four times by a quarter, 2
    // pi in all, while a five-pointed star drawn in one stroke also turns one way only but adds up
    // to 4 pi.
    double turned = 0;
    int sign = 0;
    for (size_t i = 0; i < ring.size(); ++i) {
        const Vector3d in = ring[i] - ring[(i + ring.size() - 1) % ring.size()];
        const Vector3d out = ring[(i + 1) % ring.size()] - ring[i];
        const double cross = in.x * out.y - in.y * out.x;
        if (in.isNull() || out.isNull() || cross == 0)
            continue;
        if (sign != 0 && (cross > 0) != (sign > 0))
            return false;
        sign = cross > 0 ? 1 : -1;
        turned += std::atan2(std::abs(cross), in.x * out.x + in.y * out.y);
    }
    return sign != 0 && std::abs(turned - 2 * std::numbers::pi) < 1e-6;
}

/// An outline in the view, as a test of points in the world.
class Fence {
public:
    // Screen points are stored with z = 0, so that the ring and box types for space serve here
    // too. Convexity is worked out last, from the complete ring.
    explicit Fence(const std::vector<Point2d>& outline) {
        for (const Point2d& point : outline) {
            ring.push_back({point.x, point.y, 0});
            bounds.extend(ring.back());
        }
        convex = IsConvex(ring);
    }

    // The check for being in front comes first, because a point behind the camera has no
    // meaningful place on the screen.
    bool Contains(const Point3d& point) const { return projection.IsInFront(point) && Holds(Project(point)); }

    /// A box in front of the camera looks like the hull of its corners, so a convex outline that holds the corners
    /// holds all that lies in the box.
    Overlap Meets(const Interval3d& box) const {
        // Starting from `convex` rules out `All` for other outlines: a U could hold the corners in
        // its two arms while the middle of the box crosses the gap. The comparison with `bounds`
        // is coarse, so `Some` may also be returned for a box that misses the outline.
        Interval3d shadow;
        bool holdsCorners = convex;
        for (const Point3d& corner : box.corners()) {
            if (!projection.IsInFront(corner))
                return Overlap::Some;
            const Point3d point = Project(corner);
            shadow.extend(point);
            holdsCorners = holdsCorners && Holds(point);
        }
        if (!shadow.intersects(bounds))
            return Overlap::None;
        return holdsCorners ? Overlap::All : Overlap::Some;
    }

private:
    /// RingContains about the view's normal, which reads the plane of the view along x and y: the same crossing test
    /// in those coordinates gives the same answer, even on the outline, without that setup for each of many points.
    bool Holds(const Point3d& point) const {
        // Counts the sides crossed on the way from the point towards +x; an odd number means
        // inside. Around the origin, the side from (1, -1) to (1, 1) counts, and the one from (-1,
        // 1) to (-1, -1) does not. Comparing both ends with `> 0` lets a corner level with the
        // point count for one of two sides passing through it, and leaves out level sides.
        bool inside = false;
        for (std::size_t i = 0; i < ring.size(); ++i) {
            const Point3d& from = ring[i];
            const Point3d& to = ring[i + 1 < ring.size() ? i + 1 : 0];
            const Vector2d a{from.x - point.x, from.y - point.y}, b{to.x - point.x, to.y - point.y};
            if ((a.y > 0) != (b.y > 0) && (a.cross(b) > 0) == (b.y > a.y))
                inside = !inside;
        }
        return inside;
    }

    Point3d Project(const Point3d& point) const {
        const Point2d screen = projection.ToScreen(point);
        return {screen.x, screen.y, 0};
    }

    const Cameras::Projection projection;
    Ring ring;
    Interval3d bounds;
    bool convex = false;
};

// One point outside settles the answer, and the visitor then returns before it tessellates further
// placements. Hidden placements have no say. The walk starts from `context.toWorld`, so the
// placements' transforms lead straight to the world.
bool IsWhollyInside(const EditContext& context, ObjectID element, const Fence& fence) {
    bool inside = true;
    const auto visit = [&](const Placement& placement) {
        if (!inside || !IsDisplayed(placement.history, placement.element))
            return false;
        const Tessellation shape = Tessellate(placement.history, placement.element.id, TessellationDetail::ShapeOnly);
        const auto contains = [&](const Point3d& point) { return fence.Contains(placement.transform * point); };
        inside = std::ranges::all_of(shape.points, contains) &&
                 std::ranges::all_of(shape.vertices, contains, &Tessellation::Vertex::point) &&
                 std::ranges::all_of(shape.edges,
                                     [&](const auto& edge) { return contains(edge.from) && contains(edge.to); });
        return inside;
    };
    VisitPlacements(context.Records(), element, visit, context.toWorld);
    return inside;
}

// The order of types matters: a part that is found covers its edges and vertices, which the later
// rounds skip. If one face of a cube is inside, the face is added but not its four edges and four
// corners. If the filter takes no faces, nothing covers those edges and they are added themselves.
void AddPartsInside(const EditContext& context, ObjectID body, const Fence& fence,
                    const Utils::ObjectTypeFilter& filter, ObjectIDs& found) {
    const History& history = context.Records();
    const auto isInside = [&](ObjectID vertex) {
        return fence.Contains(context.toWorld * history.DataOf<VertexData>(vertex).point);
    };
    std::unordered_set<ObjectID> covered;
    for (const nObjectType type : {nObjectType::Face, nObjectType::Edge, nObjectType::Vertex}) {
        for (const ObjectID part : Takes(filter, type) ? Below(history, body, type) : ObjectIDs()) {
            const ObjectIDs vertices = Below(history, part, nObjectType::Vertex);
            if (covered.contains(part) || !std::ranges::all_of(vertices, isInside))
                continue;
            found.push_back(part);
            const ObjectIDs edges = Below(history, part, nObjectType::Edge);
            covered.insert(edges.begin(), edges.end());
            covered.insert(vertices.begin(), vertices.end());
        }
    }
}

} // namespace

std::optional<PickHit> PickSurface(const Point2d& position, bool includeLocked) {
    return Sight(position, Everything(includeLocked)).surface;
}

// One `Sight` serves all three searches, so edges and vertices are bounded by the same surface
// that is described. Locked things are included, as they can be snapped to though not selected.
Surroundings LookAround(const Point2d& position) {
    const Sight sight(position, Everything(true));
    Surroundings surroundings{sight.line, Cameras::GetCamera().Forward(), Cameras::GetPixelSize, {}, {}, {}};
    if (sight.surface)
        surroundings.face = DescribeSurface(*sight.surface);
    for (const PickHit& hit : sight.Edges(kSnapPixels))
        surroundings.edges.push_back(DescribeEdge(hit));
    for (const PickHit& hit : sight.Vertices(kSnapPixels))
        surroundings.points.push_back(hit.point);
    return surroundings;
}

std::optional<Pick> PickObject(const Point2d& position, const Utils::ObjectTypeFilter& filter) {
    const EditContext context = EditContext::Current();
    // Paths inside the edited group pass, and so do paths that lead down to it. The lambda refers
    // to `context`, which has to outlive each use of the filter.
    PickFilter inContext = Everything(false);
    if (context.path.IsValid())
        inContext.accept = [&](const GroupInstancePath& path) {
            return path.StartsWith(context.path) || context.path.StartsWith(path);
        };

    const Sight sight(position, inContext);
    // The order of this list is the order of preference, and the surface goes last, where the
    // fallback to a body looks for it.
    std::vector<PickHit> hits = sight.Vertices(kVertexPixels);
    std::ranges::move(sight.Edges(kEdgePixels), std::back_inserter(hits));
    if (sight.surface)
        hits.push_back(*sight.surface);

    for (const PickHit& hit : hits)
        if (ObjectIDs objects = Resolve(hit, context, filter); !objects.empty())
            return Pick{std::move(objects), hit};
    // No hit stands for an object that the filter takes, but the filter takes bodies: a click on a
    // cube's face then gives the cube. The last hit is the surface, if there is one.
    if (hits.empty() || !filter.bodies)
        return std::nullopt;
    const ObjectID element = ElementOf(context.Records(), hits.back().path.ids[context.path.ids.size()].object);
    return context.TypeOf(element) == nObjectType::Body ? std::optional(Pick{{element}, hits.back()}) : std::nullopt;
}

ObjectIDs PickInside(const std::vector<Point2d>& outline, const Utils::ObjectTypeFilter& filter) {
    const EditContext context = EditContext::Current();
    const Fence fence(outline);
    ObjectIDs found;
    const ObjectIDs elements = GetPickableElements();
    // The index's boxes hold their elements, so a box that the outline misses or holds says so of its element too;
    // only an element without one is measured.
    const std::vector<Interval3d> indexed = IndexedBoxes(context.history, elements);
    const bool inWorld = context.toWorld == Transf3d::kIdentity;
    for (std::size_t i = 0; i < elements.size(); ++i) {
        const ObjectID element = elements[i];
        Interval3d box = indexed[i];
        // An indexed box is in the group's own coordinates and still has to be brought into the
        // world, while a measured one is there already. An element that has no box either way is
        // skipped.
        if (box.isNull()) {
            if (!APIGetBoxReadOnly(context.history, element, box, context.toWorld) || box.isNull())
                continue;
        } else if (!inWorld) {
            box = context.toWorld * box;
        }
        const Overlap overlap = fence.Meets(box);
        if (overlap == Overlap::None)
            continue;
        // A body also goes on to its parts when it is wholly inside but the filter does not take
        // bodies, so a filter for faces finds all of its faces.
        const nObjectType type = context.TypeOf(element);
        if (Takes(filter, type) && (overlap == Overlap::All || IsWhollyInside(context, element, fence)))
            found.push_back(element);
        else if (type == nObjectType::Body)
            AddPartsInside(context, element, fence, filter, found);
    }
    return found;
}

ObjectIDs GetPickableElements() {
    const History& history = EditContext::Current().Records();
    ObjectIDs elements = history.Elements();
    std::erase_if(elements, [&](ObjectID element) {
        const Record& record = history.Get(element);
        return !IsDisplayed(history, record) || !IsPickable(history, record);
    });
    return elements;
}

} // namespace Velmo::Picker
