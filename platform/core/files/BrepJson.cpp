/*
 * Turns the collected layers and bodies into one JSON document in memory and then writes it in a
 * single step. Bodies refer to layers by their place in the layers array, so that array has to
 * keep the order in which the layers were collected.
 */
#include "core/files/BrepJson.h"

#include "core/files/ExportedBodies.h"
#include "gryph/Units.h"

#include <nlohmann/json.hpp>

namespace Velmo::Files {

namespace {
using Gryph::kMetersPerFoot;
}

void WriteBrepJson(const WriteRequest& request) {
    using nlohmann::json;
    // Throws when there are no bodies, which happens before the target file is touched.
    const ExportedBodies exported = CollectExportedBodies(request);
    // The scale back to metres: at 12 units per foot it is 0.3048 / 12 = 0.0254.
    json document = {{"format", "velmo-brep"},
                     {"version", 1},
                     {"metresPerUnit", kMetersPerFoot / request.unitsPerFoot},
                     {"layers", json::array()},
                     {"bodies", json::array()}};
    for (const ExportedLayer& layer : exported.layers)
        document["layers"].push_back({{"name", layer.name}, {"displayed", layer.displayed}});
    for (const ExportedBody& body : exported.bodies) {
        // Made as arrays from the start, so a list without entries is written as [] and not as
        // null.
        json vertices = json::array(), edges = json::array(), faces = json::array();
        // Adding 0.0 turns a negative zero into a plain one and leaves other numbers as they are.
        for (const auto& vertex : body.shape.vertices)
            vertices.push_back({vertex.point.x + 0.0, vertex.point.y + 0.0, vertex.point.z + 0.0});
        for (const auto& edge : body.shape.edges)
            edges.push_back({{"from", edge.from}, {"to", edge.to}, {"smooth", edge.smooth}});
        for (const auto& face : body.shape.faces)
            faces.push_back({{"loops", face.loops}});
        document["bodies"].push_back({{"name", body.name},
                                      {"layer", body.layer},
                                      {"vertices", std::move(vertices)},
                                      {"edges", std::move(edges)},
                                      {"faces", std::move(faces)}});
    }
    WriteBytes(request.path, [&](std::ostream& out) { out << document.dump(1) << "\n"; });
}

} // namespace Velmo::Files
