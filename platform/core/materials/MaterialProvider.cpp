/*
 * Serves the materials in the kernel's root history, reading them from the model at each call and
 * changing them inside undo steps. Messages to listeners do not come from the editing calls: after
 * a model change, the current list and looks are compared with the remembered ones, and only
 * differences are announced. That comparison needs a baseline, which the area's reset hook takes
 * without sending anything. Preview pictures are cached separately, each beside the look it was
 * drawn from.
 */
#include "core/materials/MaterialProvider.h"

#include "core/app/Area.h"
#include "core/undo/UndoStep.h"
#include "gryph/Materials.h"
#include "gryph/Objects.h"
#include "gryph/model/Model.h"
#include "lingvel/I18N.h"

#include <QString>

#include <algorithm>
#include <map>

namespace Velmo {

VELMO_DEFINE_MESSAGE(kMaterialManagerChanged);
VELMO_DEFINE_MESSAGE(kMaterialDataChanged);

namespace MaterialProvider {
namespace {

using Gryph::Require;
using UndoManagement::InUndoStep;

constexpr Gryph::HistoryID kRoot = Gryph::Model::kRootHistory;

/// A material as listeners last heard of it.
struct Announced {
    Gryph::MaterialData data;
    std::vector<Gryph::TextureData> textures;
};

// The list as last announced, in order and with names; together with the looks below it is the
// baseline that the next model change is compared with.
std::vector<std::pair<MaterialID, std::string>> announcedRows;
std::map<MaterialID, Announced> announcedLooks;

// A cached picture and the look it shows. The look is compared on each request, so no change has
// to remove the entry.
struct Preview {
    Announced source;
    std::vector<char> png;
};
std::map<MaterialID, Preview> previews;

Gryph::History& Root() {
    return Gryph::CurrentModel().Root();
}

std::vector<Gryph::TextureData> TexturesOf(MaterialID material) {
    std::vector<Gryph::TextureData> textures;
    Gryph::ReadOrDefault(Gryph::APIGetMaterialTexturesReadOnly(kRoot, material, textures));
    return textures;
}

// Names sit at their places in the list, so comparing two results shows an added, deleted, renamed
// or moved material alike.
std::vector<std::pair<MaterialID, std::string>> Rows() {
    std::vector<std::pair<MaterialID, std::string>> rows;
    for (const MaterialID material : GetMaterials(kSketchLibrary))
        rows.emplace_back(material, Root().DataOf<Gryph::MaterialData>(material).name);
    return rows;
}

/// The look without the place in the list, which only the list shows.
Announced LookOf(MaterialID material) {
    Announced look{Root().DataOf<Gryph::MaterialData>(material), TexturesOf(material)};
    // Zeroed in every look, so moving a material neither announces a changed look nor makes its
    // cached picture outdated.
    look.data.order = 0;
    return look;
}

bool SameLook(const Announced& a, const Announced& b) {
    return a.data == b.data && a.textures == b.textures;
}

// Takes the current state as the new baseline and announces nothing.
void Remember() {
    announcedRows = Rows();
    announcedLooks.clear();
    for (const auto& [material, name] : announcedRows)
        announcedLooks[material] = LookOf(material);
}

/// The messages follow from the model itself, so undo, opening and collaborators send them too.
void AnnounceChanges(const Gryph::ModelChangeData& change) {
    // Materials live in the root history only, so changes in other histories cannot concern them.
    if (change.history != kRoot || !change.HasDeltas())
        return;
    const auto rows = Rows();
    std::vector<MaterialID> changedLooks;
    for (const auto& [material, name] : rows) {
        Announced look = LookOf(material);
        const auto known = announcedLooks.find(material);
        // A material with no known look is new; the list message covers it, and no look message is
        // sent.
        if (known != announcedLooks.end() && !SameLook(known->second, look))
            changedLooks.push_back(material);
        announcedLooks[material] = std::move(look);
    }
    // Drops deleted materials, so the baseline holds only what the model has.
    std::erase_if(announcedLooks, [&](const auto& entry) { return !IsValidMaterial(kSketchLibrary, entry.first); });
    const bool listChanged = rows != announcedRows;
    // Both baselines are up to date before the first message goes out, so a listener that changes
    // the model is compared with the current state and nothing is announced twice.
    announcedRows = rows;
    if (listChanged)
        kMaterialManagerChanged.Broadcast();
    for (const MaterialID material : changedLooks)
        kMaterialDataChanged.Broadcast(material);
}

std::string Trimmed(const std::string& name) {
    return QString::fromStdString(name).trimmed().toStdString();
}

// Compares names exactly, so case and blanks count. Gives the first match in the kernel's order,
// or kNoMaterial.
MaterialID FindByName(const std::string& name) {
    for (const MaterialID material : Root().AllOfType(Gryph::nObjectType::Material))
        if (Root().DataOf<Gryph::MaterialData>(material).name == name)
            return material;
    return kNoMaterial;
}

} // namespace

std::vector<MaterialID> GetMaterials(LibraryType library) {
    if (library != kSketchLibrary)
        return {};
    std::vector<MaterialID> materials = Root().AllOfType(Gryph::nObjectType::Material);
    // The sort is stable: materials with equal order numbers stay in the sequence the kernel gives
    // them.
    std::ranges::stable_sort(materials, {},
                             [](MaterialID material) { return Root().DataOf<Gryph::MaterialData>(material).order; });
    return materials;
}

bool IsValidMaterial(LibraryType library, MaterialID material) {
    return library == kSketchLibrary && Root().TypeOf(material) == Gryph::nObjectType::Material;
}

bool GetMaterialName(LibraryType library, MaterialID material, std::string& name) {
    if (!IsValidMaterial(library, material))
        return false;
    name = Root().DataOf<Gryph::MaterialData>(material).name;
    return true;
}

std::string GetMaterialName(LibraryType library, MaterialID material) {
    std::string name;
    GetMaterialName(library, material, name);
    return name;
}

bool GetMaterialData(LibraryType library, MaterialID material, Materials::MaterialData& data) {
    if (!IsValidMaterial(library, material))
        return false;
    data = Materials::FromKernel(Root().DataOf<Gryph::MaterialData>(material), TexturesOf(material));
    return true;
}

bool SetMaterialData(LibraryType library, MaterialID material, const Materials::MaterialData& data) {
    if (!IsValidMaterial(library, material))
        return false;
    auto [record, textures] = Materials::ToKernel(data, TexturesOf(material));
    const Gryph::MaterialData& stored = Root().DataOf<Gryph::MaterialData>(material);
    // Editing never moves a material: its place comes from the stored record, whatever the
    // conversion produced.
    record.order = stored.order;
    // An unusable name does not stop the edit; the reason is dropped and the other changes still
    // go in.
    if (std::string refusal; !IsValidMaterialName(library, material, record.name, refusal))
        record.name = stored.name;
    // Equal data is a success that leaves no empty step in the undo list.
    if (record == stored && textures == TexturesOf(material))
        return true;
    return InUndoStep(Tr("Edit Material"),
                      [&] { Require(Gryph::APISetMaterialData(kRoot, material, record, textures)); });
}

MaterialID CreateMaterial(LibraryType library, const Materials::MaterialData& data) {
    if (library != kSketchLibrary)
        return kNoMaterial;
    auto [record, textures] = Materials::ToKernel(data);
    // There is no id yet, so any material that holds the name counts as another one.
    if (std::string refusal; !IsValidMaterialName(library, kNoMaterial, record.name, refusal))
        record.name = GetNewMaterialName(library, Trimmed(record.name));
    // The list is sorted, so its last entry has the highest order number: with 0, 1 and 5 the new
    // material gets 6.
    if (const std::vector<MaterialID> materials = GetMaterials(library); !materials.empty())
        record.order = Root().DataOf<Gryph::MaterialData>(materials.back()).order + 1;
    MaterialID material = kNoMaterial;
    const bool made = InUndoStep(Tr("Create Material"),
                                 [&] { Require(Gryph::APICreateMaterial(kRoot, record, textures, material)); });
    return made ? material : kNoMaterial;
}

void DeleteMaterials(LibraryType library, const std::vector<MaterialID>& materials) {
    Gryph::ObjectIDs doomed;
    // Invalid ids and repeats are left out, so the kernel gets each material once and the step's
    // title goes by the real count.
    for (const MaterialID material : materials)
        if (IsValidMaterial(library, material) && std::ranges::count(doomed, material) == 0)
            doomed.push_back(material);
    if (doomed.empty())
        return;
    InUndoStep(doomed.size() == 1 ? Tr("Delete Material") : Tr("Delete Materials"),
               [&] { Require(Gryph::APIDeleteObjects(kRoot, doomed)); });
}

std::string GetNewMaterialName(LibraryType /*library*/, const std::string& base) {
    const std::string stem = Trimmed(base);
    if (stem.empty()) {
        // Starts one past the number of materials and counts up while names are taken: with three
        // materials the first try is "Material 4", then "Material 5".
        for (std::size_t number = Root().AllOfType(Gryph::nObjectType::Material).size() + 1;; ++number)
            if (std::string name = QTr("Material %1").arg(number).toStdString(); FindByName(name) == kNoMaterial)
                return name;
    }
    if (FindByName(stem) == kNoMaterial)
        return stem;
    // The number is put after the whole stem, even one that ends in a number: if "Oak" is taken
    // the result is "Oak 2", and if "Oak 2" is the taken base it is "Oak 2 2".
    for (int number = 2;; ++number)
        if (std::string name = stem + " " + std::to_string(number); FindByName(name) == kNoMaterial)
            return name;
}

// A material may keep its own name, since only a different owner is refused. The message is
// written only on refusal.
bool IsValidMaterialName(LibraryType /*library*/, MaterialID material, const std::string& name, std::string& message) {
    const MaterialID owner = FindByName(name);
    if (Trimmed(name).empty())
        message = Tr("A material name cannot be empty.");
    else if (owner != kNoMaterial && owner != material)
        message = Tr("Another material already has that name.");
    else
        return true;
    return false;
}

bool GetMaterialPreviewImage(LibraryType library, MaterialID material, std::vector<char>& bytes) {
    if (!IsValidMaterial(library, material))
        return false;
    Announced look = LookOf(material);
    auto cached = previews.find(material);
    // Draws only when there is no picture yet or the look differs from the one it was drawn from;
    // otherwise the stored bytes are returned.
    if (cached == previews.end() || !SameLook(cached->second.source, look)) {
        Materials::MaterialData data;
        GetMaterialData(library, material, data);
        Preview preview{std::move(look), {}};
        // A failed drawing is not cached, so the next request tries again.
        if (!data.GetPreviewImage(preview.png))
            return false;
        cached = previews.insert_or_assign(material, std::move(preview)).first;
    }
    bytes = cached->second.png;
    return true;
}

// Ties the module to the program's life cycle: closing empties the picture cache, reset takes the
// baseline, loaded tells listeners to read the list, and modelChanged looks for differences.
Area GetArea() {
    return {.name = "materials",
            .closing = [] { previews.clear(); },
            .reset = Remember,
            .loaded = [] { kMaterialManagerChanged.Broadcast(); },
            .modelChanged = AnnounceChanges};
}

} // namespace MaterialProvider
} // namespace Velmo
