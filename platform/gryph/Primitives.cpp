/*
 * Builds boxes, pyramids, roofs, cylinders, domes, spheres and bodies from polygons. Each API call
 * opens a journal entry and gives AddShape a function that makes the shape upright; AddShape runs
 * it inside an edit, applies the placement and adds the body. Flat solids come from tables of
 * points and faces through InBox, round ones from rings that Lathe joins with caps and bands. The
 * face loops made here run counter-clockwise seen from outside, and a new table or ring order has
 * to keep to that.
 */
#include "gryph/Primitives.h"

#include "gryph/journal/JournalCall.h"
#include "gryph/model/Transaction.h"
#include "gryph/topology/BodyShape.h"

#include <numbers>

namespace Gryph {
namespace {

using Corners = std::vector<int>;

// Takes a function and not a finished shape, so that the checks in it run inside Edit and their
// errors become a bad Result. The id is written only once the body is added.
Result AddShape(HistoryID history, ObjectID& body, const Transf3d& placement, const std::function<BodyShape()>& make) {
    return Edit(history, [&](History& h) {
        BodyShape shape = make();
        shape.Transform(placement);
        body = AddBody(h, shape);
    });
}

/// A solid whose points are given as fractions of the box between two corners.
BodyShape InBox(const Point3d& a, const Point3d& b, std::initializer_list<Vector3d> points,
                std::initializer_list<std::initializer_list<int>> faces) {
    Require(a.isFinite() && b.isFinite(), "A corner is not a number.");
    // The corners may come in any order: (4, 0, 3) and (0, 2, 0) give the box from (0, 0, 0) to
    // (4, 2, 3).
    Interval3d box{a, a};
    box.extend(b);
    const Vector3d size = box.size();
    Require(std::min({size.x, size.y, size.z}) > kTolerance, "A solid needs a width, a depth and a height.");
    BodyShape shape;
    shape.vertices.reserve(points.size());
    shape.faces.reserve(faces.size());
    // A fraction of 0 or 1 gives the box's side exactly, and 0.5 between 2 and 6 gives 4. The
    // faces name points by their place in this list, so its order matters.
    for (const Vector3d& t : points)
        shape.AddVertex({std::lerp(box.min.x, box.max.x, t.x), std::lerp(box.min.y, box.max.y, t.y),
                         std::lerp(box.min.z, box.max.z, t.z)});
    for (const auto& corners : faces)
        shape.faces.emplace_back().loops.emplace_back(corners);
    return shape;
}

/// Builds a solid of revolution about the z axis through a centre, ring by ring from the bottom.
class Lathe {
public:
    // The number of sides is fixed for the whole solid, so that all rings have equally many
    // entries and can be joined index by index.
    Lathe(const Point3d& center, double radius, int sides) : center(center), sides(sides) {
        constexpr int kMaxSides = 1000;
        Require(radius > kTolerance, "The radius must be greater than zero.");
        Require(sides >= 3 && sides <= kMaxSides, "The number of sides must be from 3 to 1000.");
    }

    /// A ring without radius is a pole: one vertex, listed for every side.
    Corners AddRing(double radius, double height) {
        if (radius < kTolerance)
            return Corners(sides, AddVertex({0, 0, height}));
        Corners ring;
        // Runs counter-clockwise seen from above, starting on the x axis; four sides give 0, 90,
        // 180 and 270 degrees. Entry i has the same angle in each ring, so bands do not twist.
        for (int i = 0; i < sides; ++i) {
            const double angle = 2 * std::numbers::pi * i / sides;
            ring.push_back(AddVertex({radius * std::cos(angle), radius * std::sin(angle), height}));
        }
        return ring;
    }

