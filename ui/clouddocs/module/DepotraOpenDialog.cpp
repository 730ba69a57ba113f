/*
 * Lets the user pick a cloud file and opens it, or imports it into the current document. The
 * gallery downloads the choice and signals the dialog, which notes the cloud origin, hands the
 * local copy to the main window or the importer, and closes on success.
 */
#include "ui/clouddocs/module/DepotraOpenDialog.h"

#include "core/files/Files.h"
#include "core/system/FileSystem.h"
#include "ui/clouddocs/module/DepotraOpenGalleryComponent.h"
#include "ui/mainwindow/FileMenu.h"
#include "ui/mainwindow/QtMainWindow.h"
#include "ui/mainwindow/WindowControls.h"

#include <filesystem>
#include <limits>

namespace Velmo::DepotraDocs {

DepotraOpenDialog::DepotraOpenDialog(DepotraDocsHelper* helper, QWidget* parent, bool import)
    : QDialog(parent), helper(helper), importMode(import) {
    setObjectName("DepotraDocsOpenDialog");
    gallery = new DepotraOpenGalleryComponent(helper, this, import);
    // The gallery reads this title back when it configures the page, so it is set before the page
    // loads.
    gallery->setWindowTitle(import ? QTr("Import from Quorva Docs...") : QTr("Open from Quorva Docs..."));
    HoldInDialog(*gallery, *this, parent);

    // These are the names in the signal's declaration, under which Qt can look the types up for a
    // queued delivery.
    qRegisterMetaType<I18nString>("I18nString");
    qRegisterMetaType<Tarsis::FileInfo>("Velmo::Tarsis::FileInfo");
    connect(gallery, &DepotraBaseReactComponent::DownloadCompleteSignal, this, &DepotraOpenDialog::OnDownloadComplete);
    gallery->LoadPage("qrc:/html/galleryDialog.html");
}

void DepotraOpenDialog::OnDownloadComplete(const I18nString& path, const Tarsis::FileInfo& file) {
    const auto hub = helper->GetSelectedHub().lock();
    const auto project = helper->GetSelectedProject().lock();
    // Noted before OpenFile, so the origin is already there while the file opens. A hub or project
    // that is gone leaves an empty record.
    if (QtMainWindow* window = GetMainWindow(); window && window->GetControls().fileMenu)
        window->GetControls().fileMenu->pendingCloudFile =
            RecentFile(hub ? hub->GetHubInfo() : Tarsis::HubInfo(),
                       project ? project->GetProjectInfo() : Tarsis::ProjectInfo(), file);
    OpenFile(path);
}

void DepotraOpenDialog::OpenFile(QString path) {
    const std::string file = path.toStdString();
    bool done = false;
    if (importMode) {
        done = ImportFile(file, true, std::numeric_limits<std::uint64_t>::max(), false);
        // The copy lies alone in a folder of its own.
        std::error_code ignored;
        std::filesystem::remove(file, ignored);
        // This removes an empty folder and nothing else; a failure is ignored. In open mode the
        // copy stays, as it becomes the document's file.
        std::filesystem::remove(std::filesystem::path(file).parent_path(), ignored);
    } else if (QtMainWindow* window = GetMainWindow()) {
        done = window->Open(file, true, true);
    }
    if (!done)
        return gallery->DisplayMessage(Tarsis::UI::ConstructMessage(Tarsis::ErrorCode::DownloadFailed));
    close();
}

} // namespace Velmo::DepotraDocs
