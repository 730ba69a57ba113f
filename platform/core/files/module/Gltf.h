#pragma once

#include <assimp/scene.h>

#include <nlohmann/json.hpp>

#include <string>

namespace Velmo::Files {

/// Writes an export scene as glTF 2: the binary layout, or text that carries its data as base64. One pass over the
/// scene, each mesh's data appended once, so the time grows with the scene. `extras` go into `asset.extras`.
std::string WriteGltf(const aiScene& scene, bool binary, const nlohmann::json& extras);

} // namespace Velmo::Files
