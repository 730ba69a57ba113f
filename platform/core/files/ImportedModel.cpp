/*
 * Builds a reader's model inside one transaction, which Finish commits. Names, textures, materials
 * and layers are attached as records below the object they describe. Materials and layers come
 * first, since meshes and bodies refer to them by id, and Finish comes last, as it moves the
 * content out.
 */
#include "core/files/ImportedModel.h"

#include "core/system/FileSystem.h"
#include "gryph/Validity.h"
#include "lingvel/I18N.h"

#include <QImageReader>

namespace Velmo::Files {

using namespace Gryph;

ObjectID ImportedModel::AddMaterial(MaterialData material, const std::string& texturePath) {
    const ObjectID id = Root().Add(MakeRecord(std::move(material)));
    // The material is already added, so an unusable picture costs only the texture.
    if (!FileSystem::FileExists(texturePath) || QImageReader::imageFormat(texturePath.c_str()).isEmpty())
        return id;
    if (const auto bytes = FileSystem::ReadFile(texturePath))
        Root().Add(
            MakeRecord(TextureData{std::vector(bytes->begin(), bytes->end()), FileSystem::GetFileName(texturePath)}),
            id);
    return id;
}

ObjectID ImportedModel::AddMesh(History& history, Record mesh, const std::string& name, ObjectID material) {
    // Throws before anything is added, so a bad mesh leaves no half-finished entry.
    CheckData(mesh);
    const ObjectID id = history.Add(std::move(mesh));
    if (!name.empty())
        history.Add(MakeRecord(PropertiesData{QString::fromStdString(name).toStdString()}), id);
    if (material != INVALID_ID)
        history.Add(MakeRecord(MaterialAttributeData{material}), id);
    return id;
}

void ImportedModel::AddBodies(std::span<const BodyShape> bodies) {
    ReplaceBodies(Root(), {}, bodies);
}

void ImportedModel::AddBody(const BodyShape& body, const std::string& name, ObjectID layer) {
    // With nothing to replace, this only adds. Each resulting id gets the name and layer.
    for (const ObjectID id : ReplaceBodies(Root(), {}, {&body, 1})) {
        if (!name.empty())
            Root().Add(MakeRecord(PropertiesData{name}), id);
        if (layer != INVALID_ID)
            Root().Add(MakeRecord(LayerAttributeData{layer}), id);
    }
}

ObjectID ImportedModel::AddLayer(LayerData layer) {
    return Root().Add(MakeRecord(std::move(layer)));
}

Document::Content ImportedModel::Finish() {
    if (Root().Elements().empty())
        throw Error(Tr("The file holds no geometry."));
    transaction.Commit();
    return std::move(content);
}

} // namespace Velmo::Files