    /// Closes a ring with a flat face that has a sharp, circular rim.
    void AddCap(Corners ring, double radius, double height, bool facesUp) {
        // One circle record is shared by all edges of the rim. Its centre lies at the height of
        // the ring, not at the centre of the solid.
        const Attributes circle{MakeAttribute(CircleData{radius, center + Vector3d{0, 0, height}})};
        for (int i = 0; i < sides; ++i)
            shape.edges.push_back({.from = ring[i], .to = ring[(i + 1) % sides], .attributes = circle});
        // A face that looks down needs its loop the other way round. The ring is the function's
        // own copy, so the caller can still pass his to AddBand.
        if (!facesUp)
            std::ranges::reverse(ring);
        shape.faces.push_back({{std::move(ring)}});
    }

    /// Smooth faces between two rings. Add the caps first, so that their rims stay sharp.
    void AddBand(const Corners& lower, const Corners& upper, const RecordPtr& surface) {
        for (int i = 0; i < sides; ++i) {
            Corners loop{lower[i], lower[(i + 1) % sides], upper[(i + 1) % sides], upper[i]};
            // At a pole two neighbouring entries are the same vertex, and the four corners become
            // a triangle: 5, 6, 9, 9 turns into 5, 6, 9, and 0, 0, 2, 1 into 0, 2, 1.
            loop.erase(std::unique(loop.begin(), loop.end()), loop.end());
            // Lists the whole outline of each face, so a side between two neighbours is listed by
            // both.
            for (std::size_t k = 0; k < loop.size(); ++k)
                shape.edges.push_back({loop[k], loop[(k + 1) % loop.size()], true});
            shape.faces.push_back({.loops = {std::move(loop)}, .attributes = {surface}});
        }
    }

    BodyShape shape;

private:
    // Returns the index of the new vertex, which is what rings and loops hold. The offset is from
    // the centre.
    int AddVertex(const Vector3d& offset) {
        shape.vertices.push_back({center + offset, true});
        return int(shape.vertices.size()) - 1;
    }

    Point3d center;
    int sides;
};

BodyShape Sphere(const Point3d& center, double radius, int sides, bool upperHalfOnly) {
    Lathe lathe(center, radius, sides);
    // A quarter of the sides, rounded up, so that bands are about as high as they are wide at the
    // equator: 24 sides give 6 bands of 15 degrees from equator to pole, 10 sides give 3 of 30,
    // and 3 sides give 1.
    const int bands = (sides + 3) / 4;
    const auto ringAt = [&](int band) {
        // At the last band the cosine comes out as a tiny number and not as zero. The tolerance in
        // AddRing still makes that ring a pole.
        const double latitude = std::numbers::pi / 2 * band / bands;
        return lathe.AddRing(radius * std::cos(latitude), radius * std::sin(latitude));
    };
    // Bands are counted from the equator, so a whole sphere starts at the south pole and has twice
    // as many.
    const int first = upperHalfOnly ? 0 : -bands;
    const RecordPtr surface = MakeAttribute(SphereData{radius, center});
    Corners lower = ringAt(first);
    if (upperHalfOnly)
        lathe.AddCap(lower, radius, 0, false);
    for (int band = first + 1; band <= bands; ++band) {
        Corners upper = ringAt(band);
        lathe.AddBand(lower, upper, surface);
        // The upper ring serves as the next lower one, so that neighbouring bands share their
        // vertices.
        lower = std::move(upper);
    }
    // A member of a local object is not moved on return by itself; without the move the shape
    // would be copied.
    return std::move(lathe.shape);
}

void RequireSimple(const Polygon& face) {
    Require(!face.empty(), "A face has no outline.");
    const Vector3d normal = AreaVector(face[0]);
    Require(!SidesCross(face, normal), "A face's outline crosses itself or a hole.");
    // One corner inside is enough, because the check before has ruled out crossings; a hole may
    // therefore touch the outline with other corners. The order of the two checks matters.
    for (const Ring& hole : std::span(face).subspan(1))
        Require(std::ranges::any_of(hole, [&](const Point3d& corner) { return RingContains(face[0], normal, corner); }),
                "A hole lies outside its face.");
}

} // namespace

Result APIAddBox(HistoryID history, const Point3d& min, const Point3d& max, ObjectID& body, const Transf3d& placement) {
    const JournalCall journal(JournalType::Gryph, "Gryph.APIAddBox", history, min, max, placement);
    return AddShape(history, body, placement, [&] {
        // Points 0 to 3 go round the bottom and 4 to 7 lie above them in the same order. The
        // bottom loop runs backwards because it is seen from below.
        return InBox(min, max, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}},
                     {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4}, {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}});
    });
}

