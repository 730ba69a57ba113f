/*
 * Collects the bodies and layers to export, describes them in a JSON object, and packs that
 * together with the glTF bytes of MakeKmxBinary into one archive.
 */
#include "core/files/Prx.h"

#include "core/files/ExportedBodies.h"
#include "core/files/Kmx.h"
#include "core/files/ZipArchive.h"
#include "core/system/FileSystem.h"

#include <nlohmann/json.hpp>

namespace Velmo::Files {

void WritePrx(const WriteRequest& request) {
    const ExportedBodies exported = CollectExportedBodies(request);
    nlohmann::json metadata = {{"format", "velmo-prx"},
                               {"version", 1},
                               {"name", FileSystem::GetFileStem(request.path)},
                               {"scene", "scene.glb"},
                               {"layers", nlohmann::json::array()},
                               {"objects", nlohmann::json::array()}};
    for (const ExportedLayer& layer : exported.layers)
        metadata["layers"].push_back({{"name", layer.name}, {"displayed", layer.displayed}});
    for (const ExportedBody& body : exported.bodies) {
        nlohmann::json object = {{"name", body.name}, {"faces", body.shape.faces.size()}};
        // A negative index stands for a body without a layer. Its object then has no "layer" key,
        // and the check keeps the index from reaching before the start of the list.
        if (body.layer >= 0)
            object["layer"] = exported.layers[body.layer].name;
        metadata["objects"].push_back(std::move(object));
    }
    WriteZip(request.path, {{"metadata.json", metadata.dump(2)}, {"scene.glb", MakeKmxBinary(request)}});
}

} // namespace Velmo::Files
