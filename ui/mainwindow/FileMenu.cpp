/*
 * Builds the File menu and runs its list of recent files. Document commands come from a table of
 * submenus; the recent entries are a fixed set of actions, refilled from the stored list after
 * each addition. A click on a recent file asks about unsaved changes, then about an Ardel link
 * being edited, and opens a local path directly or downloads a cloud document into a temporary
 * copy. The entries that are switched off together are gathered in one vector, which the document
 * entries must fill before the recent ones are added.
 */
#include "ui/mainwindow/FileMenu.h"

#include "core/ardel/Ardel.h"
#include "core/clouddocs/DocsAccount.h"
#include "core/commands/CommandNames.h"
#include "core/system/FileSystem.h"
#include "core/system/SafeFile.h"
#include "core/tarsis/Tarsis.h"
#include "ui/common/WaitCursor.h"
#include "ui/mainwindow/ActionRow.h"
#include "ui/mainwindow/CommandNames.h"
#include "ui/mainwindow/DocumentState.h"
#include "ui/mainwindow/QVelmoAction.h"
#include "ui/mainwindow/QtMainWindow.h"

#include <QMenuBar>

#include <stdexcept>

using namespace Velmo;

namespace {

constexpr const char* kCloudIcon = ":/Images/Toolbars/button_quorva_docs@2x.png";
constexpr int kRecentPathWidth = 400;

struct Submenu {
    const char* title;
    const char* icon;
    // Set for a submenu whose entries stay usable after SetActionsEnabled(false); they are kept
    // out of fileActions.
    bool openToGuests;
    ActionRows rows;
};

/// Export comes last.
std::vector<Submenu> Submenus() {
    using namespace UICommand;
    return {
        {TrNoop("Open Sketch"),
         "",
         false,
         {{TrNoop("from Quorva Docs..."), TrNoop("Open a 3d model from Quorva Docs"), kFileOpenFromDocs, kCloudIcon},
          {TrNoop("Locally..."), TrNoop("Open a 3d model locally"), kFileOpenLocally}}},
        {TrNoop("Save Sketch"),
         "",
         false,
         {{TrNoop("to Quorva Docs..."), TrNoop("Save the model to Quorva Docs"), kFileSaveToDocs, kCloudIcon},
          {TrNoop("Locally..."), TrNoop("Save the model to the current filename"), kFileSaveLocally}}},
        {TrNoop("Save Sketch As"),
         "",
         false,
         {{TrNoop("to Quorva Docs..."), TrNoop("Save the model to Quorva Docs with a new filename"), kFileSaveAsToDocs,
           kCloudIcon},
          {TrNoop("Locally..."), TrNoop("Save the model to a new filename"), kFileSaveAsLocally}}},
        {TrNoop("Import"),
         ":/Images/Toolbars/button_import@2x.png",
         true,
         {{TrNoop("from Quorva Docs..."), TrNoop("Import a 3D model file from Quorva Docs into the sketch"),
           kFileImportFromDocs, kCloudIcon},
          {TrNoop("Locally..."), TrNoop("Import a local 3D model or image into the sketch"), kFileImportLocally}}},
        {TrNoop("Export"),
         ":/Images/Toolbars/button_sendto@2x.png",
         false,
         {{TrNoop("to Quorva Docs..."), TrNoop("Export to Quorva Docs"), kFileExportToDocs, kCloudIcon},
          {TrNoop("Locally..."), TrNoop("Export locally"), kFileExportLocally}}},
    };
}

} // namespace

FileMenu::FileMenu(IVelmoWidget* widget) : QMenu(Tr("&File"), dynamic_cast<QWidget*>(widget)), widget(widget) {
    if (!widget)
        throw std::runtime_error("Can't add a file menu to a null widget.");

    // QMenu hides tooltips by default, and the recent entries need them to show paths that were
    // shortened.
    setToolTipsVisible(true);
    AddDocumentEntries();
    AddRecentFileEntries();
    addSeparator();
    addAction(Tr("&Exit"), this, [widget] { widget->Close(); });
    widget->GetMenuBar()->addMenu(this);
}

void FileMenu::AddDocumentEntries() {
    // Assigns the whole vector, so anything gathered earlier would be lost; this must run before
    // AddRecentFileEntries.
    fileActions = {
        AddActions(this, {{TrNoop("New Sketch"), TrNoop("Start a new model (clear all history))"), kFileNew}}).front()};
    for (const Submenu& submenu : Submenus()) {
        auto* menu = new QMenu(Tr(submenu.title), parentWidget());
        menu->setIcon(QIcon(submenu.icon));
        addMenu(menu);
        for (QAction* action : AddActions(menu, submenu.rows)) {
            if (!submenu.openToGuests)
                fileActions.push_back(action);
        }
        // Overwritten on each pass, so the last row of the table stays; a row added after Export
        // would take its place.
        exportMenu = menu;
    }
    AddActions(this, {{},
                      {TrNoop("View my files in Quorva Docs..."), TrNoop("View my files in Quorva Docs"),
                       UICommand::kFileViewFilesOnDocs, kCloudIcon}});
}

