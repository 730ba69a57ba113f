#include "core/files/Vmd.h"

#include "core/app/CoreAreas.h"
#include "core/app/Version.h"
#include "core/document/Model.h"
#include "core/files/ZipArchive.h"
#include "core/system/BoundedJson.h"
#include "core/undo/UndoRecorder.h"
#include "gryph/model/Transaction.h"
#include "gryph/storage/Serialization.h"
#include "lingvel/I18N.h"

#include <cmath>

namespace Velmo {
namespace {

using Files::ZipReader;

constexpr char kFormatName[] = "velmo-sketch";
/// Raised only by a change that older programs would misread. They skip entries that they don't know.
constexpr int kFormatVersion = 1;

constexpr char kManifestEntry[] = "manifest.json";
constexpr char kThumbnailEntry[] = "thumbnail.png";
constexpr char kFamilyEntry[] = "family.json";
constexpr char kModelEntry[] = "model.gryph";
constexpr char kUndoEntry[] = "undo.json";

std::string EntryOf(const Area& area) {
    return "areas/" + std::string(area.name) + ".json";
}

std::string ToText(const json& value) {
    return value.dump(-1, ' ', false, json::error_handler_t::replace);
}

Gryph::Error Damaged(const std::string& entry) {
    return Gryph::Error(QTr("The file is damaged: its entry %1 cannot be read.").arg(entry.c_str()).toStdString());
}

/// Hands a JSON entry to `use`, unless there is none. Whatever goes wrong is blamed on the entry.
bool ReadJsonEntry(const ZipReader& archive, const std::string& name, const std::function<void(const json&)>& use) {
    const auto text = archive.Read(name);
    if (!text)
        return false;
    const json value = ParseBoundedJson(*text);
    if (value.is_discarded() || !Gryph::Attempt([&] { use(value); }))
        throw Damaged(name);
    return true;
}

/// Answers whether the file holds a whole sketch, rather than objects picked out of one.
bool ReadManifest(const ZipReader& archive) {
    std::string format;
    double version = 0;
    bool whole = false;
    ReadJsonEntry(archive, kManifestEntry, [&](const json& manifest) {
        format = manifest.at("format");
        version = manifest.at("version");
        whole = manifest.value("whole", true);
    });
    if (format != kFormatName)
        throw Gryph::Error(Tr("The file is damaged, or is not of the type that its name says."));
    if (version > kFormatVersion)
        throw Gryph::Error(Tr("The file was saved by a newer version of Velmo."));
    if (version < 1 || version != std::floor(version))
        throw Gryph::Error(Tr("The file is damaged: its version is no version of the format."));
    return whole;
}

} // namespace

Document::Content Files::ReadVmd(const ReadRequest& request) {
    const ZipReader archive(request.path);
    Document::Content content;
    content.hasCamera = ReadManifest(archive);
    // The model is read as it is unpacked, and never held as bytes.
    const bool hasModel =
        archive.ReadInPieces(kModelEntry, [&](std::uint64_t size, const std::function<std::string_view()>& more) {
            Gryph::Require(Gryph::ReadModel(size, more, content.model));
        });
    if (!hasModel)
        throw Damaged(kModelEntry);

    ReadJsonEntry(archive, kUndoEntry, [&](const json& states) {
        content.restore.push_back(UndoManagement::LoadStates(states, *content.model));
    });
    for (const Area& area : GetAreas())
        if (area.load)
            ReadJsonEntry(archive, EntryOf(area),
                          [&](const json& entry) { content.restore.push_back(area.load(entry)); });
    return content;
}

void Files::WriteVmd(const WriteRequest& request) {
    const bool withHistory = request.scope == SaveOptions::AllWithHistory;
    const bool whole = request.scope != SaveOptions::SelectedOnly && request.scope != SaveOptions::SelectedInWorld;
    const json manifest{
        {"format", kFormatName}, {"version", kFormatVersion}, {"application", GetVersion().text}, {"whole", whole}};

    std::vector<ZipEntry> entries{
        {kManifestEntry, ToText(manifest)},
        {kFamilyEntry, ToText(whole ? GetArdelFamilyInformation(Model::GetHistoryID()) : ArdelFamilyInformation())}};
    // The thumbnail is drawn while the model is packed.
    if (request.thumbnail)
        entries.push_back(ZipEntry::Made(kThumbnailEntry, [&] {
            const std::vector<char> png = request.thumbnail();
            return std::string(png.begin(), png.end());
        }));
    // The model is packed as it is written, and never held whole.
    entries.push_back(
        {kModelEntry, [&](Gryph::PieceSink& sink) { Gryph::WriteModelInPieces(request.model, withHistory, sink); }});
    if (withHistory)
        entries.push_back({kUndoEntry, ToText(UndoManagement::SaveStates())});
    // Picked objects have new ids, which would void what the areas know of them; they keep only the sketch's units.
    for (const Area& area : whole ? GetAreas() : std::vector{DocumentArea()})
        if (const json entry = area.save ? area.save() : json(); !entry.is_null())
            entries.push_back({EntryOf(area), ToText(entry)});
    WriteZip(request.path, entries);
}

std::vector<char> LoadPreviewImage(const std::string& path) {
    std::string png;
    // A file that cannot be read has no preview; opening it says why.
    Gryph::ReadOrDefault(Gryph::Attempt([&] { png = ZipReader(path).Read(kThumbnailEntry).value_or(""); }));
    return {png.begin(), png.end()};
}

ArdelFamilyInformation LoadArdelFamilyInformation(const std::string& path) {
    ArdelFamilyInformation family;
    // As with the preview: an unreadable file shows no family.
    Gryph::ReadOrDefault(Gryph::Attempt([&] {
        ReadJsonEntry(ZipReader(path), kFamilyEntry,
                      [&](const json& entry) { family = entry.get<ArdelFamilyInformation>(); });
    }));
    return family;
}

} // namespace Velmo
