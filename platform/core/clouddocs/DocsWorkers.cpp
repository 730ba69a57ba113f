/*
 * Runs the blocking service requests on two threads: one lists hubs with their projects, the other
 * a single folder or a project's top level. Each stores a successful result in the shared cache
 * before it emits the signal, so slots find the cache up to date. Failures and interruptions leave
 * the cache as it was.
 */
#include "core/clouddocs/DocsWorkers.h"

#include "core/clouddocs/DepotraDocsHelper.h"
#include "core/clouddocs/DocsAccount.h"

namespace Velmo::DepotraDocs {

using Tarsis::ErrorCode;

void HubsProjectsWorkerThread::run() {
    const std::string bearer = GetBearer();
    if (bearer.empty())
        return;
    std::vector<Tarsis::HubInfo> hubs;
    const ErrorCode result = Tarsis::GetHubsWithProjects(bearer, hubs);
    // Checked before the cache or a signal is touched, so an interrupted listing leaves no trace.
    if (isInterruptionRequested())
        return;
    if (result != ErrorCode::Success) {
        emit TarsisErrorSignal(result == ErrorCode::NoConnection ? ErrorCode::NoConnection : ErrorCode::HubsFailed);
        return;
    }
    DepotraCache::Instance().UpdateHubs(hubs);
    emit ReceivedHubsProjectsSignal(hubs);
}

ListFilesWorkerThread::ListFilesWorkerThread(DepotraDocsHelper* helper) : QThread(helper), helper(helper) {}

void ListFilesWorkerThread::List() {
    // Copied on the caller's thread before the start, so that later navigation does not change
    // what this run lists. The worker must not be running, which RequestFolderContent checks.
    hub = helper->GetSelectedHub();
    project = helper->GetSelectedProject();
    folder = helper->GetCurrentFolder();
    start();
}

void ListFilesWorkerThread::run() {
    // These strong references keep the objects alive during the requests, even if the cache drops
    // them meanwhile.
    const auto hub = this->hub.lock();
    const auto project = this->project.lock();
    const auto folder = this->folder.lock();
    const std::string bearer = GetBearer();
    if (bearer.empty() || !hub || !project)
        return;
    // The top level has a request of its own. It is used when the root was never listed, when no
    // folder is selected, and when the selected folder is the root itself.
    if (!project->HasRootFolder() || !folder || folder->GetFolderInfo().id == project->GetProjectInfo().rootFolderId) {
        ListTopLevel(bearer, hub->GetHubInfo(), project);
        return;
    }

    const Tarsis::ProjectInfo projectInfo = project->GetProjectInfo();
    Tarsis::FolderContents contents;
    const ErrorCode result = Tarsis::ListContents(bearer, projectInfo.id, folder->GetFolderInfo().id, contents);
    if (isInterruptionRequested())
        return;
    if (result != ErrorCode::Success) {
        emit TarsisErrorSignal(ErrorCode::ListingFailed);
        return;
    }
    // Done before SetContents, so that the cache and the signal get the same records.
    Tarsis::GetContentPermissions(bearer, projectInfo.id, contents);
    for (Tarsis::FileInfo& file : contents.files) {
        if (file.extension == "vmdf")
            Tarsis::GetArdelFamilyInfo(bearer, file);
    }
    folder->SetContents(contents);
    emit ReceivedFolderContentSignal(contents);
}

void ListFilesWorkerThread::ListTopLevel(const std::string& bearer, const Tarsis::HubInfo& hub,
                                         const std::shared_ptr<DepotraCacheProject>& cached) {
    const Tarsis::ProjectInfo project = cached->GetProjectInfo();
    Tarsis::FolderContents contents;
    const ErrorCode result = Tarsis::GetTopFolders(bearer, hub.id, project.id, contents);
    if (isInterruptionRequested())
        return;
    if (result != ErrorCode::Success) {
        emit TarsisErrorSignal(ErrorCode::ListingFailed);
        return;
    }
    Tarsis::GetContentPermissions(bearer, project.id, contents);

    // An existing root is kept and only its children change, so references to it stay valid.
    if (!cached->HasRootFolder()) {
        // A project here is a folder like any other: what the user may do at its top level is what the service
        // says, so that a project without folders can still be saved into.
        Tarsis::FolderInfo root;
        root.id = project.rootFolderId;
        root.type = "folders";
        root.name = project.name;
        root.permissions = contents.folderPermissions;
        cached->SetRootFolder(root);
    }
    const auto root = cached->GetRootFolder().lock();
    // Moved before the signal, so that slots which ask for the navigation already find the root.
    helper->SetCurrentFolder(root);
    root->SetContents(contents);
    emit ReceivedFolderContentSignal(contents);
}

} // namespace Velmo::DepotraDocs
