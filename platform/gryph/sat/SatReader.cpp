/*
 * Walks each body of a parsed file from lumps and shells through faces, loops and coedges down to
 * edges and vertices, and builds a BodyShape from them. Vertices and edges are read once per body
 * and remembered by record number, so that neighbouring faces share them. Flat faces go straight
 * into the shape, cylinders and spheres through the functions that facet them. Coordinates stay in
 * the file's units until ReadSat moves the finished body into place.
 */
#include "gryph/sat/CurvedFace.h"
#include "gryph/sat/Sat.h"
#include "gryph/sat/SatFile.h"

#include <algorithm>
#include <numbers>

namespace Gryph {
namespace {

using Sat::Entity;

constexpr double kFullTurn = 2 * std::numbers::pi;

// Where the pointers stand in their records. That of the next record in a list is always the first.
enum { kLumpOfBody = 0, kTransformOfBody = 2 };
enum { kShellOfLump = 1, kFaceOfShell = 2 };
enum { kLoopOfFace = 1, kSurfaceOfFace = 4 };
enum { kCoedgeOfLoop = 1, kEdgeOfCoedge = 3 };
enum { kStartOfEdge = 0, kEndOfEdge = 1, kCurveOfEdge = 3 };
enum { kPointOfVertex = 1 };

[[noreturn]] void Refuse(const Entity& geometry) {
    throw Error("The SAT file has a kind of geometry that Velmo cannot read: " +
                std::string(geometry.name.substr(0, 40)));
}

/// Rows of the matrix, then the shift, then a scale factor.
Transf3d ReadTransform(const Entity& entity) {
    // The last 13 numbers count, whatever stands before them: with 14, first is 1. With fewer than
    // 13, first is 0 and Number(12) throws. The scale applies to the axes but not to the shift.
    const std::size_t first = entity.numbers.size() - std::min<std::size_t>(entity.numbers.size(), 13);
    const double scale = entity.Number(first + 12);
    return Transf3d::frame(Point3d{} + entity.Triple(first + 9), entity.Triple(first) * scale,
                           entity.Triple(first + 3) * scale, entity.Triple(first + 6) * scale);
}

/// Builds one body, in the file's own coordinates.
class BodyReader {
public:
    BodyReader(const Sat::File& file, const SatReadOptions& options) : file(file), options(options) {}

    BodyShape Read(const Entity& body) {
        std::vector<const Entity*> faces;
        for (const Entity* lump : file.Chain(body.Pointer(kLumpOfBody), "lump"))
            for (const Entity* shell : file.Chain(lump->Pointer(kShellOfLump), "shell"))
                std::ranges::copy(file.Chain(shell->Pointer(kFaceOfShell), "face"), std::back_inserter(faces));
        // Curved faces come first, so that the edges they share with flat ones get the faceting of surfaces.
        std::ranges::stable_partition(faces, [&](const Entity* face) { return !IsFlat(*face); });
        for (const Entity* face : faces)
            AddFace(*face);
        shape.attributes = ReadStrings(body);
        // Moves the member out, so a reader serves for one body only.
        return std::move(shape);
    }

private:
    const Entity& SurfaceOf(const Entity& face) const { return file.At(face.Pointer(kSurfaceOfFace), "surface"); }
    bool IsFlat(const Entity& face) const { return SurfaceOf(face).name == "plane-surface"; }

    Attributes ReadStrings(const Entity& owner) const {
        Attributes strings;
        for (const Entity* attribute : file.Chain(owner.attribute, "attrib"))
            if (attribute->name.starts_with("string_attrib") && attribute->texts.size() == 2)
                strings.push_back(MakeAttribute(
                    StringAttributeData{std::string(attribute->texts[0]), std::string(attribute->texts[1])}));
        return strings;
    }

    void AddFace(const Entity& face) {
        Sat::Loops loops;
        // Loops with fewer than three corners bound no area and are dropped. A sphere face that
        // had only such loops then counts as the whole sphere.
        for (const Entity* loop : file.Chain(face.Pointer(kLoopOfFace), "loop"))
            if (auto corners = ReadLoop(*loop, IsFlat(face) ? options.curveSides : options.surfaceSides);
                corners.size() > 2)
                loops.push_back(std::move(corners));

        const Entity& surface = SurfaceOf(face);
        const Point3d centre = Point3d{} + surface.Triple(0);
        if (IsFlat(face)) {
            Require(!loops.empty(), "A face of the SAT file has no outline.");
            std::ranges::sort(loops, std::greater(),
                              [&](const auto& loop) { return AreaVector(shape.PolygonOf({{loop}})).length(); });
            shape.faces.push_back({loops, INVALID_ID, ReadStrings(face)});
        } else if (surface.name == "sphere-surface") {
            // A negative radius turns the sphere inside out, and so does the reversed flag;
            // together they cancel.
            const double radius = surface.Number(3);
            Sat::AddSphereFace(shape, loops, {std::abs(radius), centre, surface.Triple(7), surface.Triple(4)},
                               (radius < 0) != face.reversed, options.surfaceSides, ReadStrings(face));
        } else if (surface.name == "cone-surface" && surface.Number(9) == 1 && std::abs(surface.Number(10)) < 1e-9) {
            // A cone with a round base and no slope.
            const Vector3d radius = surface.Triple(6);
            // The reversed flag is not passed on, as AddCylinderFace tells the side from the way
            // the loops run.
            Sat::AddCylinderFace(shape, loops, {radius.length(), centre, surface.Triple(3), radius}, ReadStrings(face));
        } else {
            Refuse(surface);
        }
    }

