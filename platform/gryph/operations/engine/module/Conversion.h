#pragma once

#include "gryph/operations/draft/Draft.h"

#include <BRepBuilderAPI_MakeShape.hxx>
#include <TopTools_DataMapOfShapeInteger.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Face.hxx>

/// Between drafts and Open CASCADE's shapes. Only this folder, the engine's module, includes it.
namespace Gryph::Modelling::Engine {

/// A closed draft as the engine's solid, or as a compound of them if it is in pieces.
class EngineSolid {
public:
    explicit EngineSolid(const Draft& draft);

    const TopoDS_Shape& Shape() const { return shape; }
    const TopoDS_Face& Face(int index) const { return faces[index]; }
    const TopoDS_Edge& Edge(EdgeKey key) const { return edges.at(key); }

private:
    TopoDS_Face MakeFace(const Draft& draft, const DraftFace& face) const;
    TopoDS_Shape MakeSolid(const Draft& piece) const;

    std::map<EdgeKey, TopoDS_Edge> edges;
    std::vector<TopoDS_Face> faces;
    TopoDS_Shape shape;
};

/// For each face of a result, the origin and source that its facets get.
class Heritage {
public:
    /// Does nothing for a face that has its pattern already.
    void Enter(const TopoDS_Shape& face, const DraftFace& pattern);
    void Enter(const TopTools_ListOfShape& faces, const DraftFace& pattern);
    /// Enters what an algorithm made of the faces of its input.
    void EnterModified(BRepBuilderAPI_MakeShape& algorithm, const EngineSolid& solid, const Draft& draft);

    DraftFace PatternOf(const TopoDS_Shape& face) const;

private:
    TopTools_DataMapOfShapeInteger indices;
    std::vector<DraftFace> patterns;
};

/// A shape as flat faces. Curves are cut into pieces that turn by at most `facetAngle`.
Draft Facet(const TopoDS_Shape& shape, const Heritage& heritage, double facetAngle);

/// Gives the vertices and edges of a result the origins and flags of those of an input on which they lie.
void AdoptEdges(Draft& result, const Draft& input);

} // namespace Gryph::Modelling::Engine
