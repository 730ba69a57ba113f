#pragma once

#include "core/materials/MaterialData.h"

#include <string>
#include <vector>

/// Files that hold materials for the sample collections.
namespace Velmo::Materials {

/// A material file (".vmat") is a ZIP archive of "material.json" and the images that it names:
///     {"name": "Red Brick", "color": [255, 255, 255, 255], "scale": [2.5, 1.2] (feet),
///      "parameters": {"g": "0.2"}, "texture": "texture.png", "maps": {"normalMap": "bump.png"}}
inline constexpr char kMaterialFileExtension[] = "vmat";

/// Whether the file can hold materials: a material file, a picture, or a sketch.
bool IsMaterialImage(const std::string& path);
bool IsMaterialFile(const std::string& path);
bool IsSketchFile(const std::string& path);

/// Reads a material file, or makes a material of a picture, named after the file. Throws Gryph::Error with a reason.
MaterialData ReadMaterialFile(const std::string& path);
/// The materials of a sketch file, in the order of its list. Throws Gryph::Error with a reason.
std::vector<MaterialData> ReadSketchMaterials(const std::string& path);

} // namespace Velmo::Materials
