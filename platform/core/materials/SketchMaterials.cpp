/*
 * Paints objects with the sketch's materials, finds which objects wear which, reorders the
 * material list and shows unfinished edits in the view. Painting and the query for worn materials
 * both pass objects through Paintable, so that an edge or vertex can stand for its body. Changes
 * to the model run inside InUndoStep. Edits in progress go to the `live` map and the graphics
 * instead: UpdateMaterialFromParameters fills an entry and UpdateMaterialFromData drops it.
 * Materials are read from the root history, while the objects wearing them may belong to other
 * histories.
 */
#include "core/materials/SketchMaterials.h"

#include "core/graphics/Graphics.h"
#include "core/graphics/RenderMaterial.h"
#include "core/groupedit/GroupEdit.h"
#include "core/selection/Selection.h"
#include "core/undo/UndoStep.h"
#include "gryph/Attributes.h"
#include "gryph/Materials.h"
#include "gryph/Objects.h"
#include "gryph/model/Model.h"
#include "lingvel/I18N.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>

namespace Velmo {
namespace SketchMaterials {
namespace {

using Gryph::INVALID_ID;
using Gryph::nObjectType;
using Gryph::Require;
using UndoManagement::InUndoStep;

constexpr Gryph::HistoryID kRoot = Gryph::Model::kRootHistory;

/// The look shown for materials being edited, in the kernel's form.
struct Live {
    /// The material as the model had it when the edit began; a change of the model ends the edit.
    Gryph::MaterialData storedData;
    // Compared together with storedData, since a change of an image alone also makes the look out
    // of date.
    std::vector<Gryph::TextureData> storedTextures;
    Gryph::MaterialData data;
    std::vector<Gryph::TextureData> textures;
};
// One entry for each material with a live look, shared by the three functions at the end of
// SketchMaterials.
std::map<MaterialID, Live> live;

// The type starts as Unspecified, so an object whose type is not read counts as not paintable.
nObjectType TypeOf(const Gryph::ObjectHistoryID& object) {
    nObjectType type = nObjectType::Unspecified;
    Gryph::ReadOrDefault(Gryph::APIGetObjectTypeReadOnly(object.history, object.object, type));
    return type;
}

bool IsPaintable(nObjectType type) {
    return type == nObjectType::Face || type == nObjectType::Body || type == nObjectType::Instance ||
           type == nObjectType::Mesh;
}

/// The faces that a face, edge or vertex belongs to stand for its body.
Gryph::ObjectHistoryID Paintable(const Gryph::ObjectHistoryID& object) {
    const nObjectType type = TypeOf(object);
    if (IsPaintable(type))
        return object;
    if (type == nObjectType::Edge || type == nObjectType::Vertex) {
        Gryph::ObjectIDs owners;
        Gryph::ReadOrDefault(Gryph::APIGetTopLevelOwnersReadOnly(object.history, object.object, owners));
        // An edge or vertex with no owner, or with several, has no single body to stand for; the
        // invalid result below makes callers skip it.
        if (owners.size() == 1)
            return {object.history, owners.front()};
    }
    return {};
}

// Adds to the set without clearing it. A body is judged by its faces alone, while a face, mesh or
// instance is asked for its own material; the contents of an instance are not searched.
void CollectMaterials(const Gryph::ObjectHistoryID& object, std::set<MaterialID>& materials) {
    const nObjectType type = TypeOf(object);
    Gryph::ObjectIDs faces;
    if (type == nObjectType::Body)
        Gryph::ReadOrDefault(
            Gryph::APIGetObjectsByTypeReadOnly(object.history, object.object, nObjectType::Face, faces));
    else if (IsPaintable(type))
        faces = {object.object};
    for (const Gryph::ObjectID face : faces) {
        MaterialID material = INVALID_ID;
        Gryph::ReadOrDefault(Gryph::APIGetObjectMaterialReadOnly(object.history, face, material));
        if (material != INVALID_ID)
            materials.insert(material);
    }
}

void PutLive(MaterialID material, const Live& look) {
    Graphics::SetLiveMaterial(material, look.data, look.textures);
}

// Removing the role's old image first keeps one image per role. Empty bytes stop after the
// removal, which takes the image away.
void SetLiveImage(Live& look, const std::string& role, const std::vector<char>& bytes) {
    std::erase_if(look.textures, [&](const Gryph::TextureData& texture) { return texture.role == role; });
    if (!bytes.empty())
        look.textures.push_back({.bytes = bytes, .name = role, .role = role});
}

void SetLiveFraction(Live& look, const char* key, float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%f", static_cast<double>(std::clamp(value, 0.0f, 1.0f)));
    look.data.parameters[key] = text;
}

} // namespace

bool Paint(MaterialID material, const Gryph::GroupInstancePaths& objects, bool back, const Gryph::Transf3d& placement) {
    // Grouped by history because each kernel call below takes one history and a list of its
    // objects. An entry appears only along with a valid object, so an empty map means that nothing
    // can be painted.
    std::map<Gryph::HistoryID, Gryph::ObjectIDs> painted;
    for (const Gryph::GroupInstancePath& path : objects)
        if (const Gryph::ObjectHistoryID object = Paintable(path.GetFinalObjectHistoryID()); object.IsValid())
            if (std::ranges::count(painted[object.history], object.object) == 0)
                painted[object.history].push_back(object.object);
    // INVALID_ID is let through because it takes the paint off; another id must be a material of
    // the sketch.
    if (painted.empty() || (material != INVALID_ID && !MaterialProvider::IsValidMaterial(kSketchLibrary, material)))
        return false;
    return InUndoStep(Tr("Paint"), [&] {
        for (const auto& [history, list] : painted) {
            Require(Gryph::APISetObjectsMaterial(history, list, material, back));
            // An identity placement leaves the texture coordinates of the faces untouched instead
            // of resetting them.
            if (placement.isIdentity())
                continue;
            Gryph::ObjectIDs faces;
            for (const Gryph::ObjectID object : list)
                Require(Gryph::APIGetObjectsByTypeReadOnly(history, object, nObjectType::Face, faces));
            if (!faces.empty())
                Require(Gryph::APISetFaceUVDataAttributes(history, faces, placement, back));
        }
    });
}

bool IsMaterialUsed(MaterialID material) {
    Gryph::ObjectIDs used;
    Gryph::ReadOrDefault(Gryph::APIGetUsedMaterialsReadOnly(kRoot, used));
    // The binary search needs the kernel's list in ascending order, as does std::ranges::includes
    // in GetMaterialIDsFromObjects.
    return std::ranges::binary_search(used, material);
}

void GetMaterialIDsFromObjects(const Gryph::GroupInstancePaths& objects, std::set<MaterialID>& materials) {
    materials.clear();
    // The model lists the materials that anything wears: once the objects are seen to wear all of them, the rest of
    // the objects can add none, and a model that wears none needs no object read at all.
    Gryph::ObjectIDs used;
    Gryph::ReadOrDefault(Gryph::APIGetUsedMaterialsReadOnly(kRoot, used));
    if (used.empty())
        return;
    for (const Gryph::GroupInstancePath& path : objects) {
        const Gryph::ObjectHistoryID object = Paintable(path.GetFinalObjectHistoryID());
        if (!object.IsValid())
            continue;
        const std::size_t known = materials.size();
        CollectMaterials(object, materials);
        // The comparison with the whole list is made only after the set has grown, since an object
        // that adds nothing cannot complete it.
        if (materials.size() != known && std::ranges::includes(materials, used))
            return;
    }
}

bool AssignMaterialToObjects(MaterialID material, const Gryph::GroupInstancePaths& objects,
                             const Gryph::Transf3d& placement) {
    return Paint(material, objects, false, placement);
}

// Looks only at the elements of the history being edited, and puts the editing context in front of
// each path. A painted body is reported by its matching faces, never as a body; an instance counts
// by its own material, not by what lies inside it.
Gryph::GroupInstancePaths GetAllObjectsUsingMaterials(const std::vector<MaterialID>& materials) {
    const Gryph::HistoryID history = GroupEdit::GetEditingHistoryID();
    const Gryph::GroupInstancePath context = GroupEdit::GetInContextEditingPath();
    const auto wears = [&](Gryph::ObjectID object) {
        MaterialID material = INVALID_ID;
        Gryph::ReadOrDefault(Gryph::APIGetObjectMaterialReadOnly(history, object, material));
        return material != INVALID_ID && std::ranges::count(materials, material) > 0;
    };
    Gryph::GroupInstancePaths found;
    Gryph::ObjectIDs elements;
    Gryph::ReadOrDefault(Gryph::APIGetAllElementsReadOnly(history, elements));
    for (const Gryph::ObjectID element : elements) {
        const nObjectType type = TypeOf({history, element});
        if (type == nObjectType::Body) {
            Gryph::ObjectIDs faces;
            Gryph::ReadOrDefault(Gryph::APIGetObjectsByTypeReadOnly(history, element, nObjectType::Face, faces));
            for (const Gryph::ObjectID face : faces)
                if (wears(face))
                    found.push_back(context.Child({history, face}));
        } else if (IsPaintable(type) && wears(element)) {
            found.push_back(context.Child({history, element}));
        }
    }
    return found;
}

// The index is the position after the move. With [a, b, c], moving a to 2 first leaves [b, c] and
// then gives [b, c, a]. The erasure shortens the list by one, so the largest index allowed is then
// its end, still a valid place to insert.
bool ChangeMaterialOrder(MaterialID material, std::uint64_t index) {
    std::vector<MaterialID> materials = MaterialProvider::GetMaterials(kSketchLibrary);
    if (!MaterialProvider::IsValidMaterial(kSketchLibrary, material) || index >= materials.size())
        return false;
    // A material already in place counts as success and makes no undo step.
    if (materials[index] == material)
        return true;
    std::erase(materials, material);
    materials.insert(materials.begin() + static_cast<std::ptrdiff_t>(index), material);
    Gryph::History& root = Gryph::CurrentModel().Root();
    return InUndoStep(Tr("Reorder Materials"), [&] {
        // Each material is numbered afresh from 0, so the stored orders match the list whatever
        // they were before.
        double order = 0;
        for (const MaterialID each : materials) {
            Gryph::MaterialData data = root.DataOf<Gryph::MaterialData>(each);
            std::vector<Gryph::TextureData> textures;
            // The setter takes textures along with the data, so the present ones are read first
            // and handed back unchanged.
            Require(Gryph::APIGetMaterialTexturesReadOnly(kRoot, each, textures));
            data.order = order++;
            Require(Gryph::APISetMaterialData(kRoot, each, data, textures));
        }
    });
}

std::size_t HashValueForMaterialData(const Materials::MaterialData& data) {
    std::size_t hash = 0;
    // Each step depends on the hash so far, so the same values mixed in another sequence generally
    // give another result. Reordering the calls below changes the hashes.
    const auto mix = [&](std::size_t value) { hash ^= value + 0x9e3779b97f4a7c15 + (hash << 6) + (hash >> 2); };
    const auto mixText = [&](std::string_view text) { mix(std::hash<std::string_view>{}(text)); };
    const auto mixBytes = [&](const std::vector<char>& bytes) { mixText({bytes.data(), bytes.size()}); };
    // Packs the colour into one number, a byte for each channel: {180, 90, 60, 255} gives
    // 0xB45A3CFF.
    mix((std::size_t{data.color.r} << 24) | (std::size_t{data.color.g} << 16) | (std::size_t{data.color.b} << 8) |
        data.color.a);
    mixBytes(data.texture);
    mix(std::hash<double>{}(data.scale.x));
    mix(std::hash<double>{}(data.scale.y));
    mix(data.textureUsesAlpha);
    // The order of the parameters does not count either: the model keeps them by key.
    Materials::Parameters parameters = data.parameters;
    // Sorted in a copy, as the caller's data is const. The stable sort keeps entries with equal
    // keys in their given order.
    std::ranges::stable_sort(parameters, {}, &Materials::Parameters::value_type::first);
    for (const auto& [key, value] : parameters) {
        mixText(key);
        // The fractions count by their value, so that "0.29" and "0.290000" are alike.
        double fraction = 0;
        const bool isFraction = key == Graphics::kGlossKey || key == Graphics::kDirectReflectionKey ||
                                key == Graphics::kObliqueReflectionKey;
        // Rounded to millionths, the precision that SetLiveFraction writes: both spellings of 0.29
        // give 290000. A fraction that does not parse is hashed as text instead.
        if (isFraction && std::from_chars(value.data(), value.data() + value.size(), fraction).ec == std::errc())
            mix(std::hash<long long>{}(std::llround(fraction * 1e6)));
        else
            mixText(value);
    }
    for (const auto& [key, bytes] : data.maps) {
        mixText(key);
        mixBytes(bytes);
    }
    return hash;
}

// Sets only the colour, made opaque, and the name; the other fields stay as the caller passed
// them.
void GetDefaultMaterialData(Materials::MaterialData& data, bool back) {
    data.color = back ? Graphics::GetFaceBackDefault() : Graphics::GetFaceFrontDefault();
    data.color.a = 255;
    data.name = Tr("[Default]");
}

MaterialID GetSketchMaterialFromGryphMaterial(Gryph::HistoryID /*history*/, Gryph::ObjectID material) {
    // Materials live in the root and serve every history, so the ids are the same.
    return MaterialProvider::IsValidMaterial(kSketchLibrary, material) ? material : kNoMaterial;
}

// Edits accumulate: each call changes only the values given, on top of the look left by earlier
// calls. The first call for a material, or the first after the model's copy has changed, starts
// again from the model.
void UpdateMaterialFromParameters(MaterialID material, const Gryph::Color* color, const float* gloss,
                                  const float* directReflection, const float* obliqueReflection,
                                  const std::vector<char>* texture, const std::vector<char>* bump,
                                  const std::vector<char>* cutout, const float* horizontalScale,
                                  const float* verticalScale) {
    if (!MaterialProvider::IsValidMaterial(kSketchLibrary, material))
        return;
    // A snapshot of the model's present state, taken on each call to tell whether the entry in
    // `live` still rests on it.
    Live stored{Gryph::CurrentModel().Root().DataOf<Gryph::MaterialData>(material), {}, {}, {}};
    Gryph::ReadOrDefault(Gryph::APIGetMaterialTexturesReadOnly(kRoot, material, stored.storedTextures));
    auto entry = live.find(material);
    if (entry == live.end() || entry->second.storedData != stored.storedData ||
        entry->second.storedTextures != stored.storedTextures) {
        stored.data = stored.storedData;
        stored.textures = stored.storedTextures;
        // Replaces an outdated entry as well as adding a missing one, so edits made on the old
        // state are dropped.
        entry = live.insert_or_assign(material, std::move(stored)).first;
    }
    Live& look = entry->second;
    if (color)
        look.data.color = *color;
    if (gloss)
        SetLiveFraction(look, Graphics::kGlossKey, *gloss);
    if (directReflection)
        SetLiveFraction(look, Graphics::kDirectReflectionKey, *directReflection);
    if (obliqueReflection)
        SetLiveFraction(look, Graphics::kObliqueReflectionKey, *obliqueReflection);
    // The empty role is that of the material's main texture; bump and cutout images have named
    // roles.
    if (texture)
        SetLiveImage(look, "", *texture);
    if (bump)
        SetLiveImage(look, Graphics::kBumpRole, *bump);
    if (cutout)
        SetLiveImage(look, Graphics::kCutoutRole, *cutout);
    // A scale of zero or less is ignored and the former one stays.
    if (horizontalScale && *horizontalScale > 0)
        look.data.scale.x = *horizontalScale;
    if (verticalScale && *verticalScale > 0)
        look.data.scale.y = *verticalScale;
    PutLive(material, look);
}

// The erasure comes first in the condition, so the entry goes even if the sketch no longer has the
// material. The graphics are told only if there was a look to drop and the material still exists.
void UpdateMaterialFromData(MaterialID material) {
    if (live.erase(material) > 0 && MaterialProvider::IsValidMaterial(kSketchLibrary, material))
        Graphics::ClearLiveMaterial(material);
}

bool IsMaterialLive(MaterialID material) {
    return live.contains(material);
}

} // namespace SketchMaterials

// Only the object id is used: materials sit in the root, so the history given with it does not
// matter.
bool ApplyMaterialToSelection(const Gryph::ObjectHistoryID& material, bool back) {
    return SketchMaterials::Paint(material.object, Selection::GetSelections(), back, Gryph::Transf3d::kIdentity);
}

} // namespace Velmo
