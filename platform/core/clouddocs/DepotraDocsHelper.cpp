/*
 * Turns requests for hubs and folders into signals, either at once from the shared cache or later
 * through two worker threads. Refresh and RequestFolderContent first settle the selection, then
 * answer or start a worker; the worker fills the cache and its signal comes back to one of the
 * Process slots, which passes the result on. `forceRefresh` bypasses the cache from ForceRefresh
 * until a folder listing arrives. The selection holds weak references, so it has to be locked and
 * checked at each use.
 */
#include "core/clouddocs/DepotraDocsHelper.h"

namespace Velmo::DepotraDocs {

DepotraDocsHelper::DepotraDocsHelper(QObject* parent) : QObject(parent), listWorker(this) {
    // The workers emit from their own threads, so the arguments travel in queued events, for which
    // Qt must know the types. The names carry the namespaces, as the signal declarations do.
    qRegisterMetaType<std::vector<Tarsis::HubInfo>>("std::vector<Velmo::Tarsis::HubInfo>");
    qRegisterMetaType<Tarsis::FileInfo>("Velmo::Tarsis::FileInfo");
    qRegisterMetaType<Tarsis::FolderContents>("Velmo::Tarsis::FolderContents");
    qRegisterMetaType<Tarsis::ErrorCode>("Velmo::Tarsis::ErrorCode");
    qRegisterMetaType<Tarsis::UI::Message>("Velmo::Tarsis::UI::Message");

    connect(&listWorker, &ListFilesWorkerThread::ReceivedFolderContentSignal, this,
            &DepotraDocsHelper::ProcessFolderContent);
    connect(&listWorker, &ListFilesWorkerThread::TarsisErrorSignal, this, &DepotraDocsHelper::ProcessTarsisError);
    connect(&hubsWorker, &HubsProjectsWorkerThread::ReceivedHubsProjectsSignal, this,
            &DepotraDocsHelper::ProcessHubsProjects);
    connect(&hubsWorker, &HubsProjectsWorkerThread::TarsisErrorSignal, this, &DepotraDocsHelper::ProcessTarsisError);
}

DepotraDocsHelper::~DepotraDocsHelper() {
    // Both are asked to stop before either is waited for, so they wind down side by side. A
    // request under way is not cut short: the workers look at the flag only after it returns.
    hubsWorker.requestInterruption();
    listWorker.requestInterruption();
    hubsWorker.wait();
    listWorker.wait();
}

void DepotraDocsHelper::Refresh() {
    if (hubsWorker.isRunning())
        return;
    DepotraCache& cache = DepotraCache::Instance();
    if (forceRefresh) {
        // The listing that runs ends the refresh.
        if (listWorker.isRunning())
            emit SendHubsProjectsSignal(cache.GetHubs());
        else
            hubsWorker.start();
        return;
    }
    if (cache.IsEmpty()) {
        hubsWorker.start();
        return;
    }
    // The hub and project can outlive the folder, for example when its parent was listed again and
    // got new child objects. Browsing then resumes at the project's root.
    if (const Selection chosen = GetSelection(); chosen.folder.expired() && HasSelection())
        SelectProjectRoot();
    emit SendHubsProjectsSignal(cache.GetHubs());
    // Read again, since the root may have been selected above and a slot of the signal may have
    // changed the selection.
    const Selection chosen = GetSelection();
    const auto hub = chosen.hub.lock();
    const auto project = chosen.project.lock();
    if (hub && project)
        RequestFolderContent(hub->GetHubInfo(), project->GetProjectInfo(), GetCurrentFolderId());
}

void DepotraDocsHelper::ForceRefresh() {
    // Set before the call, so that it counts even when Refresh returns at once because the hubs
    // are being listed: ProcessHubsProjects then finds it and lists the current folder anew.
    forceRefresh = true;
    Refresh();
}

void DepotraDocsHelper::RequestFolderContent(const Tarsis::HubInfo& hub, const Tarsis::ProjectInfo& project,
                                             const std::string& folderId) {
    // An empty hub or project id keeps the present selection and only moves the folder.
    if (!hub.id.empty() && !project.id.empty() && !SelectHubAndProject(hub.id, project.id))
        return;
    MoveCurrentFolder(folderId);
    if (listWorker.isRunning())
        return;
    const auto folder = GetCurrentFolder().lock();
    if (!forceRefresh && folder && folder->IsContentsLoaded()) {
        emit SendFolderContentSignal(folder->GetContents());
        return;
    }
    listWorker.List();
}

// Compares the id with the current folder, its direct children and its ancestors, in that order.
// From B in root > A > B, the id of root passes through A and stops at root; an unknown id takes
// the same way and ends there too.
void DepotraDocsHelper::MoveCurrentFolder(const std::string& folderId) {
    const auto current = GetCurrentFolder().lock();
    if (!current || folderId.empty()) {
        SelectProjectRoot();
        return;
    }
    if (current->GetFolderInfo().id == folderId)
        return;
    if (const auto child = current->FindFolder(folderId).lock()) {
        SetCurrentFolder(child);
        return;
    }
    // Up to the ancestor with the id, or to the root when none has it.
    for (auto parent = current->GetParentFolder().lock(); parent; parent = parent->GetParentFolder().lock()) {
        SetCurrentFolder(parent);
        if (parent->GetFolderInfo().id == folderId)
            return;
    }
}

void DepotraDocsHelper::ProcessHubsProjects(const std::vector<Tarsis::HubInfo>& hubs) {
    // The worker ends right after it sent this, and must be seen to have ended by the requests that follow.
    hubsWorker.wait();
    emit SendHubsProjectsSignal(hubs);
    const Selection chosen = GetSelection();
    const auto hub = chosen.hub.lock();
    const auto project = chosen.project.lock();
    // The cache updates projects in place, so a selection made earlier still holds if the service
    // still lists it. Without a forced refresh, the empty id leads to the project's top level.
    if (hub && project)
        RequestFolderContent(hub->GetHubInfo(), project->GetProjectInfo(),
                             forceRefresh ? GetCurrentFolderId() : std::string());
}

void DepotraDocsHelper::ProcessFolderContent(const Tarsis::FolderContents& content) {
    // A slot of the signal below may ask for the next folder, and that request would be dropped
    // while the thread still counts as running.
    listWorker.wait();
    emit SendFolderContentSignal(content);
    if (forceRefresh) {
        // Cleared before the signal, so that a slot which requests a folder can be answered from
        // the cache.
        forceRefresh = false;
        emit RefreshFinishedSignal();
    }
}

void DepotraDocsHelper::ProcessTarsisError(const Tarsis::ErrorCode& errorCode) {
    // Either worker may be the sender; in a direct call there is none, and nothing is waited for.
    if (auto* worker = qobject_cast<QThread*>(sender()))
        worker->wait();
    emit DisplayMessageSignal(Tarsis::UI::ConstructMessage(errorCode));
}

void DepotraDocsHelper::ClearSelection() {
    const std::lock_guard lock(mutex);
    selection = {};
}

std::weak_ptr<DepotraCacheHub> DepotraDocsHelper::GetSelectedHub() const {
    return GetSelection().hub;
}

std::weak_ptr<DepotraCacheProject> DepotraDocsHelper::GetSelectedProject() const {
    return GetSelection().project;
}

std::weak_ptr<DepotraCacheFolder> DepotraDocsHelper::GetCurrentFolder() const {
    return GetSelection().folder;
}

// On a miss the selection lacks a hub or a project, so HasSelection turns false.
bool DepotraDocsHelper::SelectHubAndProject(const std::string& hubId, const std::string& projectId) {
    const auto hub = DepotraCache::Instance().FindHub(hubId).lock();
    const std::lock_guard lock(mutex);
    selection.hub = hub;
    if (!hub)
        return false;
    selection.project = hub->FindProject(projectId);
    return !selection.project.expired();
}

// The cache's mutex is taken inside the selection's. Code that holds the cache's mutex must not
// call in here, or two threads could block each other.
void DepotraDocsHelper::SelectProjectRoot() {
    const std::lock_guard lock(mutex);
    const auto project = selection.project.lock();
    selection.folder = project ? project->GetRootFolder() : std::weak_ptr<DepotraCacheFolder>();
}

void DepotraDocsHelper::SetCurrentFolder(const std::weak_ptr<DepotraCacheFolder>& folder) {
    const std::lock_guard lock(mutex);
    selection.folder = folder;
}

std::vector<Tarsis::FolderInfo> DepotraDocsHelper::GetNavigation() const {
    if (!HasSelection())
        return {};
    std::vector<Tarsis::FolderInfo> path;
    for (auto folder = GetCurrentFolder().lock(); folder; folder = folder->GetParentFolder().lock())
        path.insert(path.begin(), folder->GetFolderInfo());
    return path;
}

// Works on one snapshot, so that project and folder belong to the same moment, and compares ids,
// not objects.
bool DepotraDocsHelper::IsAtProjectRoot() const {
    const Selection chosen = GetSelection();
    const auto project = chosen.project.lock();
    const auto folder = chosen.folder.lock();
    return project && folder && project->GetProjectInfo().rootFolderId == folder->GetFolderInfo().id;
}

bool DepotraDocsHelper::HasSelection() const {
    const Selection chosen = GetSelection();
    return !chosen.hub.expired() && !chosen.project.expired();
}

bool DepotraDocsHelper::IsBusy() const {
    return hubsWorker.isRunning() || listWorker.isRunning();
}

DepotraDocsHelper::Selection DepotraDocsHelper::GetSelection() const {
    const std::lock_guard lock(mutex);
    return selection;
}

std::string DepotraDocsHelper::GetCurrentFolderId() const {
    const auto folder = GetCurrentFolder().lock();
    return folder ? folder->GetFolderInfo().id : std::string();
}

} // namespace Velmo::DepotraDocs
