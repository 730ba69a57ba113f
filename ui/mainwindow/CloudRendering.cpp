#include "ui/mainwindow/QtMainWindow.h"

#include "core/files/Files.h"
#include "core/system/FileSystem.h"
#include "ui/account/SignInManager.h"
#include "ui/cloudservices/PixwellController.h"
#include "ui/common/WaitCursor.h"

namespace {

/// Beside the temporary files of other services, which name theirs after the sketch too.
constexpr char kSceneFolder[] = "Render/";

} // namespace

const std::shared_ptr<Velmo::PixwellController>& QtMainWindow::GetPixwellController() const {
    return cloudRendering;
}

void QtMainWindow::StartCloudRender() {
    std::string sceneId = Velmo::FileSystem::GetFileStem(Velmo::GetCurrentFileName());
    if (sceneId.empty())
        sceneId = "Untitled";
    // Signed out, the controller says so and sends nothing, so there is nothing to write either.
    std::string scenePackage;
    if (SignInManager::Instance()->IsLoggedIn()) {
        const Velmo::Utils::WaitCursor waitCursor;
        const std::string folder = Velmo::FileSystem::GetTemporaryFolder(true) + kSceneFolder;
        Velmo::FileSystem::CreateDirectories(folder);
        // A copy in the native format: the sketch stays the document, and as modified as it was.
        scenePackage = folder + sceneId + ".vmd";
        if (!Velmo::SaveFile(scenePackage))
            return;
    }
    cloudRendering->StartRender(sceneId, scenePackage);
}
