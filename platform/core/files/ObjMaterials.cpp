/*
 * Parses the material libraries that an OBJ file names and hands their materials to the model on
 * demand. AddLibraries collects the entries by name; Use adds an entry to the model at the first
 * request and answers the stored id from then on. A name is found only if its library was added
 * before the call.
 */
#include "core/files/ObjMaterials.h"

#include "core/system/FileSystem.h"

#include <QDir>
#include <QFileInfo>
#include <tiny_obj_loader.h>

namespace Velmo::Files {
namespace {

/// Files from other systems have backslashes, and folders that don't exist here: those are sought beside the model.
std::string Locate(const std::string& folder, const std::string& name) {
    const QDir directory(QString::fromStdString(folder));
    const QFileInfo file(directory, QString::fromStdString(name).replace('\\', '/'));
    return (file.isFile() ? file.filePath() : directory.filePath(file.fileName())).toStdString();
}

std::uint8_t ToChannel(double fraction) {
    // A fraction of 0.5 gives 127.5 and rounds to 128. Negative values and NaN fail the comparison
    // and become 0.
    return fraction > 0 ? static_cast<std::uint8_t>(std::lround(std::min(fraction, 1.0) * 255)) : 0;
}

} // namespace

void ObjMaterials::AddLibraries(const std::string& names) {
    // One name with blanks, or several.
    if (AddLibrary(names))
        return;
    std::istringstream words(names);
    for (std::string name; words >> name;)
        AddLibrary(name);
}

bool ObjMaterials::AddLibrary(const std::string& name) {
    const std::string path = Locate(folder, name);
    if (!FileSystem::FileExists(path))
        return false;
    // Entered before parsing, so a library named twice is read once and still counts as found.
    if (!libraries.insert(path).second)
        return true;

    std::ifstream file = FileSystem::IfstreamUTF8(path);
    std::map<std::string, int> indices;
    std::vector<tinyobj::material_t> materials;
    std::string warnings;
    std::string errors;
    tinyobj::LoadMtl(&indices, &materials, &file, &warnings, &errors);
    for (const tinyobj::material_t& material : materials) {
        const auto& rgb = material.diffuse;
        // The first material of a name wins. The key keeps the bytes of the file, by which Use
        // searches, while the trip through QString replaces invalid UTF-8 in the displayed name.
        // Textures are sought from the library's folder, which need not be the model's.
        entries.try_emplace(material.name, Entry{{.name = QString::fromStdString(material.name).toStdString(),
                                                  .color = {ToChannel(rgb[0]), ToChannel(rgb[1]), ToChannel(rgb[2]),
                                                            ToChannel(material.dissolve)}},
                                                 Locate(FileSystem::GetParentFolder(path), material.diffuse_texname)});
    }
    return true;
}

Gryph::ObjectID ObjMaterials::Use(const std::string& name) {
    const auto found = entries.find(name);
    if (name.empty() || found == entries.end())
        return Gryph::INVALID_ID;
    Entry& entry = found->second;
    if (entry.id == Gryph::INVALID_ID)
        entry.id = model.AddMaterial(entry.data, entry.texturePath);
    return entry.id;
}

} // namespace Velmo::Files