    std::vector<int> ReadLoop(const Entity& loop, int sides) {
        std::vector<int> corners;
        for (const Entity* coedge : file.Chain(loop.Pointer(kCoedgeOfLoop), "coedge")) {
            // The first face to reach an edge fixes its facets. The next one gets the same
            // vertices even if it asks for another number of sides, so no gap opens between them.
            const auto [entry, isNew] = edges.try_emplace(coedge->Pointer(kEdgeOfCoedge));
            if (isNew)
                entry->second = ReadEdge(file.At(entry->first, "edge"), sides);
            const std::vector<int>& path = entry->second;
            // Each path leaves out its last vertex, with which the next coedge begins: 1, 2, 3 and
            // 3, 4, 1 give the corners 1, 2, 3, 4. Backwards, 1, 2, 3 gives 3, 2.
            if (coedge->reversed)
                corners.insert(corners.end(), path.rbegin(), path.rend() - 1);
            else
                corners.insert(corners.end(), path.begin(), path.end() - 1);
        }
        return corners;
    }

    /// The vertices along it, both ends included.
    std::vector<int> ReadEdge(const Entity& edge, int sides) {
        const int start = ReadVertex(edge.Pointer(kStartOfEdge)), end = ReadVertex(edge.Pointer(kEndOfEdge));
        // An edge without a curve is a single point. ReadLoop drops the last vertex of each path,
        // so it takes no corner from this one.
        if (edge.Pointer(kCurveOfEdge) == -1)
            return {start};
        const Entity& curve = file.At(edge.Pointer(kCurveOfEdge), "curve");
        if (curve.name == "straight-curve")
            return {start, end};
        if (curve.name != "ellipse-curve")
            Refuse(curve);

        const Point3d centre = Point3d{} + curve.Triple(0);
        const Vector3d major = curve.Triple(6);
        // Number 9 is the ratio of the minor axis to the major one. The sign makes the angles grow
        // from start to end for a reversed edge as well.
        const Vector3d minor = curve.Triple(3).cross(major) * (edge.reversed ? -curve.Number(9) : curve.Number(9));
        const auto angleOf = [&](int vertex) {
            const Vector3d offset = shape.vertices[vertex].point - centre;
            return std::atan2(offset.dot(minor) / minor.lengthSquared(), offset.dot(major) / major.lengthSquared());
        };
        const double first = angleOf(start);
        // Equal ends mean a full circle, which the angles alone would give as zero. Otherwise the
        // sweep is brought into the range from 0 to below a full turn: from 135 to -135 degrees
        // gives -270 + 360 = 90.
        const double sweep = start == end ? kFullTurn : std::fmod(angleOf(end) - first + kFullTurn, kFullTurn);
        // An axis of length zero makes the angles NaN, which must be caught before the cast to
        // int.
        Require(std::isfinite(first + sweep), "A circle of the SAT file has no size.");
        // A quarter circle with 24 sides gives 6 pieces; the 1e-6 keeps a rounding error just
        // above 6 from making it 7.
        const int count = std::max(static_cast<int>(std::ceil(sweep / kFullTurn * sides - 1e-6)), 1);

        Attributes circle;
        if (curve.Number(9) == 1)
            circle.push_back(MakeAttribute(CircleData{major.length(), centre, major, minor}));
        std::vector<int> path{start};
        for (int i = 1; i <= count; ++i) {
            const double angle = first + sweep * i / count;
            // The last piece ends at the edge's own vertex rather than a computed copy, so that
            // the next edge joins it exactly.
            path.push_back(i == count ? end
                                      : shape.AddVertex(centre + major * std::cos(angle) + minor * std::sin(angle)));
            shape.vertices[path[i]].smooth |= i < count || start == end;
            shape.edges.push_back({path[i - 1], path[i], false, INVALID_ID, circle});
        }
        return path;
    }

    int ReadVertex(int index) {
        // Edges that name one vertex record get one index, which is also what ReadEdge compares to
        // find a full circle.
        const auto [entry, isNew] = vertices.try_emplace(index);
        if (isNew) {
            const Entity& point = file.At(file.At(index, "vertex").Pointer(kPointOfVertex), "point");
            entry->second = shape.AddVertex(Point3d{} + point.Triple(0));
        }
        return entry->second;
    }

    const Sat::File& file;
    const SatReadOptions& options;
    BodyShape shape;
    /// By record number.
    std::map<int, int> vertices;
    std::map<int, std::vector<int>> edges;
};

} // namespace

std::vector<BodyShape> ReadSat(std::string_view text, const SatReadOptions& options) {
    constexpr double kMillimetresPerFoot = 304.8;
    const Sat::File file(text);
    // A header without a unit has a number below zero there.
    const double headerUnit = (file.millimetresPerUnit > 0 ? file.millimetresPerUnit : 1) / kMillimetresPerFoot;
    std::vector<BodyShape> shapes;
    for (const Entity& body : file.entities) {
        if (body.name != "body")
            continue;
        // A given feetPerUnit overrides the header, where 25.4 would mean 25.4 / 304.8 = 1/12 foot
        // per unit.
        Transf3d placement = Transf3d::scaling({}, options.feetPerUnit.value_or(headerUnit));
        // The body's own transform applies first, in the file's units, and the scaling to feet
        // after it.
        if (const int transform = body.Pointer(kTransformOfBody); transform != -1)
            placement = placement * ReadTransform(file.At(transform, "transform"));
        Require(placement.isInvertible(), "A body of the SAT file is placed without a size.");
        shapes.push_back(BodyReader(file, options).Read(body));
        shapes.back().Transform(placement);
    }
    return shapes;
}

} // namespace Gryph
