/*
 * Saves the open sketch to disk, in place or under a name the user picks, and brings the window up
 * to date afterwards. Each save holds a FileOperation, writes through SaveOwnFile under a wait
 * cursor, and only after a successful write changes the document's state, adds a recent entry and
 * broadcasts kSaveCompleted. The same document state is updated after a finished upload and read
 * again for the window title.
 */
#include "ui/mainwindow/QtMainWindow.h"

#include "core/app/Statistics.h"
#include "core/app/Version.h"
#include "core/ardel/Ardel.h"
#include "core/autosave/AutoSave.h"
#include "core/document/Model.h"
#include "core/files/Files.h"
#include "ui/common/SaveDialog.h"
#include "ui/common/WaitCursor.h"
#include "ui/mainwindow/DocumentState.h"
#include "ui/mainwindow/FileFilters.h"
#include "ui/mainwindow/FileMenu.h"
#include "ui/mainwindow/WindowControls.h"
#include "ui/mainwindow/WindowSettings.h"

#include <QFileInfo>
#include <QScopedValueRollback>
#include <QStatusBar>

using namespace Velmo;

namespace {

// In milliseconds, as QStatusBar::showMessage takes it.
constexpr int kAutoSaveMessageTime = 4000;
constexpr Statistics::UITrackingTypes kUploadFinishedEvent = 98;

// The readability test also fails for a path that is empty or whose file has since been deleted,
// so in these cases too Save goes on to SaveAs.
bool CanSaveInPlace(const DocumentState& document) {
    return !document.isBackup && !document.isConverted && !document.file.IsCloudDocument() &&
           document.file.IsWritable() && QFileInfo(document.file.GetFilePathQString()).isReadable();
}

/// Always the name of a native file, which the user has agreed to replace if it exists. Empty when cancelled.
std::string AskForSketchFile(QWidget* parent, const QString& startPath) {
    const std::string filter = JoinFileFilters(GetDialogFileTypes(Files::Action::Save, Files::ContentType::Model));
    return Utils::GetSaveFileName(parent, Tr("Specify file to save to..."), startPath, QString::fromStdString(filter))
        .toStdString();
}

/// The window's own save, which the window then records itself.
bool SaveOwnFile(DocumentState& document, const std::string& path, SaveOptions scope, const ThumbnailPainter& thumbnail,
                 bool asDocument = true) {
    // True just while SaveFile runs; the former value comes back on every way out, an exception
    // included.
    const QScopedValueRollback saving(document.isSaving, true);
    return SaveFile(path, scope, thumbnail, asDocument);
}

RecentFile CloudEntry(const CurrentFileState& file) {
    return {file.GetHubInfo(), file.GetProjectInfo(), file.GetFileInfo()};
}

} // namespace

void QtMainWindow::Save() {
    if (!CanSaveInPlace(*document)) {
        SaveAs();
        return;
    }
    // Held to the end of the method, so the bookkeeping after the write still belongs to the
    // operation.
    const FileOperation operation(*document);
    const std::string path = document->file.GetFilePath();
    // Declared inside the if, the wait cursor lasts for the write alone and is gone before the
    // window is updated.
    if (const Utils::WaitCursor waitCursor;
        !operation || !SaveOwnFile(*document, path, SaveOptions::All, PaintThumbnail()))
        return;
    AdoptSavedFile(path);
    controls->fileMenu->AddRecentFile(RecentFile(path));
    kSaveCompleted.Broadcast({SaveLocation::Local, SaveKind::Save, path});
}

void QtMainWindow::SaveAs() {
    SaveAsImpl(false);
}

void QtMainWindow::SaveCopyAs() {
    SaveAsImpl(true);
}

void QtMainWindow::SaveAsImpl(bool copy) {
    // Ardel links to the sketch's file, which Save As leaves behind.
    const bool dropsArdelLink = !copy && Ardel::GetImportFromArdelType() == Ardel::ImportFromArdelType::EditingLink;
    if (dropsArdelLink && !ConfirmSaveAsDisconnectsArdel())
        return;
    const FileOperation operation(*document);
    if (!operation)
        return;
    const QString start =
        document->file.IsPathEmpty() ? GetDefaultSaveFilePath() + ".vmd" : document->file.GetFilePathQString();
    // The dialog comes before the wait cursor is made, so the user picks a file with the normal
    // pointer.
    const std::string path = AskForSketchFile(this, start);
    if (const Utils::WaitCursor waitCursor;
        path.empty() || !SaveOwnFile(*document, path, SaveOptions::All, PaintThumbnail(), !copy))
        return;
    // Confirmed at the start but carried out only now, so a cancelled dialog or a failed write
    // leaves the link in place.
    if (dropsArdelLink)
        StopArdelLink();

    // Remembered for a copy as well; SaveHistory opens its dialog at this path. The document's own
    // path and flags change only when it is not a copy.
    GetWindowSettings().modelPath = QString::fromStdString(path);
    if (!copy)
        AdoptSavedFile(path);
    controls->fileMenu->AddRecentFile(RecentFile(path));
    kSaveCompleted.Broadcast({SaveLocation::Local, SaveKind::SaveAs, path});
}

