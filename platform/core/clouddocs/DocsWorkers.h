#pragma once

#include "core/tarsis/Tarsis.h"

#include <QMetaType>
#include <QThread>

#include <memory>
#include <vector>

Q_DECLARE_METATYPE(std::vector<Velmo::Tarsis::HubInfo>)
Q_DECLARE_METATYPE(Velmo::Tarsis::FileInfo)
Q_DECLARE_METATYPE(Velmo::Tarsis::FolderContents)
Q_DECLARE_METATYPE(Velmo::Tarsis::ErrorCode)
Q_DECLARE_METATYPE(Velmo::Tarsis::UI::Message)

namespace Velmo::DepotraDocs {

class DepotraCacheFolder;
class DepotraCacheHub;
class DepotraCacheProject;
class DepotraDocsHelper;

/// Lists the hubs with their projects into the cache. Ends without a word while nobody is signed in, and drops
/// its result when interrupted.
class HubsProjectsWorkerThread : public QThread {
    Q_OBJECT

signals:
    void ReceivedHubsProjectsSignal(const std::vector<Velmo::Tarsis::HubInfo>& hubs);
    void TarsisErrorSignal(const Velmo::Tarsis::ErrorCode& code);

protected:
    void run() override;
};

/// Lists the helper's current folder, or its project's top level, into the cache.
class ListFilesWorkerThread : public QThread {
    Q_OBJECT

public:
    explicit ListFilesWorkerThread(DepotraDocsHelper* helper);

    /// Lists the helper's selection as it is now, even when the user moves on meanwhile.
    void List();

signals:
    void ReceivedFolderContentSignal(const Velmo::Tarsis::FolderContents& content);
    void TarsisErrorSignal(const Velmo::Tarsis::ErrorCode& code);

protected:
    void run() override;

private:
    void ListTopLevel(const std::string& bearer, const Tarsis::HubInfo& hub,
                      const std::shared_ptr<DepotraCacheProject>& project);

    DepotraDocsHelper* const helper;
    std::weak_ptr<DepotraCacheHub> hub;
    std::weak_ptr<DepotraCacheProject> project;
    std::weak_ptr<DepotraCacheFolder> folder;
};

} // namespace Velmo::DepotraDocs
