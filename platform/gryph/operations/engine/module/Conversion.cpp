/*
 * Turns drafts into Open CASCADE shapes, and results back into drafts. `EngineSolid` builds each
 * vertex, edge and face once and shares it between neighbours. `Heritage` notes which faces of the
 * engine stem from which faces of a draft, and must be filled before `Facet` meshes the result and
 * merges the triangles again. `AdoptEdges` comes last and gives edges and vertices their origins
 * back by position, since the heritage covers faces only.
 */
#include "gryph/operations/engine/module/Conversion.h"

#include "gryph/operations/draft/DisjointSets.h"
#include "gryph/operations/draft/Merging.h"
#include "gryph/operations/draft/Region.h"
#include "gryph/operations/draft/Storage.h"
#include "gryph/operations/draft/Welding.h"

#include <BRepAdaptor_Surface.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepMesh_IncrementalMesh.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <Geom_Plane.hxx>
#include <Poly_Triangulation.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>

#include <algorithm>

namespace Gryph::Modelling::Engine {
namespace {

gp_Pnt ToEngine(const Point3d& point) {
    return {point.x, point.y, point.z};
}

Point3d FromEngine(const gp_XYZ& point) {
    return {point.X(), point.Y(), point.Z()};
}

/// The triangles of one face, by vertices of the draft.
std::vector<Loop> TrianglesOf(const TopoDS_Face& face, VertexFinder& finder) {
    TopLoc_Location location;
    const Handle(Poly_Triangulation) mesh = BRep_Tool::Triangulation(face, location);
    Require(!mesh.IsNull(), "A face of the result could not be faceted.");
    Loop nodes;
    // Nodes count from 1, and are given relative to the location of the face. Passing them through
    // the finder gives nodes on a common border the same vertex, which joins the faces.
    for (int node = 1; node <= mesh->NbNodes(); ++node)
        nodes.push_back(finder.FindOrAdd(FromEngine(mesh->Node(node).Transformed(location).XYZ())));
    std::vector<Loop> triangles;
    for (int index = 1; index <= mesh->NbTriangles(); ++index) {
        const Poly_Triangle& corners = mesh->Triangle(index);
        Loop& triangle =
            triangles.emplace_back(Loop{nodes[corners(1) - 1], nodes[corners(2) - 1], nodes[corners(3) - 1]});
        // The mesh follows the direction of the surface, so the triangles of a reversed face are
        // turned to keep its outer side.
        if (face.Orientation() == TopAbs_REVERSED)
            std::ranges::reverse(triangle);
    }
    return triangles;
}

/// The engine's approximated curves stray a little from the flat faces that they bound.
void PressOntoPlane(Draft& draft, const TopoDS_Face& face, const std::vector<Loop>& triangles) {
    const BRepAdaptor_Surface surface(face, false);
    if (surface.GetType() != GeomAbs_Plane)
        return;
    const gp_Ax1 axis = surface.Plane().Axis();
    const Plane plane =
        Plane::through(FromEngine(axis.Location().XYZ()), FromEngine(axis.Direction().XYZ()).asVector());
    // Vertices are shared, so neighbouring faces follow a move and no gap opens. Those that are
    // already close enough to the plane keep their exact coordinates.
    for (const Loop& triangle : triangles)
        for (int vertex : triangle)
            if (!plane.contains(draft.At(vertex), kTolerance / 100))
                draft.vertices[vertex].point = plane.project(draft.At(vertex));
}

} // namespace

EngineSolid::EngineSolid(const Draft& draft) {
    const BRep_Builder builder;
    std::vector<TopoDS_Vertex> vertices(draft.vertices.size());
    for (const auto& [key, edge] : draft.edges) {
        // Each vertex is made on first use and then shared, since Open CASCADE takes edges as
        // connected only if they have the same vertex, not merely the same point.
        for (int end : {key.a, key.b})
            if (vertices[end].IsNull())
                builder.MakeVertex(vertices[end], ToEngine(draft.At(end)), kTolerance);
        edges.emplace(key, BRepBuilderAPI_MakeEdge(vertices[key.a], vertices[key.b]).Edge());
    }
    Draft numbered = draft;
    for (DraftFace& face : numbered.faces) {
        // `Pieces` regroups the faces, so each carries its index in `faces` along in `source`,
        // where `MakeSolid` reads it.
        face.source = static_cast<int>(faces.size());
        faces.push_back(MakeFace(draft, face));
    }
    const std::vector<Draft> pieces = Pieces(numbered);
    TopoDS_Compound compound;
    builder.MakeCompound(compound);
    // `shape` is set in every round. A single piece thus remains as a plain solid, while several
    // pieces, or none, are replaced by the compound.
    for (const Draft& piece : pieces)
        builder.Add(compound, shape = MakeSolid(piece));
    if (pieces.size() != 1)
        shape = compound;
}

// Uses the edges made before, so they must be complete when this is called.
TopoDS_Face EngineSolid::MakeFace(const Draft& draft, const DraftFace& face) const {
    const BRep_Builder builder;
    const gp_Dir normal(face.normal.x, face.normal.y, face.normal.z);
    TopoDS_Face made;
    builder.MakeFace(made, new Geom_Plane(ToEngine(draft.At(face.loops[0][0])), normal), kTolerance);
    for (const Loop& loop : face.loops) {
        TopoDS_Wire wire;
        builder.MakeWire(wire);
        // Edges were made from the lower vertex to the higher, so a side from 7 to 3 takes the
        // edge 3, 7 reversed.
        ForEachSide({{loop}}, [&](int from, int to) {
            builder.Add(wire, Edge({from, to}).Oriented(from < to ? TopAbs_FORWARD : TopAbs_REVERSED));
        });
        // The builder does not find out for itself whether a wire is closed, so the flag is set by
        // hand.
        wire.Closed(true);
        builder.Add(made, wire);
    }
    return made;
}

// Faces joined by edges form one shell. A cavity shares no edge with the solid around it and gets
// a shell of its own.
TopoDS_Shape EngineSolid::MakeSolid(const Draft& piece) const {
    DisjointSets connected(piece.faces.size());
    for (const auto& [key, uses] : piece.Uses())
        for (const EdgeUse& use : uses)
            connected.Unite(uses.front().face, use.face);
    const BRep_Builder builder;
    TopoDS_Solid solid;
    builder.MakeSolid(solid);
    for (const auto& [name, group] : connected.Groups()) {
        TopoDS_Shell shell;
        builder.MakeShell(shell);
        // Vertex indices may have shifted when a cavity was appended, but `source` still leads to
        // the right face.
        for (int face : group)
            builder.Add(shell, faces[piece.faces[face].source]);
        shell.Closed(true);
        builder.Add(solid, shell);
    }
    return solid;
}

// The first entry for a face counts, and later ones are ignored.
void Heritage::Enter(const TopoDS_Shape& face, const DraftFace& pattern) {
    if (indices.IsBound(face))
        return;
    indices.Bind(face, static_cast<int>(patterns.size()));
    patterns.push_back({{}, {}, pattern.origin, pattern.source});
}

void Heritage::Enter(const TopTools_ListOfShape& faces, const DraftFace& pattern) {
    for (const TopoDS_Shape& face : faces)
        Enter(face, pattern);
}

void Heritage::EnterModified(BRepBuilderAPI_MakeShape& algorithm, const EngineSolid& solid, const Draft& draft) {
    for (int face : draft.FaceIndices()) {
        // The face itself is entered too, because `Modified` lists nothing for a face that the
        // algorithm left alone. The draft must be the one that the solid was built from, as both
        // are read by the same index.
        Enter(solid.Face(face), draft.faces[face]);
        Enter(algorithm.Modified(solid.Face(face)), draft.faces[face]);
    }
}

// A face that no input accounts for, such as one newly made by the engine, gets a pattern without
// origin.
DraftFace Heritage::PatternOf(const TopoDS_Shape& face) const {
    return indices.IsBound(face) ? patterns[indices(face)] : DraftFace{};
}

Draft Facet(const TopoDS_Shape& shape, const Heritage& heritage, double facetAngle) {
    // The angle alone decides, so that small and large curves get as many facets.
    constexpr double kAnyDeviation = 1e3;
    IMeshTools_Parameters parameters;
    parameters.Deflection = parameters.DeflectionInterior = kAnyDeviation;
    // The mesher turns by half the angle that it is given.
    parameters.Angle = parameters.AngleInterior = 2 * facetAngle;
    parameters.MinSize = kFlatnessTolerance;
    // The constructor does the meshing and leaves the triangles in the shape, where `TrianglesOf`
    // picks them up.
    const BRepMesh_IncrementalMesh mesher(shape, parameters);
    Draft draft;
    VertexFinder finder(draft);
    std::vector<DraftFace> patterns;
    std::vector<std::vector<Loop>> triangles;
    // Triangles are only collected here, because pressing a later face onto its plane may still
    // move vertices of an earlier one. They become faces once all corners are in their final
    // place.
    for (TopExp_Explorer explorer(shape, TopAbs_FACE); explorer.More(); explorer.Next()) {
        const TopoDS_Face& face = TopoDS::Face(explorer.Current());
        patterns.push_back(heritage.PatternOf(face));
        PressOntoPlane(draft, face, triangles.emplace_back(TrianglesOf(face, finder)));
    }
    for (int face = 0; face < std::ssize(patterns); ++face)
        for (const Loop& triangle : triangles[face])
            draft.AddFace({triangle}, patterns[face].origin, face);
    // Until here `source` holds the number of the engine's face, which keeps triangles of
    // different faces apart even if they are coplanar. Afterwards it gets its real value from the
    // pattern.
    MergeCoplanarFaces(draft, [](EdgeKey, const DraftFace& a, const DraftFace& b) { return a.source == b.source; });
    for (DraftFace& face : draft.faces)
        face.source = patterns[face.source].source;
    return draft;
}

// What already has an original origin is left alone, so if several inputs are adopted in turn, the
// first one wins.
void AdoptEdges(Draft& result, const Draft& input) {
    const VertexFinder finder(result);
    for (const auto& [key, edge] : input.edges) {
        for (int end : {key.a, key.b})
            if (const auto vertex = finder.Find(input.At(end)); vertex && !result.vertices[*vertex].origin.IsOriginal())
                result.vertices[*vertex] = input.vertices[end];

        const Interval3d box = input.BoxOf(key);
        const auto liesOn = [&, key = key](int vertex) {
            return box.contains(result.At(vertex)) &&
                   DistanceToSegment(result.At(vertex), input.At(key.a), input.At(key.b)) <= kTolerance;
        };
        const auto start = finder.Find(input.At(key.a)), end = finder.Find(input.At(key.b));
        // If one edge still links both ends, it alone is tried. Otherwise the edge may have been
        // cut, and all edges of the result are searched for pieces along it: one from 0 to 10 cut
        // at 4 passes its origin to both 0 to 4 and 4 to 10.
        const auto whole = start && end ? result.edges.find({*start, *end}) : result.edges.end();
        const auto last = whole == result.edges.end() ? whole : std::next(whole);
        for (auto piece = whole == result.edges.end() ? result.edges.begin() : whole; piece != last; ++piece)
            if (!piece->second.origin.IsOriginal() && liesOn(piece->first.a) && liesOn(piece->first.b))
                piece->second = {edge.origin, edge.smooth};
    }
}

} // namespace Gryph::Modelling::Engine