void FileMenu::AddRecentFileEntries() {
    recentFilesSeparator = addSeparator();
    for (QAction*& action : recentFileActions) {
        action = addAction(QString());
        // The loop variable refers to an array slot, but the capture copies the pointer, so each
        // handler keeps its own action.
        connect(action, &QAction::triggered, this, [this, action] { OnRecentFileTriggered(action); });
        fileActions.push_back(action);
    }
    UpdateRecentFileActions();
}

// Removing equal entries first keeps a file from appearing twice: reopening the third of eight
// moves it to the head and leaves eight. A new file makes nine, and the last is dropped.
void FileMenu::AddRecentFile(const RecentFile& file) {
    QList<RecentFile> files = ReadRecentFiles();
    files.removeAll(file);
    files.prepend(file);
    WriteRecentFiles(files.mid(0, kMaxRecentFiles));
    UpdateRecentFileActions();
}

// Works on the eight fixed actions: with three files stored, the first three are shown and the
// other five hidden, and with none the separator goes too.
void FileMenu::UpdateRecentFileActions() {
    const QList<RecentFile> files = ReadRecentFiles();
    for (int i = 0; i < kMaxRecentFiles; ++i) {
        QAction* action = recentFileActions[i];
        action->setVisible(i < files.size());
        if (i >= files.size())
            continue;
        const QString path = QString::fromStdString(files[i].path);
        QString shown = files[i].isLocal ? fontMetrics().elidedText(path, Qt::ElideMiddle, kRecentPathWidth) : path;
        // A path such as "/a/R&D.vmd" in first place becomes "&1 /a/R&&D.vmd": the single
        // ampersand makes the digit a shortcut key, the doubled one shows as itself. The path is
        // inserted last, so a percent sign in it is not taken for a placeholder.
        action->setText(QStringLiteral("&%1 %2").arg(i + 1).arg(shown.replace('&', "&&")));
        action->setToolTip(path);
        action->setData(QVariant::fromValue(files[i]));
    }
    recentFilesSeparator->setVisible(!files.isEmpty());
}

void FileMenu::SetActionsEnabled(bool enabled) {
    actionsEnabled = enabled;
    for (QAction* action : fileActions)
        action->setEnabled(enabled);
}

void FileMenu::OnRecentFileTriggered(const QAction* action) {
    // The list may change while the question is open.
    const auto file = action->data().value<RecentFile>();
    // A file that has gone since is reported at once.
    if (file.isLocal && !MayOpen(file.path)) {
        widget->Open(file.path, false, true);
        return;
    }
    ConfirmDiscardChanges(Tr("Confirm and discard"), [this, file] { OpenRecentFile(file); });
}

void FileMenu::OpenRecentFile(const RecentFile& file) {
    if (Ardel::IsEditingLink() && !GetMainWindow()->ConfirmOpenDisconnectsArdel())
        return;
    if (file.isLocal) {
        widget->Open(file.path, false, true);
        return;
    }

    const Utils::WaitCursor waitCursor;
    std::string bytes;
    const Tarsis::ErrorCode error = Tarsis::DownloadFile(DepotraDocs::GetBearer(), file.fileInfo, bytes);
    // An empty body counts as a failure even when the download reports success.
    if (error != Tarsis::ErrorCode::Success || bytes.empty()) {
        // The reason is the one the service gave: a refusal or a server's failure is no lost connection.
        const Tarsis::UI::Message message =
            Tarsis::UI::ConstructMessageWithReason(Tarsis::ErrorCode::DownloadFailed, error);
        UI::ShowNotification(message.text, static_cast<NotificationType>(message.type), message.durationMs);
        return;
    }
    OpenCloudDocument(file, bytes);
}

bool FileMenu::OpenCloudDocument(const RecentFile& file, std::string_view content) {
    // The name comes from outside, and the copy is deleted afterwards, so it must not lead out of the folder.
    const std::string path = FileSystem::GetTemporaryFolder() + FileSystem::GetFileName(file.fileInfo.name);
    if (const FileSystem::WriteResult written = FileSystem::WriteFileSafely(path, content); !written) {
        UI::ShowError(Tr("The downloaded file could not be stored.") + "\n" + written.error);
        return false;
    }
    // Set only once the copy is stored, and before Open, so that the window can find it while the
    // file opens.
    pendingCloudFile = file;
    return widget->Open(path, true, true);
}
