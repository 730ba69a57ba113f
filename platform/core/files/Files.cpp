/*
 * Starts, opens, saves and imports files for the open sketch. OpenFile, SaveFile and the model
 * imports look up a FileFormat by extension and call its read or write function under
 * AttemptOnFile, which turns an exception into a notification and a false result. Opening reads
 * the whole content before Document::Replace touches the sketch, while importing a model merges
 * the content into a history of the open one as a single undo step. The document's path is shared
 * state: a successful open or a whole save as document sets it, and the area's reset clears it.
 */
#include "core/files/Files.h"

#include "core/app/CoreAreas.h"
#include "core/ardel/Ardel.h"
#include "core/autosave/AutoSave.h"
#include "core/cameras/View.h"
#include "core/commands/Commands.h"
#include "core/document/Model.h"
#include "core/files/FileFormat.h"
#include "core/files/SaveScope.h"
#include "core/groupedit/GroupEdit.h"
#include "core/images/ImageManager.h"
#include "core/selection/Selection.h"
#include "core/system/FileSystem.h"
#include "core/tools/ToolUI.h"
#include "core/undo/UndoManagement.h"
#include "gryph/Groups.h"
#include "gryph/journal/JournalCall.h"
#include "gryph/model/Transaction.h"
#include "gryph/storage/Transfer.h"
#include "lingvel/I18N.h"

#include <QImageReader>

