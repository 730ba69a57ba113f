#include "ui/mainwindow/QtMainWindow.h"

#include "core/clouddocs/DepotraDocsHelper.h"
#include "core/clouddocs/DocsAccount.h"
#include "core/document/Document.h"
#include "core/files/Files.h"
#include "core/messages/GuiThread.h"
#include "core/system/FileSystem.h"
#include "core/tarsis/Tarsis.h"
#include "ui/common/AsyncTask.h"
#include "ui/mainwindow/CentralWidget.h"
#include "ui/mainwindow/CloudDocsState.h"
#include "ui/mainwindow/DocumentState.h"
#include "ui/mainwindow/WindowSettings.h"

#include <QThreadPool>

using namespace Velmo;
using namespace Velmo::DepotraDocs;
using Tarsis::ErrorCode;

/// What one upload takes along: everything it needs of the window, copied on the GUI thread.
struct CloudUploadAttempt {
    std::string name;
    DepotraDocsActionType action = DepotraDocsActionType::SaveAs;
    /// The user agreed to replace the cloud file of that name.
    bool replaceConfirmed = false;
    /// A second attempt after the cache was reloaded: a name that is still taken ends it.
    bool isRetry = false;

    /// The copy that was uploaded, which the task deletes.
    std::string localPath;
    std::string bytes;
    std::vector<char> thumbnail;
    /// For a save in place, the document's cloud file; otherwise where the user chose to put it.
    Tarsis::FileInfo file;
    Tarsis::HubInfo hub;
    Tarsis::ProjectInfo project;
    std::shared_ptr<DepotraCacheFolder> folder;

    std::uint64_t generation = 0;
    std::uint64_t revision = 0;
    QPointer<QWidget> balloon;
};

/// How an upload ended.
struct CloudUploadResult {
    enum class Outcome {
        Uploaded,
        Failed,
        AskToReplace, ///< the folder holds a file of that name, so the same content may replace it
        NameInUse,    ///< the service holds one, which the user cannot see
        Reload,       ///< the service holds one that the cache does not know: the same content may try again
        Cancelled,    ///< the window is closing
    };

    Outcome outcome = Outcome::Failed;
    ErrorCode reason = ErrorCode::Success;
    Tarsis::FileInfo uploaded;
};

namespace {

using Outcome = CloudUploadResult::Outcome;

bool IsExport(const CloudUploadAttempt& attempt) {
    return attempt.action == DepotraDocsActionType::Export;
}

ErrorCode FailureCode(DepotraDocsActionType action) {
    return action == DepotraDocsActionType::Export ? ErrorCode::ExportFailed : ErrorCode::SaveFailed;
}

void Notify(const Tarsis::UI::Message& message) {
    UI::ShowNotification(message.text, static_cast<NotificationType>(message.type), message.durationMs);
}

/// Where the service's refusal helps the user, it is named.
void NotifyFailure(DepotraDocsActionType action, ErrorCode reason) {
    const bool told = reason == ErrorCode::NoConnection || reason == ErrorCode::NoPermission ||
                      reason == ErrorCode::Unexpected || reason == ErrorCode::FileExists;
    Notify(told ? Tarsis::UI::ConstructMessageWithReason(FailureCode(action), reason)
                : Tarsis::UI::ConstructMessage(FailureCode(action)));
}

CloudUploadResult Failure(ErrorCode reason) {
    return {Outcome::Failed, reason, {}};
}

/// The file is in the cloud: its picture goes beside it, and the cache learns of it where the user may see it.
CloudUploadResult Uploaded(const std::string& bearer, const CloudUploadAttempt& attempt, Tarsis::FileInfo file,
                           const Tarsis::PermissionsInfo& permissions) {
    file.permissions = permissions;
    if (!attempt.thumbnail.empty())
        Tarsis::UploadThumbnail(bearer, file, std::string(attempt.thumbnail.begin(), attempt.thumbnail.end()));
    if (attempt.folder && !permissions.IsUploadOnly() && attempt.folder->GetFolderInfo().id == file.folderId)
        attempt.folder->AddOrUpdateFile(file);
    return {Outcome::Uploaded, ErrorCode::Success, std::move(file)};
}

/// The network half of an upload, on a pool thread. It reads only its attempt and the cache.
CloudUploadResult Send(const CloudUploadAttempt& attempt, const std::function<void()>& started) {
    const std::string bearer = GetBearer();
    if (bearer.empty())
        return Failure(ErrorCode::Unexpected);

    if (attempt.action == DepotraDocsActionType::Save) {
        if (attempt.file.folderId.empty())
            return Failure(ErrorCode::Unexpected);
        started();
        Tarsis::FileInfo updated;
        const ErrorCode error =
            Tarsis::UpdateRemoteFile(bearer, {attempt.file, attempt.bytes}, attempt.project.id, updated);
        if (error != ErrorCode::Success)
            return Failure(error);
        return Uploaded(bearer, attempt, updated, attempt.file.permissions);
    }

    if (!attempt.folder)
        return Failure(ErrorCode::Unexpected);
    const Tarsis::FolderInfo folder = attempt.folder->GetFolderInfo();
    const std::shared_ptr<DepotraCacheFile> known = attempt.folder->FindFileByName(attempt.name).lock();
    if (known && !attempt.replaceConfirmed)
        return {Outcome::AskToReplace};

    started();
    Tarsis::FileInfo stored;
    ErrorCode error = ErrorCode::Success;
    if (attempt.replaceConfirmed) {
        // The cached file keeps its own spelling of the name.
        Tarsis::FileInfo existing = known ? known->GetFileInfo() : Tarsis::FileInfo();
        existing.folderId = folder.id;
        if (existing.name.empty())
            existing.name = attempt.name;
        error = Tarsis::UpdateRemoteFile(bearer, {existing, attempt.bytes}, attempt.project.id, stored);
    } else {
        error = Tarsis::CreateRemoteFile(bearer, attempt.name, attempt.bytes, folder.id, attempt.project.id, stored);
        if (error == ErrorCode::FileExists && folder.permissions.IsUploadOnly())
            return {Outcome::NameInUse};
        if (error == ErrorCode::FileExists && !attempt.isRetry)
            return {Outcome::Reload};
    }
    // A refused replace says why; a refused create names only a lost connection, or a name that is still taken.
    if (error != ErrorCode::Success)
        return Failure(attempt.replaceConfirmed || error != ErrorCode::NoPermission ? error : ErrorCode::Success);
    return Uploaded(bearer, attempt, stored, folder.permissions);
}

} // namespace

