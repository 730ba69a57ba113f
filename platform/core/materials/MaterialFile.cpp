/*
 * Reads materials from three kinds of file: a ZIP archive with a JSON description, a plain
 * picture, and a whole sketch. The suffix alone decides the kind, and ReadMaterialFile passes the
 * path on to the matching reader. Archives and pictures yield one material each, while a sketch is
 * loaded as a temporary model whose material objects are converted one by one. Problems are thrown
 * as errors with a text for the user, so no half-read material is returned.
 */
#include "core/materials/MaterialFile.h"

#include "core/files/ZipArchive.h"
#include "core/system/BoundedJson.h"
#include "gryph/Materials.h"
#include "gryph/model/Model.h"
#include "gryph/model/Transaction.h"
#include "gryph/storage/Serialization.h"
#include "lingvel/I18N.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>

#include <algorithm>

namespace Velmo::Materials {
namespace {

// Without dots and in lower case, to match what Suffix returns.
constexpr const char* kImageSuffixes[] = {"png", "jpg", "jpeg", "bmp"};
/// Larger pictures are refused rather than read whole.
constexpr qint64 kLargestImageFile = 64 << 20;

// Takes what follows the last dot, in lower case: "Brick.VMAT" gives "vmat".
std::string Suffix(const std::string& path) {
    return QFileInfo(QString::fromStdString(path)).suffix().toLower().toStdString();
}

// Throws when the name is not a text or the archive has no such entry, so a material does not load
// with an image silently missing.
std::vector<char> ImageEntry(const Files::ZipReader& archive, const json& name, const std::string& path) {
    if (!name.is_string())
        throw Gryph::Error(QTr("The material file %1 names an image wrongly.").arg(path.c_str()).toStdString());
    const auto bytes = archive.Read(name.get<std::string>());
    if (!bytes)
        throw Gryph::Error(QTr("The material file %1 lacks its image %2.")
                               .arg(path.c_str(), name.get<std::string>().c_str())
                               .toStdString());
    return {bytes->begin(), bytes->end()};
}

MaterialData ReadArchive(const std::string& path) {
    const Files::ZipReader archive(path);
    const auto text = archive.Read("material.json");
    // A missing entry becomes a null value, which fails the test for an object just as a wrong
    // kind of JSON does.
    const json description = text ? ParseBoundedJson(*text) : json();
    if (!description.is_object())
        throw Gryph::Error(QTr("The material file %1 is damaged.").arg(path.c_str()).toStdString());
    MaterialData data;
    // The JSON calls throw on a wrong type or a missing element, and such a failure ends in the
    // same "damaged" error as a bad scale. The scale tests are written as "not greater than zero"
    // so that they also refuse NaN.
    if (!Gryph::Attempt([&] {
            data.name =
                description.value("name", QFileInfo(QString::fromStdString(path)).completeBaseName().toStdString());
            if (description.contains("color"))
                data.color = description.at("color").get<Gryph::Color>();
            if (description.contains("scale")) {
                const json& scale = description.at("scale");
                data.scale = {scale.at(0).get<double>(), scale.at(1).get<double>()};
            }
            // Kept in a variable because items() refers to the object that it walks over, which
            // must outlive the loop.
            const json parameters = description.value("parameters", json::object());
            for (const auto& [key, value] : parameters.items())
                data.parameters.emplace_back(key, value.get<std::string>());
            data.textureUsesAlpha = description.value("textureUsesAlpha", true);
        }) ||
        !(data.scale.x > 0) || !(data.scale.y > 0))
        throw Gryph::Error(QTr("The material file %1 is damaged.").arg(path.c_str()).toStdString());
    // Images are read after the guarded part, so that the more exact messages of ImageEntry reach
    // the user.
    if (description.contains("texture"))
        data.texture = ImageEntry(archive, description.at("texture"), path);
    if (const json maps = description.value("maps", json::object()); maps.is_object())
        for (const auto& [role, name] : maps.items())
            data.maps.emplace_back(role, ImageEntry(archive, name, path));
    return data;
}

// The size is tested before anything is read, against 64 × 1,048,576 bytes. The bytes are kept as
// they came, not encoded again.
MaterialData ReadImage(const std::string& path) {
    QFile file(QString::fromStdString(path));
    if (file.size() > kLargestImageFile || !file.open(QIODevice::ReadOnly))
        throw Gryph::Error(QTr("The picture %1 cannot be read.").arg(path.c_str()).toStdString());
    const QByteArray bytes = file.readAll();
    QImageReader reader(&file);
    // Reading everything left the file at its end; the reader has to look at the start to
    // recognise the format.
    file.seek(0);
    if (!reader.canRead())
        throw Gryph::Error(QTr("The picture %1 cannot be read.").arg(path.c_str()).toStdString());
    MaterialData data;
    data.name = QFileInfo(file).completeBaseName().toStdString();
    data.texture.assign(bytes.begin(), bytes.end());
    return data;
}

} // namespace

bool IsMaterialImage(const std::string& path) {
    return std::ranges::count(kImageSuffixes, Suffix(path)) > 0;
}

bool IsMaterialFile(const std::string& path) {
    return Suffix(path) == kMaterialFileExtension;
}

bool IsSketchFile(const std::string& path) {
    return Suffix(path) == "vmd";
}

// Whatever lacks the material suffix is tried as a picture and refused there if Qt does not know
// its format. Sketches belong to ReadSketchMaterials.
MaterialData ReadMaterialFile(const std::string& path) {
    return IsMaterialFile(path) ? ReadArchive(path) : ReadImage(path);
}

std::vector<MaterialData> ReadSketchMaterials(const std::string& path) {
    const Files::ZipReader archive(path);
    const auto tables = archive.Read("model.gryph");
    if (!tables)
        throw Gryph::Error(QTr("The file %1 is damaged.").arg(path.c_str()).toStdString());
    std::unique_ptr<Gryph::Model> model;
    Gryph::Require(Gryph::ReadModel(*tables, model));
    Gryph::ObjectIDs ids = model->Root().AllOfType(Gryph::nObjectType::Material);
    // Sorted by the order stored with each material. The sort is stable, so materials with equal
    // numbers keep the sequence in which the model lists them.
    std::ranges::stable_sort(ids, {},
                             [&](Gryph::ObjectID id) { return model->Root().DataOf<Gryph::MaterialData>(id).order; });
    std::vector<MaterialData> materials;
    for (const Gryph::ObjectID id : ids) {
        std::vector<Gryph::TextureData> textures;
        // The textures of a material are its child objects.
        for (const Gryph::ObjectID texture : model->Root().Get(id).Children())
            textures.push_back(model->Root().DataOf<Gryph::TextureData>(texture));
        materials.push_back(FromKernel(model->Root().DataOf<Gryph::MaterialData>(id), textures));
    }
    return materials;
}

} // namespace Velmo::Materials