Result APIAddPyramid(HistoryID history, const Point3d& min, const Point3d& max, ObjectID& body,
                     const Transf3d& placement) {
    const JournalCall journal(JournalType::Gryph, "Gryph.APIAddPyramid", history, min, max, placement);
    return AddShape(history, body, placement, [&] {
        // Point 4 is the tip, shared by the four triangles.
        return InBox(min, max, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0.5, 0.5, 1}},
                     {{0, 3, 2, 1}, {0, 1, 4}, {1, 2, 4}, {2, 3, 4}, {3, 0, 4}});
    });
}

Result APIAddRoof(HistoryID history, const Point3d& min, const Point3d& max, ObjectID& body,
                  const Transf3d& placement) {
    const JournalCall journal(JournalType::Gryph, "Gryph.APIAddRoof", history, min, max, placement);
    return AddShape(history, body, placement, [&] {
        // Points 4 and 5 are the ends of the ridge. The loops of three are the gables, those of
        // four the slopes.
        return InBox(min, max, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0.5, 0, 1}, {0.5, 1, 1}},
                     {{0, 3, 2, 1}, {0, 1, 4}, {1, 2, 5, 4}, {2, 3, 5}, {3, 0, 4, 5}});
    });
}

Result APIAddCylinder(HistoryID history, const Point3d& base, double radius, double height, int sides, ObjectID& body,
                      const Transf3d& placement) {
    const JournalCall journal(JournalType::Gryph, "Gryph.APIAddCylinder", history, base, radius, height, sides,
                              placement);
    return AddShape(history, body, placement, [&] {
        Require(std::abs(height) > kTolerance, "A cylinder needs a height.");
        Lathe lathe(base, radius, sides);
        // A negative height builds downwards: -5 gives rings at -5 and 0, with the base point in
        // the top face.
        const double bottom = std::min(height, 0.0), top = std::max(height, 0.0);
        const Corners lower = lathe.AddRing(radius, bottom), upper = lathe.AddRing(radius, top);
        lathe.AddCap(lower, radius, bottom, false);
        lathe.AddCap(upper, radius, top, true);
        lathe.AddBand(lower, upper, MakeAttribute(CylinderData{radius, base}));
        return std::move(lathe.shape);
    });
}

Result APIAddDome(HistoryID history, const Point3d& base, double radius, int sides, ObjectID& body,
                  const Transf3d& placement) {
    const JournalCall journal(JournalType::Gryph, "Gryph.APIAddDome", history, base, radius, sides, placement);
    return AddShape(history, body, placement, [&] { return Sphere(base, radius, sides, true); });
}

Result APIAddSphere(HistoryID history, const Point3d& center, double radius, int sides, ObjectID& body,
                    const Transf3d& placement) {
    const JournalCall journal(JournalType::Gryph, "Gryph.APIAddSphere", history, center, radius, sides, placement);
    return AddShape(history, body, placement, [&] { return Sphere(center, radius, sides, false); });
}

Result APIAddFaces(HistoryID history, const std::vector<Polygon>& faces, ObjectID& body) {
    const JournalCall journal(JournalType::Gryph, "Gryph.APIAddFaces", history, faces);
    return AddShape(history, body, {}, [&] {
        // All polygons are checked before the shape is built from any of them.
        for (const Polygon& face : faces)
            RequireSimple(face);
        return ShapeFromPolygons(faces);
    });
}

} // namespace Gryph