void QtMainWindow::SaveHistory() {
    const FileOperation operation(*document);
    if (!operation)
        return;
    const std::string path = AskForSketchFile(this, GetWindowSettings().modelPath);
    if (const Utils::WaitCursor waitCursor;
        path.empty() || !SaveOwnFile(*document, path, SaveOptions::AllWithHistory, {}))
        return;

    GetWindowSettings().modelPath = QString::fromStdString(path);
    // Less is reset here than in AdoptSavedFile: the backup flag, the cloud information and the
    // auto-save configuration stay as they are.
    document->isConverted = false;
    SetCurrentFileName(path);
    UpdateWindowTitle();
    // Because the cloud information is kept, a cloud document is listed by its hub, project and
    // name and not by the file just written.
    controls->fileMenu->AddRecentFile(document->file.IsCloudDocument() ? CloudEntry(document->file) : RecentFile(path));
    kSaveCompleted.Broadcast({SaveLocation::Local, SaveKind::Save, path});
}

void QtMainWindow::AdoptSavedFile(const std::string& path) {
    // Has to come before the flag is cleared, since the flag decides whether AutoSave hears that
    // the backup now has a saved file.
    if (document->isBackup)
        AutoSave::Saved(document->backupPath, path);
    document->isBackup = false;
    document->isConverted = false;
    document->file.ResetCloudInfo();
    SetCurrentFileName(path);
    AutoSave::SetConfigFromPath(path);
    // Comes last because the title is built from the path and flags set above.
    UpdateWindowTitle();
}

void QtMainWindow::AutoSave() {
    const Utils::WaitCursor waitCursor;
    if (AutoSave::WillAutoSave())
        statusBar()->showMessage(Tr("AutoSaving..."), kAutoSaveMessageTime);
    AutoSave::Save(false);
}

void QtMainWindow::RequestAutoSave() {
    emit StartAutoSave();
}

void QtMainWindow::FinishedUploadProcess(bool noError, const std::string&, DepotraDocsActionType type) {
    if (!noError)
        return;
    Statistics::Log(kUploadFinishedEvent);
    // An export leaves the document as it was, so a backup or converted sketch still counts as one
    // and Save keeps asking for a file.
    if (type != DepotraDocsActionType::Export) {
        if (document->isBackup)
            AutoSave::Saved(document->backupPath, {});
        document->isBackup = false;
        document->isConverted = false;
        UpdateWindowTitle();
    }
    if (document->file.IsCloudDocument() && !document->file.GetFileInfo().permissions.IsUploadOnly())
        controls->fileMenu->AddRecentFile(CloudEntry(document->file));
}

void QtMainWindow::SetCurrentFileName(const std::string& path) {
    document->file.SetFilePath(path);
    // The name is held in two places, and this method keeps them equal. Without the qualifier the
    // call would find this method again and recurse without end.
    Velmo::SetCurrentFileName(path);
}

QString QtMainWindow::GetCurrentFileName() const {
    return QString::fromStdString(document->file.GetFileName());
}

void QtMainWindow::UpdateWindowTitle() {
    const CurrentFileState& file = document->file;
    // The suffixes add up: a modified backup displayed as "plan.vmd" becomes "plan.vmd (backup,
    // read-only)*".
    QString name = file.IsPathEmpty() ? QTr("Untitled") + ".vmd" : file.GetDisplayPath();
    if (file.IsCloudDocument() && file.GetFileInfo().permissions.IsViewAndDownloadOnly())
        name += QTr(" (read-only)");
    if (document->isBackup)
        name += QTr(" (backup, read-only)");
    if (Model::IsModified())
        name += '*';

    const Version& version = GetVersion();
    // The name is joined on after the last arg() call, so a file called "50%1.vmd" is not taken
    // for a placeholder.
    setWindowTitle(QStringLiteral("Velmo %1.%2.%3 - ")
                       .arg(version.releaseMajor)
                       .arg(version.releaseMinor)
                       .arg(version.releasePatch) +
                   name);
}
