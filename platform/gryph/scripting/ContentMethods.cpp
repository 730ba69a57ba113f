/*
 * Makes the kernel's functions for attributes, materials, images, layers, levels and meshes
 * callable from scripts. RegisterContentMethods runs one helper per subject, and each helper binds
 * a dotted script name to a C++ function along with the names of its inputs. Scripts pass
 * arguments by name, but the names are matched to the C++ inputs by position, so their order in
 * the string must follow the signature; two names swapped would still pass a check of their
 * number.
 */
#include "gryph/scripting/KernelMethods.h"

#include "gryph/Attributes.h"
#include "gryph/Images.h"
#include "gryph/Layers.h"
#include "gryph/Levels.h"
#include "gryph/Materials.h"
#include "gryph/Meshes.h"
#include "gryph/ObjectDataJson.h"
#include "gryph/scripting/ScriptInstance.h"

namespace Gryph::Scripting {
namespace {

void BindAttributes(ScriptInstance& s) {
    s.Bind("Gryph.APIGetObjectPropertiesReadOnly", "history, object", APIGetObjectPropertiesReadOnly);
    s.Bind("Gryph.APISetObjectProperties", "history, object, name, reportAreaByLevel", APISetObjectProperties);
    // Key and value are non-const references, hence outputs: the list names just the two inputs,
    // and the script gets both strings back.
    s.Bind("Gryph.APIGetStringAttributeKeyValueReadOnly", "history, attribute",
           [](HistoryID history, ObjectID attribute, std::string& key, std::string& value) {
               return APIGetStringAttributeKeyValueReadOnly(history, attribute, key, value);
           });
    s.Bind("Gryph.APIGetEdgeStyleReadOnly", "history, edge", APIGetEdgeStyleReadOnly);
    s.Bind("Gryph.APISetEdgeStyle", "history, objects, color", APISetEdgeStyle);
    // A call without `back` gets false; the other inputs have no fallback here.
    s.Bind("Gryph.APISetFaceUVDataAttributes", "history, faces, placement, back = false", APISetFaceUVDataAttributes);
    s.Bind("Gryph.APIGetFaceUVDataAttributeUVsReadOnly", "history, attribute", APIGetFaceUVDataAttributeUVsReadOnly);
}

void BindMaterials(ScriptInstance& s) {
    // Textures may be left out when creating, which gives an empty list; APISetMaterialData has no
    // such fallback. The [] holds no comma, at which the list would be split.
    s.Bind("Gryph.APICreateMaterial", "history, data, textures = []", APICreateMaterial);
    s.Bind("Gryph.APISetMaterialData", "history, material, data, textures", APISetMaterialData);
    s.Bind("Gryph.APIGetMaterialDataReadOnly", "history, material",
           [](HistoryID history, ObjectID material, MaterialData& data) {
               return APIGetMaterialDataReadOnly(history, material, data);
           });
    s.Bind("Gryph.APIGetMaterialTexturesReadOnly", "history, material", APIGetMaterialTexturesReadOnly);
    s.Bind("Gryph.APIGetUsedMaterialsReadOnly", "history", APIGetUsedMaterialsReadOnly);
    s.Bind("Gryph.APISetObjectsMaterial", "history, objects, material, back = false", APISetObjectsMaterial);
    s.Bind("Gryph.APIGetObjectMaterialReadOnly", "history, object", APIGetObjectMaterialReadOnly);
    s.Bind("Gryph.APIGetFaceBacksideMaterialReadOnly", "history, face", APIGetFaceBacksideMaterialReadOnly);
    s.Bind("Gryph.APIGetTextureDataReadOnly", "history, texture", APIGetTextureDataReadOnly);
}

void BindImages(ScriptInstance& s) {
    s.Bind("Gryph.APICreateImage", "history, data, texture", APICreateImage);
    // The kernel function takes a pointer that may be null, which has no counterpart in a call
    // object. The optional stands in for it: a script that leaves the texture out, or gives null,
    // makes it nullptr. Otherwise the pointer is to the call's own copy, which lives only until
    // the call ends.
    s.Bind("Gryph.APISetImageData", "history, image, data, texture",
           [](HistoryID history, ObjectID image, const ImageData& data, const std::optional<TextureData>& texture) {
               return APISetImageData(history, image, data, texture ? &*texture : nullptr);
           });
    s.Bind("Gryph.APIGetImageDataReadOnly", "history, image", [](HistoryID history, ObjectID image, ImageData& data) {
        return APIGetImageDataReadOnly(history, image, data);
    });
}

void BindLayers(ScriptInstance& s) {
    s.Bind("Gryph.APICreateLayer", "history, data", APICreateLayer);
    s.Bind("Gryph.APISetLayerData", "history, layer, data", APISetLayerData);
    s.Bind("Gryph.APIGetLayerDataReadOnly", "history, layer", APIGetLayerDataReadOnly);
    s.Bind("Gryph.APISetObjectsLayer", "history, objects, layer", APISetObjectsLayer);
    s.Bind("Gryph.APIGetObjectLayerReadOnly", "history, object", APIGetObjectLayerReadOnly);
}

void BindLevels(ScriptInstance& s) {
    s.Bind("Gryph.APICreateLevel", "history, data", APICreateLevel);
    s.Bind("Gryph.APISetLevelData", "history, level, data", APISetLevelData);
    s.Bind("Gryph.APIGetLevelDataReadOnly", "history, level", APIGetLevelDataReadOnly);
    // Goes the other way round from APISetObjectsLayer: one object with its levels, not several
    // objects with one layer.
    s.Bind("Gryph.APISetObjectLevels", "history, object, levels", APISetObjectLevels);
    s.Bind("Gryph.APIGetObjectLevelsReadOnly", "history, object", APIGetObjectLevelsReadOnly);
}

// Line and point meshes can be created and read here, but the one setter bound is APISetMeshData.
void BindMeshes(ScriptInstance& s) {
    s.Bind("Gryph.APICreateMesh", "history, data", APICreateMesh);
    s.Bind("Gryph.APICreateLineMesh", "history, data", APICreateLineMesh);
    s.Bind("Gryph.APICreatePointMesh", "history, data", APICreatePointMesh);
    s.Bind("Gryph.APISetMeshData", "history, mesh, data", APISetMeshData);
    s.Bind("Gryph.APIGetMeshDataReadOnly", "history, mesh", APIGetMeshDataReadOnly);
    s.Bind("Gryph.APIGetLineMeshDataReadOnly", "history, mesh", APIGetLineMeshDataReadOnly);
    s.Bind("Gryph.APIGetPointMeshDataReadOnly", "history, mesh", APIGetPointMeshDataReadOnly);
}

} // namespace

// The helpers bind different names and share nothing but the instance, so their order does not
// matter. A new helper has to be called here, or its functions stay unknown to scripts.
void RegisterContentMethods(ScriptInstance& s) {
    BindAttributes(s);
    BindMaterials(s);
    BindImages(s);
    BindLayers(s);
    BindLevels(s);
    BindMeshes(s);
}

} // namespace Gryph::Scripting
