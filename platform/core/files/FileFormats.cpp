/*
 * Holds the table of file formats and answers questions about it: which format has an extension or
 * type, and which ones a dialog may list. Each row joins an extension and a name to its actions
 * and its functions for reading and writing. Lookups bring the extension to one spelling first.
 * The byte helpers give readers and writers common checks and errors, so that failures reach the
 * caller as exceptions with a reason.
 */
#include "core/files/FileFormat.h"

#include "core/app/Application.h"
#include "core/files/BrepJson.h"
#include "core/files/Dae.h"
#include "core/files/Kmx.h"
#include "core/files/Kvlx.h"
#include "core/files/Obj.h"
#include "core/files/Prx.h"
#include "core/files/Sat.h"
#include "core/files/Stl.h"
#include "core/files/Tbw.h"
#include "core/files/Vmd.h"
#include "core/system/FileSystem.h"
#include "core/system/SafeFile.h"
#include "core/system/Text.h"
#include "gryph/storage/Serialization.h"
#include "lingvel/I18N.h"

#include <filesystem>

namespace Velmo::Files {
namespace {

constexpr ImageSize kDefaultImageSize{1920, 1080};

// A failed read throws from Require, so the caller gets either a whole model or none.
Document::Content ReadGryph(const ReadRequest& request) {
    Document::Content content;
    Gryph::Require(Gryph::ReadModel(ReadBytes(request.path), content.model));
    return content;
}

void WriteGryph(const WriteRequest& request) {
    WriteBytes(request.path, [&](std::ostream& out) { out << Gryph::WriteModel(request.model, false); });
}

void WriteViewImage(const WriteRequest& request) {
    IVelmoUIHelper* window = GetVelmoUIHelper();
    if (!window)
        throw Gryph::Error(Tr("An image of the view needs a window."));
    // The cast gives null both for missing options and for those of another format, and either way
    // the default size is used.
    const auto* options = dynamic_cast<const PngExportOptions*>(request.options);
    const auto written = FileSystem::ReplaceFileSafely(request.path, [&](const std::string& path) {
        window->SaveViewImage(path, options ? ImageSize{options->width, options->height} : kDefaultImageSize);
        // The window's call gives no result here, so success is judged by reading the file back: a
        // missing or empty one counts as a failure.
        return !FileSystem::ReadFile(path).value_or("").empty();
    });
    Gryph::Require(static_cast<bool>(written), written.error.c_str());
}

/// The format is closed, and no library for it is at hand.
void WriteSkp(const WriteRequest&) {
    // Thrown for every request. The format's row still lists Export, so a user who picks it is
    // told the reason.
    throw Gryph::Error(Tr("Velmo cannot write SKP files: the format is closed, and no library for it is available."));
}

// Gives the spelling used in the table: ".STL" becomes "stl". Just one leading dot is removed, and
// an empty string stays empty.
std::string NormalizeExtension(const std::string& extension) {
    return Utils::ToLower(extension.starts_with('.') ? extension.substr(1) : extension);
}

/// A content library places its files as groups: it shows every 3D format that can be imported.
bool SuitsDialog(const FileFormat& format, UI::VelmoDialogBox dialog) {
    // Both libraries demand Import on top of the action asked for, so formats with Export alone,
    // such as dae, do not show there. Other dialogs add no condition.
    const bool isLibrary =
        dialog == UI::VelmoDialogBox::CloudContentLibrary || dialog == UI::VelmoDialogBox::LocalContentLibrary;
    return !isLibrary || format.Supports(Action::Import);
}

} // namespace

const std::vector<FileFormat>& GetFileFormats() {
    using enum Action;
    using enum ContentType;
    // Built on the first call and never changed, so pointers to its rows stay valid as long as the
    // program runs. Extensions must be in lower case without a dot, or the lookup cannot match
    // them. Names are only marked for translation here and are translated when used. A listed
    // action does not promise a function: png lists Open with a null reader, and mp4 has neither
    // function, so test the pointer before calling it.
    static const std::vector<FileFormat> formats = {
        {Types::Vmd, "vmd", TrNoop("Velmo Sketch"), Model, {Open, Save, Export, Import}, ReadVmd, WriteVmd},
        {Types::Vmdf, "vmdf", TrNoop("Velmo Family"), Model, {Open, Save, Import}, ReadVmd, WriteVmd},
        {Types::Vmdb, "vmdb", TrNoop("Velmo Backup"), Model, {Open}, ReadVmd, WriteVmd},
        {Types::Obj, "obj", TrNoop("OBJ Model"), Model, {Open, Export, Import}, ReadObj, WriteObj},
        {Types::Stl, "stl", TrNoop("STL Model"), Model, {Open, Export, Import}, ReadStl, WriteStl},
        {Types::Dae, "dae", TrNoop("COLLADA Model"), Model, {Export}, nullptr, WriteDae},
        {Types::Kmx, "kmx", TrNoop("KMX Model"), Model, {Open, Export, Import}, ReadKmx, WriteKmx},
        {Types::Skp, "skp", TrNoop("SKP Model"), Model, {Export}, nullptr, WriteSkp},
        {Types::Tbw, "tbw", TrNoop("TBW Drawing"), Model, {Open, Export, Import}, ReadTbw, WriteTbw},
        {Types::Tbx, "tbx", TrNoop("TBX Drawing"), Model, {Export}, nullptr, WriteTbx},
        {Types::Prx, "prx", TrNoop("PRX Package"), Model, {Export}, nullptr, WritePrx},
        {Types::Json, "json", TrNoop("JSON B-rep"), Model, {Export}, nullptr, WriteBrepJson, true},
        {Types::Kvlx, "kvlx", TrNoop("KVLX Model"), Model, {Open, Export, Import}, ReadKvlx, WriteKvlx, true},
        {Types::Sat, "sat", TrNoop("SAT Model"), Model, {Open, Export, Import}, ReadSat, WriteSat},
        {Types::Gryph,
         "gryph",
         TrNoop("Gryph Model"),
         Model,
         {Open, Save, Export, Import},
         ReadGryph,
         WriteGryph,
         true},
        {Types::Png, "png", TrNoop("PNG Image"), Image, {Open, Save, Import}, nullptr, WriteViewImage},
        {Types::Jpg, "jpg", TrNoop("JPG Image"), Image, {Open, Save, Import}, nullptr, WriteViewImage},
        {Types::Jpeg, "jpeg", TrNoop("JPEG Image"), Image, {Open, Import}, nullptr, WriteViewImage},
        {Types::Bmp, "bmp", TrNoop("Bitmap Image"), Image, {Open, Save, Import}, nullptr, WriteViewImage},
        {Types::Mp4, "mp4", TrNoop("MP4 Video"), Video, {Export}},
        {Types::Wmv, "wmv", TrNoop("WMV Video"), Video, {Export}},
        {Types::Js, "js", TrNoop("JavaScript"), Script, {}},
    };
    return formats;
}

bool FileFormat::Supports(Action action) const {
    return std::ranges::find(actions, action) != actions.end();
}

const FileFormat* FindFormat(const std::string& extension) {
    // The text sought is a std::string, so it is compared with the row's const char* by content
    // and not by address.
    const auto found = std::ranges::find(GetFileFormats(), NormalizeExtension(extension), &FileFormat::extension);
    return found == GetFileFormats().end() ? nullptr : &*found;
}

const FileFormat* FindFormat(Types type) {
    const auto found = std::ranges::find(GetFileFormats(), type, &FileFormat::type);
    return found == GetFileFormats().end() ? nullptr : &*found;
}

void RequireReadableFile(const std::string& path) {
    std::error_code error;
    // This overload reports failure through the error code and does not throw. It follows links,
    // so a link to a folder is judged as a folder.
    const auto status = std::filesystem::status(path, error);
    if (status.type() == std::filesystem::file_type::directory)
        throw Gryph::Error(Tr("That is a folder, not a file."));
    // The second condition lets a missing path through to the last check, which has the fitting
    // message.
    if (status.type() != std::filesystem::file_type::regular && std::filesystem::exists(status))
        throw Gryph::Error(Tr("That is no ordinary file but a device or a pipe, which cannot be opened."));
    if (!FileSystem::FileExists(path))
        throw Gryph::Error(Tr("The file does not exist."));
}

std::string ReadBytes(const std::string& path) {
    // Comes before the read to give a precise reason, and because reading a pipe could wait
    // without end.
    RequireReadableFile(path);
    auto bytes = FileSystem::ReadFile(path);
    // Reached when the path is a regular file but reading it still fails, for instance for lack of
    // permission.
    if (!bytes)
        throw Gryph::Error(Tr("The file cannot be read."));
    return std::move(*bytes);
}

void WriteBytes(const std::string& path, const std::function<void(std::ostream&)>& write) {
    const auto written = FileSystem::WriteStreamSafely(path, [&](std::ostream& out) {
        // The callback signals failure by throwing, so once it returns, the content counts as
        // complete.
        write(out);
        return true;
    });
    Gryph::Require(static_cast<bool>(written), written.error.c_str());
}

// A type without a row leaves the extension, description and developer flag at their defaults. For
// stl the description is the translated name followed by " (*.stl)".
FileOptions::FileOptions(Types type) : type(type) {
    if (const FileFormat* format = FindFormat(type)) {
        extension = format->extension;
        description = Tr(format->name) + " (*." + extension + ")";
        developerOnly = format->developerOnly;
    }
}

// Drops a developer format unless it is asked for, and also an extension already listed, so the
// first entry with an extension wins.
void FileOptionsList::Add(const FileOptions& options, bool includeDeveloperFormats) {
    if ((includeDeveloperFormats || !options.developerOnly) && !FindFromExtension(options.extension))
        entries.push_back(options);
}

// The pointer leads into this list, so do not keep it across a later Add, which may move the
// entries.
const FileOptions* FileOptionsList::FindFromExtension(const std::string& extension) const {
    const auto found = std::ranges::find(entries, NormalizeExtension(extension), &FileOptions::extension);
    return found == entries.end() ? nullptr : &*found;
}

FileOptionsList GetSupportedFilesList(const Action& action, const ContentType& contentType,
                                      bool includeDeveloperFormats, const UI::VelmoDialogBox& dialogBox) {
    FileOptionsList list;
    // Rows are tested in table order, so moving a row in the table also moves its entry in the
    // lists made here.
    for (const FileFormat& format : GetFileFormats())
        if (format.content == contentType && format.Supports(action) && SuitsDialog(format, dialogBox))
            list.Add(FileOptions(format.type), includeDeveloperFormats);
    return list;
}

bool IsFileSupported(const std::string& extension, const Action& action, const ContentType& contentType,
                     const UI::VelmoDialogBox& dialogBox) {
    // Developer formats are included, so "json" counts as supported for Export even where a
    // dialog's list leaves it out. The result is compared with null at once, while the temporary
    // list it points into still exists.
    return GetSupportedFilesList(action, contentType, true, dialogBox).FindFromExtension(extension) != nullptr;
}

} // namespace Velmo::Files
