/*
 * Feeds the cloud page its configuration, explains folders with nothing to show and keeps the
 * spinner in step with downloads. OnFileChosen counts a download before handing it to the base
 * class, whose completion and message signals count it off again, so each Start is paired with one
 * Stop.
 */
#include "ui/contentlibrary/module/DepotraContentLibraryComponent.h"

#include "ui/account/SignInManager.h"
#include "ui/clouddocs/module/DepotraOpenGalleryComponent.h"
#include "ui/common/WaitingSpinner.h"
#include "ui/mainwindow/QtMainWindow.h"

using namespace Velmo;
using namespace Velmo::DepotraDocs;
using Tarsis::ErrorCode;

DepotraContentLibraryComponent::DepotraContentLibraryComponent(DepotraDocsHelper* helper, QWidget* parent)
    : DepotraBaseReactComponent(helper, parent) {
    const auto downloadEnded = [this] {
        // A message can come without a counted download, as for a name that OnFileChosen passes on
        // uncounted. The count must not fall below zero, nor Stop run without its Start.
        if (downloadsRunning == 0)
            return;
        --downloadsRunning;
        spinner->Stop();
    };
    connect(this, &DepotraBaseReactComponent::DownloadCompleteSignal, this, downloadEnded);
    // The component's own messages are those of failed downloads.
    connect(this, &DepotraBaseReactComponent::DisplayMessageSignal, this, downloadEnded);
}

void DepotraContentLibraryComponent::BuildInitConfig() {
    InitConfig config;
    config.type = PageType::ContentLibrary;
    config.supportedFileTypes =
        Files::GetSupportedFilesList(Files::Action::Import, Files::ContentType::Model, QtMainWindow::IsDotMenuShown(),
                                     UI::VelmoDialogBox::CloudContentLibrary);
    config.docsPageUrl = GetProjectsPageUrl();
    SendInitConfig(config);
}

void DepotraContentLibraryComponent::ReportEmptyFolder(const Tarsis::FolderContents& content) {
    if (!HasNothingToShow(content, Files::Action::Open, UI::VelmoDialogBox::CloudContentLibrary))
        return;
    const auto folder = helper->GetCurrentFolder().lock();
    if (!folder)
        return;
    // The project's root is tested first, so a root that only allows uploads still gets
    // ContentTopLevel.
    ErrorCode code = ErrorCode::NoContent;
    if (helper->IsAtProjectRoot())
        code = ErrorCode::ContentTopLevel;
    else if (folder->GetFolderInfo().permissions.IsUploadOnly())
        code = ErrorCode::UploadOnlyFolder;
    DisplayMessage(Tarsis::UI::ConstructMessage(code));
}

// "Plans/House.vmd" is checked as "House.vmd". Without a separator find_last_of gives npos, and
// adding 1 wraps to 0, which keeps the whole name.
void DepotraContentLibraryComponent::OnFileChosen(const Tarsis::FileInfo& file) {
    // The base refuses such a name at once, without a download to wait for.
    const std::string name = file.name.substr(file.name.find_last_of("/\\") + 1);
    if (!Tarsis::IsValidFileName(name))
        return DownloadFile(file);
    // Counted before the call, since a signal sent from within DownloadFile would otherwise find a
    // count of zero and leave the spinner turning.
    ++downloadsRunning;
    spinner->Start();
    DownloadFile(file);
}

void DepotraContentLibraryComponent::OnRefreshClicked() {
    if (!SignInManager::Instance()->IsLoggedIn())
        return;
    RunJavaScript("DepotraDocsComponentJSAPI.setRefreshUIState();");
    OnRefresh();
}