void QtMainWindow::UploadToDepotraDocs(const std::string& name, DepotraDocsActionType action, SaveOptions scope,
                                       const Files::FileOptions* options) {
    try {
        auto attempt = std::make_shared<CloudUploadAttempt>();
        attempt->name = name;
        attempt->action = action;
        // The name comes from the user or the service: it must name a file in the temporary folder.
        if (!Tarsis::IsValidFileName(name))
            return NotifyFailure(action, ErrorCode::Unexpected);
        attempt->localPath = FileSystem::GetTemporaryFolder(true) + name;
        attempt->thumbnail = CreateThumbnailPNG();
        attempt->revision = Document::GetRevision();
        attempt->generation = cloudDocs->generation;
        // A copy: the document stays unsaved until the service has it.
        const auto thumbnail = [&] { return attempt->thumbnail; };
        if (!SaveFile(attempt->localPath, scope, thumbnail, false, options))
            return NotifyFailure(action, ErrorCode::Success);
        const std::optional<std::string> bytes = FileSystem::ReadFile(attempt->localPath);
        if (!bytes) {
            FileSystem::Remove(attempt->localPath);
            return NotifyFailure(action, ErrorCode::Success);
        }
        attempt->bytes = *bytes;

        if (action == DepotraDocsActionType::Save) {
            attempt->file = document->file.GetFileInfo();
            attempt->hub = document->file.GetHubInfo();
            attempt->project = document->file.GetProjectInfo();
            // The record may lack the hub's other projects, so a hub that is not cached is not added from it.
            cloudDocs->helper->SelectHubAndProject(attempt->hub.id, attempt->project.id);
            const auto current = cloudDocs->helper->GetCurrentFolder().lock();
            if (current && current->GetFolderInfo().id == attempt->file.folderId)
                attempt->folder = current;
        } else {
            const auto hub = cloudDocs->helper->GetSelectedHub().lock();
            const auto project = cloudDocs->helper->GetSelectedProject().lock();
            attempt->hub = hub ? hub->GetHubInfo() : Tarsis::HubInfo();
            attempt->project = project ? project->GetProjectInfo() : Tarsis::ProjectInfo();
            attempt->folder = cloudDocs->helper->GetCurrentFolder().lock();
        }

        StartUpload(attempt);
    } catch (const std::exception&) {
        NotifyFailure(action, ErrorCode::Unexpected);
    }
}

void QtMainWindow::StartUpload(const std::shared_ptr<CloudUploadAttempt>& attempt) {
    // Shown once the task sends.
    const Tarsis::UI::Message progress =
        Tarsis::UI::ConstructMessage(IsExport(*attempt) ? ErrorCode::ExportUploading : ErrorCode::Uploading);
    attempt->balloon =
        CreateNotificationBalloon(central, static_cast<NotificationType>(progress.type), QTr("Information"),
                                  progress.text, progress.durationMs, nullptr, {}, {}, {});
    attempt->balloon->hide();
    {
        const std::lock_guard lock(cloudDocs->mutex);
        ++cloudDocs->running;
    }
    QThreadPool::globalInstance()->start(new AsyncTask([this, attempt] { RunDepotraDocsUpload(attempt); }));
}

