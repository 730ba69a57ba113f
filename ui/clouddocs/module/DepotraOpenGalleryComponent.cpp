/*
 * Fits the cloud browser to opening or importing: one flag picks the action, which decides the
 * extensions sent to the page and whether a listing counts as empty. The emptiness test is a free
 * function that the save gallery shares.
 */
#include "ui/clouddocs/module/DepotraOpenGalleryComponent.h"

#include "ui/mainwindow/QtMainWindow.h"

namespace Velmo::DepotraDocs {

bool HasNothingToShow(const Tarsis::FolderContents& content, Files::Action action, UI::VelmoDialogBox dialog) {
    // An empty listing counts too, as none_of holds for no files. A folder with just "read me.txt"
    // has nothing to open, but one subfolder beside it is enough to make this false.
    return content.folders.empty() &&
           std::none_of(content.files.begin(), content.files.end(), [&](const Tarsis::FileInfo& file) {
               return Files::IsFileSupported(file.extension, action, Files::ContentType::Model, dialog);
           });
}

DepotraOpenGalleryComponent::DepotraOpenGalleryComponent(DepotraDocsHelper* helper, QWidget* parent, bool importMode)
    : DepotraBaseReactComponent(helper, parent), importMode(importMode) {}

Files::Action DepotraOpenGalleryComponent::GetAction() const {
    return importMode ? Files::Action::Import : Files::Action::Open;
}

void DepotraOpenGalleryComponent::BuildInitConfig() {
    SendInitConfig({PageType::OpenGallery,
                    Files::GetSupportedFilesList(GetAction(), Files::ContentType::Model, QtMainWindow::IsDotMenuShown(),
                                                 UI::VelmoDialogBox::CloudDocuments),
                    windowTitle().toStdString(),
                    {},
                    GetProjectsPageUrl()});
}

void DepotraOpenGalleryComponent::ReportEmptyFolder(const Tarsis::FolderContents& content) {
    if (!HasNothingToShow(content, GetAction(), UI::VelmoDialogBox::CloudDocuments))
        return;
    const auto folder = helper->GetCurrentFolder().lock();
    Tarsis::ErrorCode code = Tarsis::ErrorCode::NothingToOpen;
    // The order decides: at a project's root the top-level message wins even if the folder is
    // upload-only. NothingToOpen remains for the rest, also when the folder is gone.
    if (helper->IsAtProjectRoot())
        code = Tarsis::ErrorCode::ProjectTopLevel;
    else if (folder && folder->GetFolderInfo().permissions.IsUploadOnly())
        code = Tarsis::ErrorCode::UploadOnlyFolder;
    DisplayMessage(Tarsis::UI::ConstructMessage(code));
}

void DepotraOpenGalleryComponent::OnFileChosen(const Tarsis::FileInfo& file) {
    // A file that may not be downloaded is veiled on the page, whatever else the user may do with it.
    if (file.permissions.download)
        DownloadFile(file);
}

} // namespace Velmo::DepotraDocs
