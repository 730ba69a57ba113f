/*
 * Turns bodies and triangle meshes into polygon shapes in the caller's space and hands them to a
 * visitor. SortObjects splits the input: elements are walked placement by placement, where a shape
 * is built in the placement's own history and then moved, while loose faces and edges are joined
 * into one shape that takes the caller's transform directly.
 */
#include "gryph/topology/PlacedShapes.h"

#include "gryph/model/Elements.h"

namespace Gryph {
namespace {

BodyShape ShapeOfMesh(const History& history, const Record& record) {
    const MeshData& mesh = record.As<MeshData>();
    std::vector<Polygon> triangles;
    // Indices count points, not coordinates: index 4 reads mesh.points[12] to [14]. Their number
    // must be a multiple of three, or the last pass reads past the end.
    for (std::size_t i = 0; i < mesh.triangles.size(); i += 3) {
        Ring ring;
        for (std::size_t corner = i; corner < i + 3; ++corner) {
            const double* point = &mesh.points[3 * mesh.triangles[corner]];
            ring.push_back({point[0], point[1], point[2]});
        }
        // A triangle to which no plane can be fitted is left out.
        if (FitPlane(ring))
            triangles.push_back({ring});
    }
    BodyShape shape = ShapeFromPolygons(triangles);
    shape.attributes = ReadAttributes(history, record);
    return shape;
}

// Searches from the last step of the path backwards and stops at the first layer found. An id is
// looked up in its own step's history.
ObjectID InnermostLayer(const Model& model, const GroupInstancePath& path) {
    ObjectID layer = INVALID_ID;
    for (auto step = path.ids.rbegin(); step != path.ids.rend() && layer == INVALID_ID; ++step)
        layer = LayerOf(model.Get(step->history), model.Get(step->history).Get(step->object));
    return layer;
}

} // namespace

void VisitPlacedShapes(const History& history, const ObjectIDs& objects, const Transf3d& transform,
                       const ShapeVisitor& visit) {
    const auto visitPlacement = [&](const Placement& placement) {
        const Record& element = placement.element;
        if (element.type == nObjectType::Body || element.type == nObjectType::Mesh) {
            BodyShape shape = element.type == nObjectType::Body ? ReadBody(placement.history, element.id)
                                                                : ShapeOfMesh(placement.history, element);
            shape.Transform(placement.transform);
            visit(shape, InnermostLayer(history.GetModel(), placement.path));
        }
        return true;
    };
    const SortedObjects sorted = SortObjects(history, objects);
    for (const ObjectID element : sorted.elements)
        VisitPlacements(history, element, visitPlacement, transform);

    std::map<nObjectType, ObjectIDs> parts;
    for (const ObjectID part : sorted.parts)
        parts[history.TypeOf(part)].push_back(part);
    // A type with no parts gives an empty list here, and a result without vertices is not visited.
    if (BodyShape shape = ReadParts(history, parts[nObjectType::Face], parts[nObjectType::Edge]);
        !shape.vertices.empty()) {
        shape.Transform(transform);
        visit(shape, INVALID_ID);
    }
}

} // namespace Gryph
