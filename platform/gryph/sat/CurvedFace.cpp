/*
 * Replaces one trimmed cylinder or sphere by flat triangles and quads that it appends to the
 * shape. Each entry point picks a map to a plane for Triangulation, which holds corners as vertex
 * numbers of the shape and uses mapped positions to decide which triangles to make. Its
 * constructor fills the outline, Insert adds inner points for spheres, and AddFaces comes last
 * because it takes triangles out of the table. SmoothInnerEdges then handles the faces added since
 * the recorded firstFace.
 */
#include "gryph/sat/CurvedFace.h"

#include <algorithm>
#include <map>
#include <numbers>

// The surface is mapped to a plane without a seam, triangulated there, and the triangles are taken back.
namespace Gryph::Sat {
namespace {

constexpr char kUnbounded[] = "A curved face of the SAT file has no usable outline.";
constexpr double kFullTurn = 2 * std::numbers::pi;

/// To the plane z = 0.
using Map = std::function<Point3d(const Point3d&)>;

Polygon Mapped(const BodyShape& shape, const Loops& loops, const Map& map) {
    Polygon polygon = shape.PolygonOf({loops});
    for (Ring& ring : polygon)
        std::ranges::transform(ring, ring.begin(), map);
    return polygon;
}

/// A Delaunay triangulation that keeps the outline.
class Triangulation {
public:
    Triangulation(BodyShape& shape, Loops loops, Map toPlane) : shape(shape), map(std::move(toPlane)) {
        // Areas are signed in the plane, so the outline, which runs anticlockwise there, comes
        // before its holes, which run clockwise and count as negative.
        std::ranges::sort(loops, std::greater(),
                          [&](const auto& loop) { return AreaVector(Mapped(shape, {loop}, map)).z; });
        // The triangulation's indices count points ring after ring, so the corners are strung
        // together in the same sorted order.
        std::vector<int> corners;
        for (const auto& loop : loops)
            corners.insert(corners.end(), loop.begin(), loop.end());
        const std::vector<std::uint32_t> indices = TriangulatePolygon(Mapped(shape, loops, map), UnitVector3d::kZ);
        Require(!indices.empty(), kUnbounded);
        for (std::size_t i = 0; i < indices.size(); i += 3)
            Add(corners[indices[i]], corners[indices[i + 1]], corners[indices[i + 2]]);
        Improve();
    }

    /// Does nothing for a point outside the face.
    void Insert(const Point3d& point) {
        const Point3d p = map(point);
        const auto leftOf = [&](int from, int to) { return (At(to) - At(from)).cross(p - At(from)).z >= -1e-12; };
        const auto found = std::ranges::find_if(apexes, [&](const auto& entry) {
            const auto [a, b] = entry.first;
            return leftOf(a, b) && leftOf(b, entry.second) && leftOf(entry.second, a);
        });
        if (found == apexes.end())
            return;
        const auto [a, b] = found->first;
        // The third corner is copied because the first Add below overwrites found->second.
        const int c = found->second, middle = shape.AddVertex(point);
        shape.vertices[middle].smooth = true;
        // The three outer sides get middle as their new apex, which replaces the old triangle
        // without a Remove.
        Add(a, b, middle);
        Add(b, c, middle);
        Add(c, a, middle);
        Improve();
    }

    /// Two triangles in one plane become one face.
    void AddFaces(const Attributes& attributes) {
        // Runs over a copy, since merging erases entries. A triangle merges at most once: the
        // checks pass over a side if either of its triangles has gone.
        for (const auto& [side, c] : Sides(apexes)) {
            const auto [a, b] = side;
            if (a > b || !apexes.contains({b, a}) || !apexes.contains(side))
                continue;
            const int d = apexes[{b, a}];
            if (const auto plane = FitPlane(shape.PolygonOf({{{a, b, c}}})[0]);
                plane && plane->contains(shape.vertices[d].point)) {
                shape.faces.push_back({{{a, d, b, c}}, INVALID_ID, attributes});
                Remove(a, b, c);
                Remove(b, a, d);
            }
        }
        // Each triangle left has three entries, and the one that starts at its lowest vertex
        // stands for it: of (2, 9), (9, 5) and (5, 2) only (2, 9) passes.
        for (const auto& [side, c] : apexes)
            if (side.first < side.second && side.first < c)
                shape.faces.push_back({{{side.first, side.second, c}}, INVALID_ID, attributes});
    }

private:
    using Side = std::pair<int, int>;
    using Sides = std::map<Side, int>;

