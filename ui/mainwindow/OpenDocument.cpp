#include "ui/mainwindow/QtMainWindow.h"

#include "core/app/DebugMode.h"
#include "core/app/Statistics.h"
#include "core/ardel/Ardel.h"
#include "core/autosave/AutoSave.h"
#include "core/document/Model.h"
#include "core/files/Files.h"
#include "core/images/ImageManager.h"
#include "core/system/FileSystem.h"
#include "core/system/Text.h"
#include "ui/common/WaitCursor.h"
#include "ui/mainwindow/DocumentState.h"
#include "ui/mainwindow/FileFilters.h"
#include "ui/mainwindow/FileMenu.h"
#include "ui/mainwindow/WindowControls.h"
#include "ui/mainwindow/WindowSettings.h"

#include <QDropEvent>
#include <QFileDialog>
#include <QImageReader>
#include <QMimeData>
#include <QScopedValueRollback>

using namespace Velmo;

namespace {

constexpr double kFeetPerImagePixel = 0.21872265966754162;

/// The usage event for a file of an unlisted type; those for the listed types follow it.
enum class FileEvent { LocalOpen = 46, Import = 69, CloudOpen = 84 };

std::string LowerExtension(const std::string& path) {
    return Utils::ToLower(FileSystem::GetFileExtension(path));
}

void LogFileEvent(FileEvent event, const std::string& path) {
    static const QStringList types = {"vmd", "vmdf", "vmdb", "tbw", "kmx", "obj", "sat", "skp", "stl"};
    Statistics::Log(static_cast<int>(event) + 1 + types.indexOf(QString::fromStdString(LowerExtension(path))));
}

/// Empty when cancelled.
std::string AskForFile(QWidget* parent, const QString& caption, const Files::FileOptionsList& types) {
    WindowSettings& settings = GetWindowSettings();
    QString filter = settings.fileTypeFilter;
    const QString path =
        QFileDialog::getOpenFileName(parent, caption, settings.modelPath,
                                     QString::fromStdString(QtMainWindow::BuildFileDialogFilter(types)), &filter);
    if (!path.isEmpty())
        settings.fileTypeFilter = filter;
    return path.toStdString();
}

/// An open backup must not be overwritten by the next auto-save, so that goes where an untitled sketch's does.
void AutoSaveAsUntitled() {
    const AutoSave::Config untitled = AutoSave::GetDefaultConfig();
    AutoSave::Config config = AutoSave::GetConfig();
    config.directory = untitled.directory;
    config.fileName = untitled.fileName;
    config.untitled = true;
    AutoSave::SetConfig(config);
}

/// The core reports a file that is no picture.
void ImportPicture(const std::string& path) {
    const QSize size = QImageReader(QString::fromStdString(path)).size();
    ImageManager::ImportImage(Model::GetHistoryID(), path, size.width() * kFeetPerImagePixel,
                              size.height() * kFeetPerImagePixel, true);
}

} // namespace

void QtMainWindow::Open() {
    ConfirmDiscardChanges(Tr("Confirm and discard"), [this] { OpenLocallyWithDialog(); });
}

void QtMainWindow::OpenLocallyWithDialog() {
    // The link itself ends when the other document has been read.
    if (Ardel::IsEditingLink() && !ConfirmOpenDisconnectsArdel())
        return;
    const FileOperation operation(*document);
    if (!operation)
        return;
    Files::FileOptionsList types = GetDialogFileTypes(Files::Action::Open, Files::ContentType::Model);
    if (DebugMode::GetMode(DebugMode::kDebugModeOpenARDFiles)) {
        Files::FileOptions project;
        project.extension = "ard";
        project.description = Tr("Ardel Project (*.ard)");
        types.Add(project, true);
    }
    const std::string path = AskForFile(this, Tr("Select file to load from"), types);
    if (!path.empty())
        Open(path);
}

bool QtMainWindow::Open(const I18nString& filename, bool isFromDepotraDocs, bool checkForBackup) {
    const std::string path = filename;
    const Utils::WaitCursor waitCursor;
    {
        // Whoever asked the window to open has had the user's leave to drop the changes; the backup of them goes
        // only once another file has taken their place.
        const AutoSave::DiscardingOnReplace discarding;
        // An Ardel project goes through the opener that the window installed, which asks for its view.
        if (const QScopedValueRollback opening(document->isOpening, true); !OpenFile(path))
            return false;
    }

    LogFileEvent(isFromDepotraDocs ? FileEvent::CloudOpen : FileEvent::LocalOpen, path);
    GetWindowSettings().RememberModelPath(path);
    WithdrawAutoSaveBackupOffer();
    if (checkForBackup)
        OfferAutoSaveBackup(path);
    AdoptOpenedFile(path);

    const RecentFile entry = isFromDepotraDocs ? controls->fileMenu->pendingCloudFile : RecentFile(path);
    if (isFromDepotraDocs) {
        FileSystem::Remove(path);
        document->file.SetCloudInfo(entry.fileInfo, entry.hubInfo, entry.projectInfo);
        UpdateWindowTitle();
    }
    controls->fileMenu->AddRecentFile(entry);
    return true;
}

