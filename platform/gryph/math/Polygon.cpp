/*
 * Measures flat polygons, tests points and sides against them and cuts them into triangles. The
 * direction of the area vector gives the normal that FitPlane returns, and the containment,
 * crossing and triangulation functions take a normal to look along. Triangulation fans out a
 * single convex ring and hands the rest to GLU; on both paths the indices count corners ring after
 * ring.
 */
#include "gryph/math/Polygon.h"

#include "gryph/math/Transf3d.h"

#include <GL/glu.h>

#include <algorithm>
#include <memory>

namespace Gryph {
namespace {

using Indices = std::vector<std::uint32_t>;

/// Corners in a straight line do not count as convex, since a fan over them has triangles without area.
bool IsConvex(const Ring& ring, const Vector3d& normal) {
    for (std::size_t i = 0, n = ring.size(); i < n; ++i) {
        const Vector3d in = ring[(i + 1) % n] - ring[i], out = ring[(i + 2) % n] - ring[(i + 1) % n];
        // Dividing by both lengths would give the sine of the turn, so the limit does not depend
        // on the size of the ring. A side of length zero gives 0 <= 0 and sends the ring to GLU.
        if (in.cross(out).dot(normal) <= kTolerance * std::sqrt(in.lengthSquared() * out.lengthSquared()))
            return false;
    }
    return true;
}

// Needs at least three corners, as `corners - 2` is unsigned. Four corners give 0 1 2 and 0 2 3.
Indices Fan(std::uint32_t corners) {
    Indices indices;
    indices.reserve(3 * (corners - 2));
    for (std::uint32_t i = 1; i + 1 < corners; ++i)
        indices.insert(indices.end(), {0, i, i + 1});
    return indices;
}

struct Corner {
    GLdouble position[3];
    std::uint32_t index;
};

void OnCorner(void* corner, void* indices) {
    static_cast<Indices*>(indices)->push_back(static_cast<Corner*>(corner)->index);
}

/// Where rings touch, an existing corner stands in for the new one.
void OnCombine(GLdouble*, void* neighbours[4], GLfloat weights[4], void** corner) {
    *corner = neighbours[std::max_element(weights, weights + 4) - weights];
    if (!*corner)
        *corner = neighbours[0];
}

/// Having this callback makes GLU give single triangles rather than fans and strips.
void OnEdgeFlag(GLboolean) {}

Indices TriangulateWithGlu(const Polygon& polygon, const Vector3d& normal) {
    const Transf3d frame = Transf3d::frame(polygon[0][0], normal);
    // GLU keeps pointers to these corners until the polygon ends, so the vector is filled before
    // the first pointer is taken and does not grow afterwards.
    std::vector<Corner> corners;
    for (const Ring& ring : polygon)
        for (const Point3d& point : ring) {
            const Vector3d offset = point - frame.origin();
            corners.push_back(
                {{offset.dot(frame.axis(0)), offset.dot(frame.axis(1)), 0}, std::uint32_t(corners.size())});
        }

    const std::unique_ptr<GLUtesselator, void (*)(GLUtesselator*)> owner(gluNewTess(), gluDeleteTess);
    GLUtesselator* glu = owner.get();
    gluTessCallback(glu, GLU_TESS_VERTEX_DATA, reinterpret_cast<_GLUfuncptr>(OnCorner));
    gluTessCallback(glu, GLU_TESS_COMBINE, reinterpret_cast<_GLUfuncptr>(OnCombine));
    gluTessCallback(glu, GLU_TESS_EDGE_FLAG, reinterpret_cast<_GLUfuncptr>(OnEdgeFlag));
    // The corners lie at z = 0 in a frame whose z is the normal, so triangles anticlockwise about
    // +Z are anticlockwise about the polygon's normal too.
    gluTessNormal(glu, 0, 0, 1);

    Indices indices;
    Corner* corner = corners.data();
    gluTessBeginPolygon(glu, &indices);
    for (const Ring& ring : polygon) {
        gluTessBeginContour(glu);
        for (std::size_t i = 0; i < ring.size(); ++i, ++corner)
            gluTessVertex(glu, corner->position, corner);
        gluTessEndContour(glu);
    }
    gluTessEndPolygon(glu);
    return indices;
}

} // namespace

// Adds the cross products of a fan from the first corner; triangles outside a hollow outline count
// negative and cancel. A unit square gives (0, 0, 1) twice, halved to (0, 0, 1).
Vector3d AreaVector(const Ring& ring) {
    Vector3d sum;
    for (std::size_t i = 1; i + 1 < ring.size(); ++i)
        sum += (ring[i] - ring[0]).cross(ring[i + 1] - ring[0]);
    return sum / 2;
}

Vector3d AreaVector(const Polygon& polygon) {
    Vector3d sum;
    for (const Ring& ring : polygon)
        sum += AreaVector(ring);
    return sum;
}

std::optional<Plane> FitPlane(const Ring& ring) {
    const Vector3d area = AreaVector(ring);
    // Written with a negation so that an area that is not a number gives no plane either.
    if (!(area.length() > kTolerance * kTolerance))
        return std::nullopt;
    const UnitVector3d normal = area;
    double offset = 0;
    for (const Point3d& point : ring)
        offset += normal.dot(point - ring[0]);
    return Plane{normal, normal.dot(ring[0].asVector()) + offset / ring.size()};
}

bool RingContains(const Ring& ring, const Vector3d& normal, const Point3d& point) {
    const Vector3d u = normal.normalized().perpendicular(), v = normal.cross(u);
    bool inside = false;
    for (std::size_t i = 0; i < ring.size(); ++i) {
        const Vector3d from = ring[i] - point, to = ring[(i + 1) % ring.size()] - point;
        const Vector2d a{from.dot(u), from.dot(v)}, b{to.dot(u), to.dot(v)};
        // Counts the sides that cross the ray along +u. A corner at height zero counts as below,
        // so an outline that crosses the ray there toggles once. The crossing lies at a.cross(b) /
        // (b.y - a.y), so equal signs mean that it is ahead: from (2, -1) to (2, 1) gives 4 / 2 =
        // 2.
        if ((a.y > 0) != (b.y > 0) && (a.cross(b) > 0) == (b.y > a.y))
            inside = !inside;
    }
    return inside;
}

bool PolygonContains(const Polygon& polygon, const Vector3d& normal, const Point3d& point) {
    const auto contains = [&](const Ring& ring) { return RingContains(ring, normal, point); };
    return !polygon.empty() && contains(polygon[0]) && std::none_of(polygon.begin() + 1, polygon.end(), contains);
}

bool SidesCross(const Polygon& polygon, const UnitVector3d& normal) {
    using Side = std::pair<Point3d, Point3d>;
    std::vector<Side> sides;
    for (const Ring& ring : polygon)
        for (std::size_t i = 0; i < ring.size(); ++i)
            sides.emplace_back(ring[i], ring[(i + 1) % ring.size()]);
    const auto straddles = [&](const Side& side, const Side& line) {
        // The cross product becomes a unit normal, so the distances are in feet. Sides that share
        // a corner have one end at distance zero and do not count.
        const Plane wall = Plane::through(line.first, normal.cross(line.second - line.first));
        const double from = wall.signedDistanceTo(side.first), to = wall.signedDistanceTo(side.second);
        return std::min(from, to) < -kTolerance && std::max(from, to) > kTolerance;
    };
    for (std::size_t i = 0; i < sides.size(); ++i)
        for (std::size_t k = 0; k < i; ++k)
            if (straddles(sides[i], sides[k]) && straddles(sides[k], sides[i]))
                return true;
    return false;
}

Point3d ClosestOnSegment(const Point3d& a, const Point3d& b, const Point3d& point) {
    const double square = (b - a).lengthSquared();
    return square == 0 ? a : Lerp(a, b, std::clamp((point - a).dot(b - a) / square, 0.0, 1.0));
}

std::vector<std::uint32_t> TriangulatePolygon(const Polygon& polygon, const Vector3d& normal) {
    if (polygon.empty() || polygon[0].size() < 3)
        return {};
    if (polygon.size() == 1 && IsConvex(polygon[0], normal.normalized()))
        return Fan(polygon[0].size());
    return TriangulateWithGlu(polygon, normal);
}

} // namespace Gryph