    Point3d At(int vertex) const { return map(shape.vertices[vertex].point); }

    void Add(int a, int b, int c) {
        for (const auto& [from, to, apex] : {std::array{a, b, c}, {b, c, a}, {c, a, b}}) {
            apexes[{from, to}] = apex;
            unchecked.push_back({from, to});
        }
    }

    void Remove(int a, int b, int c) {
        for (const Side& side : {Side{a, b}, {b, c}, {c, a}})
            apexes.erase(side);
    }

    /// Flips each inner edge whose opposite angles add up to more than a half turn.
    void Improve() {
        // Listed sides may have been flipped away since, and outline sides have no reverse. Both
        // are skipped, which is also what keeps the outline. The budget turns flipping that does
        // not settle into an error.
        for (std::size_t budget = 1000 * apexes.size(); !unchecked.empty(); --budget) {
            Require(budget > 0, kUnbounded);
            const auto [a, b] = unchecked.back();
            unchecked.pop_back();
            if (!apexes.contains({a, b}) || !apexes.contains({b, a}))
                continue;
            const int c = apexes[{a, b}], d = apexes[{b, a}];
            // Four corners on one circle add up to a half turn with either diagonal. The margin of
            // 1e-7 keeps rounding from flipping such a pair back and forth.
            const auto angleAt = [&](int apex) { return (At(a) - At(apex)).angleTo(At(b) - At(apex)); };
            if (c == d || angleAt(c) + angleAt(d) <= std::numbers::pi + 1e-7)
                continue;
            // The diagonal from a to b gives way to one from d to c. The old triangles must go
            // first, as removing them later would erase sides that the new ones have taken over.
            Remove(a, b, c);
            Remove(b, a, d);
            Add(a, d, c);
            Add(d, b, c);
        }
    }

