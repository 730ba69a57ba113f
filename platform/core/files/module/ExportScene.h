#pragma once

#include "core/files/FileFormat.h"

#include <assimp/scene.h>

#include <map>
#include <memory>

namespace Velmo::Files {

struct ExportSceneOptions {
    /// Each triangle also facing the other way, with the back material.
    bool backfaces = false;
    /// Whether the root node turns the sketch to Y up and scales it to metres, for formats without a unit of their own.
    bool upright = true;
};

/// The request's model as a scene with a node for each instance. Meshes are in the coordinates of their group and the
/// sketch's unit, one for each shape and material, and the instances of a group share them; textures are embedded.
std::unique_ptr<aiScene> BuildExportScene(const WriteRequest& request, const ExportSceneOptions& options);

/// A file in one of the library's export formats, and those that the format adds beside it, such as textures, by name.
struct SceneFiles {
    std::string main;
    std::map<std::string, std::string> others;
};

/// Throws with the library's reason.
SceneFiles ExportSceneFiles(const aiScene& scene, const char* formatId, const std::string& fileName);

/// Writes the files beside the path, each renamed on success. `amend` may change them first.
void ExportScene(const aiScene& scene, const char* formatId, const std::string& path,
                 const std::function<void(SceneFiles& files)>& amend = {});

} // namespace Velmo::Files
