/*
 * Gathers the root's layers in order, then walks the placements and adds each body or mesh as a
 * shape in the file's unit. Layer ids are mapped to list positions before the walk, because each
 * body stores a position and not an id. An element without a layer falls back on that of the
 * top-level instance around it.
 */
#include "core/files/ExportedBodies.h"

#include "core/files/ExportWalk.h"
#include "gryph/display/Tessellation.h"
#include "gryph/model/Placements.h"
#include "lingvel/I18N.h"

namespace Velmo::Files {
namespace {

using namespace Gryph;

/// Triangles as faces, each with corners of its own.
BodyShape ShapeOfMesh(const History& history, ObjectID mesh) {
    const Tessellation geometry = Tessellate(history, mesh, TessellationDetail::ShapeOnly);
    BodyShape shape;
    // The bound skips an incomplete last triple: with 7 indices, triangles start at 0 and 3, and
    // the index at 6 is left out.
    for (std::size_t i = 0; i + 2 < geometry.indices.size(); i += 3) {
        std::vector<int> corners;
        for (std::size_t c = 0; c < 3; ++c)
            corners.push_back(shape.AddVertex(geometry.points[geometry.indices[i + c]]));
        shape.faces.push_back({{corners}});
    }
    return shape;
}

} // namespace

ExportedBodies CollectExportedBodies(const WriteRequest& request) {
    ExportedBodies result;
    const History& root = request.model.Root();
    ObjectIDs layers = root.AllOfType(nObjectType::Layer);
    // Layers with equal order numbers keep the order in which the root lists them.
    std::ranges::stable_sort(layers, {}, [&](ObjectID layer) { return root.DataOf<LayerData>(layer).order; });
    std::map<ObjectID, int> places;
    for (const ObjectID layer : layers) {
        const auto& data = root.DataOf<LayerData>(layer);
        places[layer] = static_cast<int>(result.layers.size());
        result.layers.push_back({data.name, data.displayed});
    }

    // Carried from one visit to the next: a top-level element sets it and the elements nested in
    // it read it. This needs the walk to visit an instance before its contents.
    ObjectID outerLayer = INVALID_ID;
    VisitPlacements(
        root,
        [&](const Placement& placement) {
            const ObjectID own = LayerOf(placement.history, placement.element);
            if (placement.path.ids.size() == 1)
                outerLayer = own;
            const bool isBody = placement.element.type == nObjectType::Body;
            if (!isBody && placement.element.type != nObjectType::Mesh)
                return true;
            ExportedBody body{ExportedName(placement.history, placement.element),
                              isBody ? ReadBody(placement.history, placement.element.id)
                                     : ShapeOfMesh(placement.history, placement.element.id)};
            // The transform already includes the scaling passed at the end of this call, so the
            // shape must not be scaled again.
            body.shape.Transform(placement.transform);
            // A body without a layer, in a group on the second layer of the list, gets 1.
            const ObjectID layer = own != INVALID_ID ? own : outerLayer;
            // An id that is not among the root's layers leaves the body at -1.
            if (const auto found = places.find(layer); found != places.end())
                body.layer = found->second;
            result.bodies.push_back(std::move(body));
            return true;
        },
        Transf3d::scaling({}, request.unitsPerFoot));
    // Tested after the walk, as only then is it known whether the instances hold anything.
    if (result.bodies.empty())
        throw Error(Tr("There are no faces to export."));
    return result;
}

} // namespace Velmo::Files