    BodyShape& shape;
    const Map map;
    /// For each side of each triangle, anticlockwise, its third corner.
    Sides apexes;
    std::vector<Side> unchecked;
};

/// Lists as smooth each edge that two of the faces from `firstFace` on share.
void SmoothInnerEdges(BodyShape& shape, std::size_t firstFace) {
    std::set<std::pair<int, int>> sides;
    for (const BodyShape::Face& face : std::span(shape.faces).subspan(firstFace))
        for (std::size_t i = 0; const int from : face.loops[0]) {
            const int to = face.loops[0][++i % face.loops[0].size()];
            if (!sides.insert(std::minmax(from, to)).second)
                shape.edges.push_back({from, to, true});
        }
}

Point3d OnSphere(const SphereData& sphere, double longitude, double latitude) {
    const Vector3d outwards =
        sphere.xAxis * std::cos(longitude) + sphere.axis.cross(sphere.xAxis) * std::sin(longitude);
    return sphere.center + (outwards * std::cos(latitude) + sphere.axis * std::sin(latitude)) * sphere.radius;
}

/// The poles, and the crossings of evenly spaced meridians and parallels.
std::vector<Point3d> SphereGrid(const SphereData& sphere, int sides) {
    // A quarter of the sides, rounded up, so that parallels are about as far apart as meridians.
    // With 24 sides there are 6 rings each way, 15 degrees apart, and 11 * 24 + 2 = 266 points.
    const int rings = (sides + 3) / 4;
    std::vector<Point3d> grid;
    for (int ring = -rings; ring <= rings; ++ring)
        for (int side = 0; side < (std::abs(ring) == rings ? 1 : sides); ++side)
            grid.push_back(OnSphere(sphere, kFullTurn * side / sides, kFullTurn / 4 * ring / rings));
    return grid;
}

/// Projects the sphere from one of its points, keeping the sense of turning as seen from the face's front.
Map Stereographic(const SphereData& sphere, const Point3d& pole, bool facesInwards) {
    // The local z axis runs from the pole through the centre, so the pole lies at z = -radius, the
    // one point of the sphere where the divisor is zero. The point opposite goes to the origin.
    const Transf3d toLocal = Transf3d::frame(sphere.center, UnitVector3d(sphere.center - pole)).invert();
    return [=](const Point3d& point) {
        const Point3d local = toLocal * point;
        return Point3d{} + Vector3d{facesInwards ? -local.x : local.x, local.y, 0} / (sphere.radius + local.z);
    };
}

void AddSpherePatch(BodyShape& shape, const Loops& loops, const SphereData& sphere, bool facesInwards, int sides,
                    const Attributes& attributes) {
    const Polygon outline = shape.PolygonOf({loops});
    std::multimap<double, Point3d, std::greater<>> byClearance;
    for (const Point3d& point : SphereGrid(sphere, sides)) {
        double clearance = HUGE_VAL;
        for (const Ring& ring : outline)
            for (const Point3d& corner : ring)
                clearance = std::min(clearance, point.distanceTo(corner));
        byClearance.emplace(clearance, point);
    }

    // Seen from a point that is not on the face, and only then, the face is bounded and has a positive area.
    const auto pole = std::ranges::find_if(byClearance, [&](const auto& entry) {
        return AreaVector(Mapped(shape, loops, Stereographic(sphere, entry.second, facesInwards))).z > 0;
    });
    Require(pole != byClearance.end(), kUnbounded);
    Triangulation triangulation(shape, loops, Stereographic(sphere, pole->second, facesInwards));
    // Grid points close to an outline corner would make slivers. With radius 10 and 24 sides the
    // grid step is about 2.62, and points within 1.57 are left out. The pole itself has no image
    // in the plane.
    for (const auto& [clearance, point] : byClearance)
        if (clearance > 0.6 * sphere.radius * kFullTurn / sides && point != pole->second)
            triangulation.Insert(point);
    triangulation.AddFaces(attributes);
}

} // namespace

void AddCylinderFace(BodyShape& shape, const Loops& loops, const CylinderData& cylinder, Attributes attributes) {
    const Transf3d toLocal = Transf3d::frame(cylinder.center, cylinder.axis).invert();
    Interval3d extent;
    for (const Ring& ring : shape.PolygonOf({loops}))
        for (const Point3d& point : ring)
            extent.extend(toLocal * point);
    Require(extent.size().z > kTolerance, kUnbounded);

    // To a narrow ring, across which Delaunay's triangles run along the axis.
    double mirror = 1;
    // Heights become distances from 1 to 1.3: on a cylinder from 0 to 10, height 5 lands at 1.15.
    // The captures are references, so the later change of mirror reaches this map, and these
    // locals must outlive the Triangulation.
    const Map toRing = [&](const Point3d& point) {
        const Point3d local = toLocal * point;
        const double distance = 1 + 0.3 * (local.z - extent.min.z) / extent.size().z;
        return Point3d{} + Vector3d{mirror * local.x, local.y, 0}.normalized() * distance;
    };
    // Measured while mirror is still 1. A negative area means that the loops run clockwise in the
    // ring, and mirroring turns them anticlockwise, whichever way the face looks.
    mirror = std::copysign(1, AreaVector(Mapped(shape, loops, toRing)).z);

    const std::size_t firstFace = shape.faces.size();
    attributes.push_back(MakeAttribute(cylinder));
    Triangulation(shape, loops, toRing).AddFaces(attributes);
    SmoothInnerEdges(shape, firstFace);
}

void AddSphereFace(BodyShape& shape, const Loops& loops, const SphereData& sphere, bool facesInwards, int sides,
                   Attributes attributes) {
    const std::size_t firstFace = shape.faces.size();
    attributes.push_back(MakeAttribute(sphere));
    // No single projection shows the whole sphere, so it is cut at an equator. The second patch
    // runs along it backwards and so covers the other half. Both use the same vertices, so the
    // edges between them become smooth too.
    if (loops.empty()) {
        std::vector<int> equator;
        for (int side = 0; side < sides; ++side)
            equator.push_back(shape.AddVertex(OnSphere(sphere, kFullTurn * side / sides, 0)));
        AddSpherePatch(shape, {equator}, sphere, facesInwards, sides, attributes);
        AddSpherePatch(shape, {{equator.rbegin(), equator.rend()}}, sphere, facesInwards, sides, attributes);
    } else {
        AddSpherePatch(shape, loops, sphere, facesInwards, sides, attributes);
    }
    SmoothInnerEdges(shape, firstFace);
}

} // namespace Gryph::Sat