namespace Velmo {

VELMO_DEFINE_MESSAGE(kNewModelRequested);
VELMO_DEFINE_MESSAGE(kOpenFileComplete);
VELMO_DEFINE_MESSAGE(kSaveRequested);
VELMO_DEFINE_MESSAGE(kSaveLocallyRequested);
VELMO_DEFINE_MESSAGE(kSaveLocallyWithHistoryRequested);
VELMO_DEFINE_MESSAGE(kSaveCompleted);
VELMO_DEFINE_MESSAGE(kSavedAsDocument);

namespace {

using Files::FileFormat;

/// Fifteen pixels to the metre.
constexpr double kFeetPerImagePixel = 1 / (15 * kMetersPerFoot);

std::string currentFileName;

/// Runs `work`. When it throws, notifies `failure`, with the file's name for its %1, and the reason.
bool AttemptOnFile(const QString& failure, const std::string& path, const std::function<void()>& work) {
    const Gryph::Result result = Gryph::Attempt(work);
    if (!result)
        UI::ShowError(failure.arg(FileSystem::GetFileName(path).c_str()).toStdString() + "\n" +
                      result.GetErrorString());
    return result.IsGood();
}

// Throws instead of returning a failure, so callers run it inside AttemptOnFile. An unknown
// extension (null format) and a format without a reader give the same message.
Document::Content Read(const FileFormat* format, const std::string& path) {
    if (!format || !format->read)
        throw Gryph::Error(Tr("Velmo cannot read this type of file."));
    // The sketch's unit goes along for files that name none themselves.
    return format->read({path, OneFootToCurrentUnitType()});
}

// Images also support Save, as that is the action they are exported under, so the content type has
// to be tested too.
bool CanBeDocument(const FileFormat& format) {
    return format.content == Files::ContentType::Model && format.Supports(Files::Action::Save);
}

// Relies on the dialog returning only once it is answered: the callback sets a local by reference,
// and that local is read straight afterwards.
bool ConfirmDiscard() {
    bool confirmed = false;
    UI::ShowConfirmationDialog(
        Tr("Unsaved Changes"), Tr("You have unsaved changes.  If you continue, your changes will be lost."),
        Tr("Confirm and discard"), Tr("Cancel"), [&] { confirmed = true; }, {}, {}, true);
    return confirmed;
}

// What an import added to its target. The definition stays INVALID_ID unless the content was
// wrapped in a group.
struct Imported {
    Gryph::ObjectIDs elements;
    Gryph::HistoryID definition = Gryph::INVALID_ID;
};

// Fills a new history with the source and places one instance of it, untransformed, in the target.
// The elements returned are therefore just that instance; the ids of the merged content are
// dropped.
Imported MergeAsGroup(const Gryph::Model& source, Gryph::HistoryID target, const std::string& name) {
    const Gryph::HistoryID definition = Gryph::CurrentModel().CreateHistory().Id();
    Gryph::ObjectIDs content;
    Gryph::Require(Gryph::MergeModel(source, definition, {.includeHistoryAttributes = true}, content));
    // A file may name its content itself, as the samples do, which are copied to files of other names.
    Gryph::FamilyInformationData family;
    // The history is new, so a family name found here came with the merge above. Without one, a
    // file sofa.vmd gives a group named sofa.
    if (!Gryph::APIGetArdelFamilyInformationReadOnly(definition, family) || family.name.empty())
        Model::SetGroupHistoryName(definition, name);
    Gryph::ObjectID instance = Gryph::INVALID_ID;
    Gryph::Require(Gryph::APIAddInstance(target, definition, Gryph::Transf3d::kIdentity, instance));
    return {{instance}, definition};
}

// Nothing in the result means failure, of which the user has already been told.
std::optional<Imported> ImportModel(const FileFormat* format, const std::string& path, Gryph::HistoryID target,
                                    bool asGroup) {
    Imported imported;
    const bool done = AttemptOnFile(QTr("Unable to import %1."), path, [&] {
        // Reading and the test for geometry come before any change, so a damaged or empty file
        // fails with the open model untouched.
        const Document::Content content = Read(format, path);
        if (content.model->Root().Elements().empty())
            throw Gryph::Error(Tr("The file holds no geometry."));
        ForEachArea(&Area::dropPreview);
        // Covers both the merge and the naming of groups, making them one undo step. If either
        // throws, Apply is never reached.
        UndoManagement::StateManager state;
        if (asGroup)
            imported = MergeAsGroup(*content.model, target, FileSystem::GetFileStem(path));
        else
            Gryph::Require(Gryph::MergeModel(*content.model, target, {}, imported.elements));
        // The file's groups without a name are named as the user's new groups are.
        Model::NameUnnamedGroups(target, imported.elements);
        state.Apply(Tr("Import"), FileSystem::GetFileName(path));
    });
    return done ? std::optional(imported) : std::nullopt;
}

bool ImportPicture(const std::string& path, Gryph::HistoryID target, bool select) {
    ForEachArea(&Area::dropPreview);
    // A picture 1500 pixels wide becomes 100 metres, about 328 feet.
    const QSizeF feet = QSizeF(QImageReader(QString::fromStdString(path)).size()) * kFeetPerImagePixel;
    return ImageManager::ImportImage(target, path, feet.width(), feet.height(), select) != Gryph::INVALID_ID;
}

// The save commands only broadcast; a listener picks the path and calls SaveFile. New passes
// false, so that unsaved changes are asked about.
void RegisterCommands() {
    Commands::Register(kFileNew, [] { NewFile(false); });
    Commands::Register(kFileSave, [] { kSaveRequested.Broadcast(); });
    Commands::Register(kFileSaveLocally, [] { kSaveLocallyRequested.Broadcast(); });
    Commands::Register(kFileSaveLocallyWithHistory, [] { kSaveLocallyWithHistoryRequested.Broadcast(); });
}

} // namespace

// The reset clears the name directly, not through SetCurrentFileName, so AutoSave is not handed an
// empty path.
Area FilesArea() {
    return {.name = "files", .initialize = RegisterCommands, .reset = [] { currentFileName.clear(); }};
}

bool NewFile(bool discard) {
    const Gryph::JournalCall journal(Gryph::JournalType::Velmo, "Velmo.NewFile", discard);
    // Evaluated from left to right, so the question appears only for a modified sketch that the
    // caller did not agree to discard.
    if (!discard && Model::IsModified() && !ConfirmDiscard())
        return false;
    AutoSave::Cleanup(true);
    // Sent ahead of the replacement, while the old sketch is still in place.
    kNewModelRequested.Broadcast();
    Document::Replace({});
    return true;
}

bool OpenFile(const std::string& givenPath) {
    const Gryph::JournalCall journal(Gryph::JournalType::Velmo, "Velmo.OpenFile", givenPath);
    const std::string path = givenPath; // The caller's may not outlive the messages below.
    // The broker translates a project into a file that is opened in turn.
    if (Ardel::IsOpenedAsProject(path))
        return Ardel::OpenProject(path);
    const FileFormat* format = Files::FindFormat(FileSystem::GetFileExtension(path));
    Document::Content content;
    // On failure the function ends here, with the open sketch as it was.
    if (!AttemptOnFile(QTr("Unable to open %1."), path, [&] { content = Read(format, path); }))
        return false;

    // A file that names no unit was read in that of the sketch, which therefore stays.
    if (content.restore.empty())
        content.restore.push_back([unit = Model::GetUnitTypeCurrent()] { Model::SetUnitTypeCurrent(unit); });
    // Must follow the unit's test for an empty list. Added earlier, this step would make the list
    // look filled, and the sketch's unit would not be kept.
    if (!content.hasCamera)
        content.restore.push_back([] { View::FitToModel(true, false); });
    Document::Replace(std::move(content));
    // The format cannot be null here, since Read would have thrown. A file that fails this test is
    // opened without giving the document its name.
    if (CanBeDocument(*format))
        SetCurrentFileName(path);
    kOpenFileComplete.Broadcast(path);
    return true;
}

bool SaveFile(const std::string& path, SaveOptions scope, const ThumbnailPainter& thumbnail, bool asDocument,
              const Files::FileOptions* options) {
    const FileFormat* format = Files::FindFormat(FileSystem::GetFileExtension(path));
    // The path's extension wins; the type in the options serves only when that extension is
    // unknown.
    if (!format && options)
        format = Files::FindFormat(options->type);
    // The cast gives null for absent options and for those of another format. History widens a
    // full save only; a visible or selected part keeps its scope.
    const auto* native = dynamic_cast<const Files::VmdExportOptions*>(options);
    if (native && native->withHistory && scope == SaveOptions::All)
        scope = SaveOptions::AllWithHistory;

    // Options come with an export, which the user knows by that name.
    const bool saved = AttemptOnFile(options ? QTr("Unable to export %1.") : QTr("Unable to save %1."), path, [&] {
        if (!format || !format->write)
            throw Gryph::Error(Tr("Velmo cannot write this type of file."));
        ForEachArea(&Area::dropPreview);
        // Has to outlive the write call, which works on the model obtained from it.
        const Files::SaveScope part(scope);
        format->write({path, part.GetModel(), scope, OneFootToCurrentUnitType(), thumbnail, options});
    });
    const bool isWhole = scope == SaveOptions::All || scope == SaveOptions::AllWithHistory;
    // Partial saves and exports with options leave the document's name and modified state alone. A
    // save that succeeded implies a non-null format, as the lambda throws otherwise.
    if (saved && asDocument && isWhole && !options && CanBeDocument(*format)) {
        const std::string document = path; // The caller's may not outlive the messages below.
        // State and name are updated before the message, so its listeners find an unmodified
        // document under the new path.
        Document::MarkSaved();
        SetCurrentFileName(document);
        kSavedAsDocument.Broadcast(document);
    }
    return saved;
}

bool ImportFile(const std::string& path, bool select, std::uint64_t history, bool asGroup) {
    const Gryph::HistoryID target = history == Gryph::INVALID_ID ? GroupEdit::GetEditingHistoryID() : history;
    const FileFormat* format = Files::FindFormat(FileSystem::GetFileExtension(path));
    // Pictures take their own route, on which asGroup has no effect. An unknown format goes on to
    // ImportModel, which reports it.
    if (format && format->content == Files::ContentType::Image)
        return ImportPicture(path, target, select);

    const auto imported = ImportModel(format, path, target, asGroup);
    // Paths are built in the editing context, so an import into another history selects nothing,
    // even when asked to.
    if (imported && select && target == GroupEdit::GetEditingHistoryID()) {
        Gryph::GroupInstancePaths paths;
        std::ranges::transform(imported->elements, std::back_inserter(paths), GroupEdit::GetPathInContext);
        Selection::SetSelections(paths);
    }
    return imported.has_value();
}

std::uint64_t ImportToGroup(const std::string& extension, const std::string& path) {
    // The path knows better than a caller who, like the Content Library, names one type for every file.
    const FileFormat* format = Files::FindFormat(FileSystem::GetFileExtension(path));
    if (!format)
        format = Files::FindFormat(extension);
    const Gryph::HistoryID target = GroupEdit::GetEditingHistoryID();
    const auto imported = ImportModel(format, path, target, true);
    if (!imported)
        return Gryph::INVALID_ID;
    // The front element exists, because an import as a group yields exactly one instance.
    ToolUI::PlaceImportedGroup(target, imported->elements.front());
    return imported->definition;
}

std::string GetCurrentFileName() {
    return currentFileName;
}

// Passes the path on to AutoSave as well, so that both follow the same document.
void SetCurrentFileName(const std::string& path) {
    currentFileName = path;
    AutoSave::SetConfigFromPath(path);
}

} // namespace Velmo
