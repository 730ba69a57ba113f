/*
 * Manages materials, their textures and the paint that links them to objects. A material is a
 * record in the root with its textures as children. Paint is an attribute in the object's own
 * history that holds the material's id and a flag for the back side. Bodies are painted face by
 * face, so reading a body's material means comparing its faces. Because paint refers to the root
 * by id only, readers must allow for a material that is gone.
 */
#include "gryph/Materials.h"

#include "gryph/journal/JournalCall.h"
#include "gryph/model/Elements.h"
#include "gryph/model/Placements.h"
#include "gryph/model/RecordApi.h"
#include "gryph/topology/Topology.h"

#include <algorithm>

namespace Gryph {
namespace {

// Matches old and new textures by position, so a texture that stays in place keeps its id. Going
// from three to one overwrites the first and removes the other two; going from one to three
// overwrites the first and adds two. The child ids are copied up front because the loop changes
// the children.
void SetTextures(History& root, ObjectID material, const std::vector<TextureData>& textures) {
    const ObjectIDs old = root.Get(material).Children().toVector();
    for (std::size_t i = 0; i < std::max(old.size(), textures.size()); ++i)
        if (i >= textures.size())
            root.Remove(old[i]);
        else if (i >= old.size())
            root.Add(MakeRecord(textures[i]), material);
        else
            root.SetData(old[i], textures[i]);
}

// Front and back paint are separate attributes, told apart by the flag. Existing paint on the same
// side is overwritten instead of joined by a second one: painting 5 and then 8 leaves one
// attribute with 8. INVALID_ID then removes it, and does nothing where that side has no paint.
void Paint(History& history, ObjectID object, ObjectID material, bool back) {
    const auto paints = AttributesOf(history, object, nObjectType::MaterialAttribute);
    const auto old =
        std::ranges::find(paints, back, [](const Record* paint) { return paint->As<MaterialAttributeData>().back; });
    if (old != paints.end() && material == INVALID_ID)
        history.Remove((*old)->id);
    else if (old != paints.end())
        history.SetData((*old)->id, MaterialAttributeData{material, back});
    else if (material != INVALID_ID)
        history.Add(MakeRecord(MaterialAttributeData{material, back}), object);
}

ObjectID SharedMaterial(const History& history, ObjectID object, bool back) {
    const Record& record = history.Get(object);
    if (record.type != nObjectType::Body)
        return MaterialOf(history, record, back);
    // Unpainted faces count too, as INVALID_ID. Faces with 5 and 5 give 5, while 5 and none make
    // two entries and give INVALID_ID. A body without faces leaves the set empty, which also gives
    // INVALID_ID.
    std::set<ObjectID> materials;
    for (ObjectID face : Below(history, object, nObjectType::Face))
        materials.insert(MaterialOf(history, history.Get(face), back));
    return materials.size() == 1 ? *materials.begin() : INVALID_ID;
}

} // namespace

Result APICreateMaterial(HistoryID history, const MaterialData& data, const std::vector<TextureData>& textures,
                         ObjectID& material) {
    const JournalCall journal(JournalType::Gryph, "Gryph.APICreateMaterial", history, data, textures);
    return Edit(RootFor(history), [&](History& root) {
        // The material comes first, because its textures need its id as their parent. Both steps
        // share one edit.
        material = root.Add(MakeRecord(data));
        SetTextures(root, material, textures);
    });
}

Result APISetMaterialData(HistoryID history, ObjectID material, const MaterialData& data,
                          const std::vector<TextureData>& textures) {
    const JournalCall journal(JournalType::Gryph, "Gryph.APISetMaterialData", history, material, data, textures);
    return Edit(RootFor(history), [&](History& root) {
        root.SetData(material, data);
        SetTextures(root, material, textures);
    });
}

Result APIGetMaterialDataReadOnly(HistoryID history, ObjectID material, MaterialData& data, ObjectID* texture) {
    const JournalCall journal(JournalType::GryphReadOnly, "Gryph.APIGetMaterialDataReadOnly", history, material);
    return Query(RootFor(history), [&](const History& root) {
        data = root.DataOf<MaterialData>(material);
        const IdRange textures = root.Get(material).Children();
        // The colour texture is the first child with an empty role. Textures with a role are
        // passed over, so a material can have textures and still report none here.
        const auto color =
            std::ranges::find_if(textures, [&](ObjectID id) { return root.DataOf<TextureData>(id).role.empty(); });
        if (texture)
            *texture = color == textures.end() ? INVALID_ID : *color;
    });
}

Result APIGetMaterialTexturesReadOnly(HistoryID history, ObjectID material, std::vector<TextureData>& textures) {
    const JournalCall journal(JournalType::GryphReadOnly, "Gryph.APIGetMaterialTexturesReadOnly", history, material);
    return Query(RootFor(history), [&](const History& root) {
        // The lookup with the expected type comes before the output is cleared, so a lookup that
        // throws leaves the caller's vector as it was.
        const IdRange ids = root.Get(material, nObjectType::Material).Children();
        textures.clear();
        for (ObjectID id : ids)
            textures.push_back(root.DataOf<TextureData>(id));
    });
}

Result APIGetUsedMaterialsReadOnly(HistoryID history, ObjectIDs& materials) {
    const JournalCall journal(JournalType::GryphReadOnly, "Gryph.APIGetUsedMaterialsReadOnly", history);
    return Query(history, [&](const History& top) {
        std::set<ObjectID> used;
        // Covers the history and those reachable from it through groups. The set merges repeated
        // use and puts the ids in ascending order.
        for (const History* h : ReachableHistories(top))
            for (ObjectID paint : h->AllOfType(nObjectType::MaterialAttribute))
                used.insert(h->DataOf<MaterialAttributeData>(paint).material);
        // Paint can outlive its material, so ids that the root no longer knows as materials are
        // dropped.
        std::erase_if(used, [&](ObjectID id) { return !top.GetModel().Root().FindData<MaterialData>(id); });
        materials.assign(used.begin(), used.end());
    });
}

Result APISetObjectsMaterial(HistoryID history, const ObjectIDs& objects, ObjectID material, bool back) {
    const JournalCall journal(JournalType::Gryph, "Gryph.APISetObjectsMaterial", history, objects, material, back);
    return Edit(history, [&](History& h) {
        if (material != INVALID_ID)
            h.GetModel().Root().Get(material, nObjectType::Material);
        // Objects that cannot be painted are rejected before the loop, so none of the list is
        // painted if one of them is unsuitable.
        const SortedObjects sorted = SortObjects(h, objects);
        Require(sorted.others.empty(), "Only faces, bodies, meshes and groups can be painted.");
        for (const ObjectIDs& list : {sorted.elements, sorted.parts})
            for (ObjectID object : list) {
                const nObjectType type = h.TypeOf(object);
                // Instances and meshes carry the paint themselves. For anything else it goes to
                // the faces, and a body gets no attribute of its own, which is why SharedMaterial
                // has to look at its faces.
                const bool isPaintedWhole = type == nObjectType::Instance || IsMesh(type);
                for (ObjectID painted : isPaintedWhole ? ObjectIDs{object} : Below(h, object, nObjectType::Face))
                    Paint(h, painted, material, back);
            }
    });
}

Result APIGetObjectMaterialReadOnly(HistoryID history, ObjectID object, ObjectID& material) {
    const JournalCall journal(JournalType::GryphReadOnly, "Gryph.APIGetObjectMaterialReadOnly", history, object);
    return Query(history, [&](const History& h) { material = SharedMaterial(h, object, false); });
}

Result APIGetFaceBacksideMaterialReadOnly(HistoryID history, ObjectID face, ObjectID& material) {
    const JournalCall journal(JournalType::GryphReadOnly, "Gryph.APIGetFaceBacksideMaterialReadOnly", history, face);
    return Query(history, [&](const History& h) { material = SharedMaterial(h, face, true); });
}

Result APIGetTextureDataReadOnly(HistoryID history, ObjectID texture, TextureData& data) {
    const JournalCall journal(JournalType::GryphReadOnly, "Gryph.APIGetTextureDataReadOnly", history, texture);
    // A material's texture lives in the root, but an image's texture lives in the history of the
    // image. Ids come from one counter per model, so an id found in the root cannot also mean an
    // object of the given history, and trying the root first is unambiguous.
    return GetRecordData(CurrentModel().Root().Find(texture) ? RootFor(history) : history, texture, data);
}

} // namespace Gryph
