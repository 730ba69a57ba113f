/*
 * Makes the material, sample and paint functions callable from scripts, each under a dotted name
 * with a text that lists its parameters and their defaults. Functions whose signature suits a
 * script are bound directly. Small lambdas stand in where an overload must be picked, an argument
 * filled in or a result turned into JSON.
 */
#include "core/materials/MaterialFile.h"
#include "core/materials/MaterialProvider.h"
#include "core/materials/SampleMaterials.h"
#include "core/materials/SketchMaterials.h"
#include "core/tools/PaintTool.h"
#include "gryph/scripting/ScriptInstance.h"

namespace Velmo::Scripting {
namespace {

/// A material without its images, which scripts see only by their size in bytes.
json Describe(const Materials::MaterialData& data) {
    // Made an array explicitly, so a material without maps gives an empty list and not null.
    json maps = json::array();
    for (const auto& [role, bytes] : data.maps)
        maps.push_back({{"role", role}, {"bytes", bytes.size()}});
    // A list of pairs that start with a string becomes a JSON object, while the two bare numbers
    // of the scale become an array.
    return {{"name", data.name},
            {"color", data.color},
            {"scale", {data.scale.x, data.scale.y}},
            {"parameters", data.parameters},
            {"textureBytes", data.texture.size()},
            {"maps", maps}};
}

} // namespace

void RegisterVelmoCoreMaterialsMethods(Gryph::ScriptInstance& instance) {
    using namespace MaterialProvider;
    instance.Bind("Velmo.MaterialProvider.GetMaterials", "library = 0", GetMaterials);
    // The name function is overloaded; the lambda picks the form that returns the text, which is
    // empty for an unknown material.
    instance.Bind("Velmo.MaterialProvider.GetMaterialName", "library, material",
                  [](LibraryType library, MaterialID material) { return GetMaterialName(library, material); });
    instance.Bind("Velmo.MaterialProvider.GetMaterialData", "library, material",
                  [](LibraryType library, MaterialID material) {
                      Materials::MaterialData data;
                      // Scripts get null for an unknown material.
                      return GetMaterialData(library, material, data) ? Describe(data) : json();
                  });
    instance.Bind("Velmo.MaterialProvider.CreateMaterial", "library, name, color",
                  [](LibraryType library, const std::string& name, const Gryph::Color& color) {
                      // Everything but name and color keeps the defaults of the data type.
                      Materials::MaterialData data;
                      data.name = name;
                      data.color = color;
                      // The name is made unique, so asking twice for "Oak" in an empty sketch
                      // gives "Oak" and then "Oak 2"; the returned id is what identifies the
                      // result.
                      return CreateMaterial(library, data);
                  });
    instance.Bind("Velmo.MaterialProvider.CreateMaterialFromFile", "library, path",
                  [](LibraryType library, const std::string& path) {
                      return CreateMaterial(library, Materials::ReadMaterialFile(path));
                  });
    instance.Bind("Velmo.MaterialProvider.DeleteMaterials", "library, materials", DeleteMaterials);
    instance.Bind("Velmo.MaterialProvider.GetNewMaterialName", "library, base", GetNewMaterialName);
    instance.Bind("Velmo.SketchMaterials.IsMaterialUsed", "material", SketchMaterials::IsMaterialUsed);
    instance.Bind("Velmo.SketchMaterials.ChangeMaterialOrder", "material, index", SketchMaterials::ChangeMaterialOrder);
    instance.Bind("Velmo.SketchMaterials.AssignMaterialToObjects", "material, objects",
                  [](MaterialID material, const Gryph::GroupInstancePaths& objects) {
                      // A script passes no transformation, so the identity is filled in.
                      return SketchMaterials::AssignMaterialToObjects(material, objects, Gryph::Transf3d::kIdentity);
                  });
    instance.Bind("Velmo.ToolUI.Paintbrush", "material, applyToSelection = false, pick = false", ToolUI::Paintbrush);
    instance.Bind("Velmo.SampleMaterials.GetInstalledSamplesFolder", "", SampleMaterials::GetInstalledSamplesFolder);
}

} // namespace Velmo::Scripting