void QtMainWindow::AdoptOpenedFile(const std::string& path) {
    document->isBackup = LowerExtension(path) == "vmdb";
    document->backupPath = document->isBackup ? path : std::string();
    document->isConverted = !IsNativeFile(path);
    document->file.ResetCloudInfo();
    SetCurrentFileName(document->isConverted ? FileSystem::ReplaceExtension(path, "vmd") : path);
    // A recovered sketch is saved nowhere yet: New and Close ask before they drop it.
    if (document->isBackup)
        Model::MarkModified();
    // The backup beside a converted file would be taken for that of the unrelated sketch with the same name.
    if (document->isConverted)
        AutoSaveAsUntitled();
    else
        AutoSave::SetConfigFromPath(path);
    UpdateWindowTitle();
}

void QtMainWindow::OfferAutoSaveBackup(const std::string& path) {
    const std::string backup = IsNativeFile(path) ? AutoSave::GetExistingBackupFile(path) : "";
    if (backup.empty())
        return;
    const std::string text =
        Tr("This file has an AutoSave backup available. <a style=\"color:#FFFFFF\" href=\"velmo://") +
        QUrl::toPercentEncoding(QString::fromStdString(backup), "/").toStdString() + Tr("\">Open it</a>?");
    // The offer waits for an answer, for once the sketch has been saved it would not come again. It goes when another
    // sketch takes the file's place, whose backup it is not.
    document->backupOffer = UI::ShowNotification(
        text, NotificationType::Information, UI::kUntilClosed,
        [this, backup](const std::string&, const NotificationHandle& handle) { OnOpenAutoSaveBackup(backup, handle); });
}

void QtMainWindow::WithdrawAutoSaveBackupOffer() {
    UI::CloseNotification(std::exchange(document->backupOffer, {}));
}

void QtMainWindow::OnOpenAutoSaveBackup(const std::string& backupPath, NotificationHandle handle) {
    UI::CloseNotification(handle);
    ConfirmDiscardChanges(Tr("Confirm and discard"), [this, backupPath] {
        AutoSave::AddProtectedFile(backupPath);
        Open(backupPath, false, false);
        AutoSave::ClearProtectedFiles();
    });
}

void QtMainWindow::ImportLocally() {
    Files::FileOptionsList types = GetDialogFileTypes(Files::Action::Import, Files::ContentType::Model);
    const Files::FileOptionsList pictures = GetDialogFileTypes(Files::Action::Import, Files::ContentType::Image);
    for (const Files::FileOptions& type : pictures)
        types.Add(type, IsDotMenuShown());

    const std::string path = AskForFile(this, Tr("Select file to import"), types);
    if (path.empty())
        return;
    GetWindowSettings().modelPath = QString::fromStdString(path);

    const Utils::WaitCursor waitCursor;
    if (pictures.FindFromExtension(LowerExtension(path))) {
        ImportPicture(path);
    } else {
        ImportFile(path);
        LogFileEvent(FileEvent::Import, path);
    }
}

void QtMainWindow::RemoveCloudRecentFiles() {
    QList<RecentFile> files = ReadRecentFiles();
    files.erase(std::remove_if(files.begin(), files.end(), [](const RecentFile& file) { return !file.isLocal; }),
                files.end());
    WriteRecentFiles(files);
    controls->fileMenu->UpdateRecentFileActions();
}

void QtMainWindow::dragEnterEvent(QDragEnterEvent* event) {
    document->dragButtons = event->mouseButtons();
    document->dragModifiers = event->keyboardModifiers();
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void QtMainWindow::dropEvent(QDropEvent* event) {
    const QList<QUrl> urls = event->mimeData()->urls();
    const bool isOwnMove = event->source() == this && event->possibleActions().testFlag(Qt::MoveAction);
    if (isOwnMove || event->proposedAction() != Qt::CopyAction || urls.isEmpty() ||
        !document->dragButtons.testFlag(Qt::LeftButton))
        return;

    if (document->dragModifiers.testFlag(Qt::ControlModifier)) {
        const Files::FileOptionsList pictures = GetDialogFileTypes(Files::Action::Import, Files::ContentType::Image);
        for (const QUrl& url : urls) {
            const std::string path = url.toLocalFile().toStdString();
            // A picture is placed as the Import command places it: there is no model in it to group.
            if (pictures.FindFromExtension(LowerExtension(path)))
                ImportPicture(path);
            else
                ImportToGroup(Utils::ToUpper(FileSystem::GetFileExtension(path)), path);
        }
        event->acceptProposedAction();
        return;
    }
    // The drag holds the pointer until the drop is over, so the question has to wait for that.
    event->acceptProposedAction();
    const I18nString path = urls.first().toLocalFile();
    QMetaObject::invokeMethod(
        this,
        [this, path] {
            if (!MayOpen(path)) {
                Open(path);
                return;
            }
            ConfirmDiscardChanges(Tr("Confirm and discard"), [this, path] {
                if (!Ardel::IsEditingLink() || ConfirmOpenDisconnectsArdel())
                    Open(path);
            });
        },
        Qt::QueuedConnection);
}
