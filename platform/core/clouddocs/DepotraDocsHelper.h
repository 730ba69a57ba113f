#pragma once

#include "core/clouddocs/DepotraCache.h"
#include "core/clouddocs/DocsWorkers.h"

#include <QObject>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace Velmo::DepotraDocs {

/// Between a browsing page and the cloud document service: keeps the user's hub, project and current folder,
/// answers from the shared cache where it can, and otherwise lists on a worker thread. Lives on the GUI thread, and
/// its signals arrive there.
///
/// Each user of the service has a helper of its own, so that their selections stay apart; all share the cache.
class DepotraDocsHelper : public QObject {
    Q_OBJECT

public:
    explicit DepotraDocsHelper(QObject* parent = nullptr);
    /// Waits for the workers, which drop what they were listing.
    ~DepotraDocsHelper() override;

    /// Sends the hubs and the current folder's contents: from the cache when it holds them, else from the service.
    void Refresh();
    /// The same, from the service in any case.
    void ForceRefresh();
    /// Moves to the folder with the id (empty: the project's top level) and sends its contents. The id may also
    /// name an ancestor; an id found nowhere leads to the project's top level. Refused without a signal for a hub
    /// or project that is not cached, and dropped while a listing runs.
    void RequestFolderContent(const Tarsis::HubInfo& hub, const Tarsis::ProjectInfo& project,
                              const std::string& folderId);

    void ClearSelection();
    std::weak_ptr<DepotraCacheHub> GetSelectedHub() const;
    std::weak_ptr<DepotraCacheProject> GetSelectedProject() const;
    std::weak_ptr<DepotraCacheFolder> GetCurrentFolder() const;
    /// Selects the cached hub and its project; false when either is missing. The current folder stays.
    bool SelectHubAndProject(const std::string& hubId, const std::string& projectId);
    /// The project's root, or no folder while the project's top level was never listed.
    void SelectProjectRoot();
    void SetCurrentFolder(const std::weak_ptr<DepotraCacheFolder>& folder);

    /// The folders from the project's root down to the current one; empty without a hub and project.
    std::vector<Tarsis::FolderInfo> GetNavigation() const;
    bool IsAtProjectRoot() const;
    bool HasSelection() const;

    /// Whether a worker is listing; for tests.
    bool IsBusy() const;

signals:
    /// A forced refresh has ended with the listing of a folder.
    void RefreshFinishedSignal();
    void DisplayMessageSignal(const Velmo::Tarsis::UI::Message& msg);
    void SendHubsProjectsSignal(const std::vector<Velmo::Tarsis::HubInfo>& hubs);
    void SendFolderContentSignal(const Velmo::Tarsis::FolderContents& content);

public slots:
    void ProcessHubsProjects(const std::vector<Velmo::Tarsis::HubInfo>& hubs);
    void ProcessFolderContent(const Velmo::Tarsis::FolderContents& content);
    void ProcessTarsisError(const Velmo::Tarsis::ErrorCode& errorCode);

private:
    struct Selection {
        std::weak_ptr<DepotraCacheHub> hub;
        std::weak_ptr<DepotraCacheProject> project;
        std::weak_ptr<DepotraCacheFolder> folder;
    };
    Selection GetSelection() const;
    void MoveCurrentFolder(const std::string& folderId);
    std::string GetCurrentFolderId() const;

    HubsProjectsWorkerThread hubsWorker;
    ListFilesWorkerThread listWorker;
    Selection selection;
    bool forceRefresh = false;
    /// Guards the selection, which the listing worker reads and moves. The standard library's, whose hand-over the
    /// thread sanitizer sees, unlike that of Qt's locks.
    mutable std::mutex mutex;
};

} // namespace Velmo::DepotraDocs