void QtMainWindow::RunDepotraDocsUpload(const std::shared_ptr<CloudUploadAttempt>& attempt) {
    CloudUploadResult result{Outcome::Cancelled};
    {
        const std::lock_guard order(cloudDocs->sending);
        const bool closing = [this] {
            const std::lock_guard lock(cloudDocs->mutex);
            return cloudDocs->closing;
        }();
        if (!closing) {
            try {
                result = Send(*attempt, [this, attempt] {
                    emit StartedUploadProcessSignal();
                    if (attempt->balloon)
                        QMetaObject::invokeMethod(attempt->balloon, "show", Qt::QueuedConnection);
                });
            } catch (const std::exception&) {
                result = Failure(ErrorCode::Unexpected);
            }
        }
    }
    // The attempts that follow a question or a reload send the same bytes.
    FileSystem::Remove(attempt->localPath);
    PostToGuiThread(this, [this, attempt, result] { ApplyUploadResult(attempt, result); });

    const std::lock_guard lock(cloudDocs->mutex);
    --cloudDocs->running;
    cloudDocs->idle.notify_all();
}

void QtMainWindow::ApplyUploadResult(const std::shared_ptr<CloudUploadAttempt>& attempt,
                                     const CloudUploadResult& result) {
    if (attempt->balloon)
        attempt->balloon->close();
    const std::string name = attempt->name;
    const DepotraDocsActionType action = attempt->action;
    const auto reopen = [this, name, action] {
        if (action == DepotraDocsActionType::Export)
            emit ExportToDepotraDocsSignal(name);
        else
            emit SaveAsToDepotraDocsSignal(name);
    };

    switch (result.outcome) {
    case Outcome::Cancelled: return;
    case Outcome::Failed:
        emit FinishedUploadProcessSignal(false, name, action);
        return NotifyFailure(action, result.reason);
    case Outcome::AskToReplace:
        emit SignalShowConfirmationDialog(
            Tr("Replace Existing"), Tr("A sketch with this name already exists. Do you want to replace it?"), Tr("OK"),
            Tr("Cancel"),
            [this, attempt] {
                auto replace = std::make_shared<CloudUploadAttempt>(*attempt);
                replace->replaceConfirmed = true;
                StartUpload(replace);
            },
            [this, attempt, reopen] {
                emit FinishedUploadProcessSignal(false, attempt->name, attempt->action);
                reopen();
            });
        return;
    case Outcome::NameInUse:
        emit SignalShowMessageDialog(
            Tr("Name Already in Use"),
            Tr("A sketch with this name already exists. Please choose a new name and save again."),
            NotificationType::Warning, Tr("OK"), [this, name, action, reopen] {
                emit FinishedUploadProcessSignal(false, name, action);
                reopen();
            });
        return;
    case Outcome::Reload: return ReloadAndRetryUpload(attempt);
    case Outcome::Uploaded: break;
    }

    // Only to the document that was uploaded, and saved only if it has not changed since.
    const bool sameDocument = attempt->generation == cloudDocs->generation;
    if (sameDocument && action == DepotraDocsActionType::SaveAs) {
        document->file.SetCloudInfo(result.uploaded, attempt->hub, attempt->project);
        SetCurrentFileName(attempt->localPath);
        GetWindowSettings().RememberModelPath(attempt->localPath);
    } else if (sameDocument && action == DepotraDocsActionType::Save) {
        document->file.SetFileInfo(result.uploaded);
    }
    if (sameDocument && action != DepotraDocsActionType::Export && attempt->revision == Document::GetRevision())
        Document::MarkSaved();
    emit FinishedUploadProcessSignal(sameDocument, name, action);
    Notify(Tarsis::UI::ConstructMessage(IsExport(*attempt) ? ErrorCode::Exported : ErrorCode::Saved));
    if (sameDocument && action != DepotraDocsActionType::Export)
        kSaveCompleted.Broadcast({SaveLocation::Cloud,
                                  action == DepotraDocsActionType::SaveAs ? SaveKind::SaveAs : SaveKind::Save,
                                  attempt->localPath});
}

void QtMainWindow::ReloadAndRetryUpload(const std::shared_ptr<CloudUploadAttempt>& attempt) {
    DepotraDocsHelper* helper = cloudDocs->helper;
    if (!helper->HasSelection()) {
        emit FinishedUploadProcessSignal(false, attempt->name, attempt->action);
        return NotifyFailure(attempt->action, ErrorCode::FileExists);
    }
    // Whichever comes first, the reload or its failure, ends the wait.
    auto connections = std::make_shared<std::vector<QMetaObject::Connection>>();
    const auto done = [connections] {
        for (const QMetaObject::Connection& connection : *connections)
            QObject::disconnect(connection);
    };
    connections->push_back(connect(helper, &DepotraDocsHelper::RefreshFinishedSignal, this, [this, attempt, done] {
        done();
        emit FinishedUploadProcessSignal(false, attempt->name, attempt->action);
        auto retry = std::make_shared<CloudUploadAttempt>(*attempt);
        retry->isRetry = true;
        StartUpload(retry);
    }));
    connections->push_back(connect(helper, &DepotraDocsHelper::DisplayMessageSignal, this, [this, attempt, done] {
        done();
        emit FinishedUploadProcessSignal(false, attempt->name, attempt->action);
        NotifyFailure(attempt->action, ErrorCode::FileExists);
    }));
    helper->ForceRefresh();
}
