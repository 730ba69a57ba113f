#pragma once

#include "core/clouddocs/DepotraDocsHelper.h"
#include "core/tarsis/Records.h"
#include "core/tarsis/Tarsis.h"
#include "lingvel/I18N.h"
#include "ui/clouddocs/CreateThumbnailWorkerThread.h"
#include "ui/clouddocs/PageData.h"

#include <QWebEngineView>

#include <vector>

class QDialog;
class QWebChannel;
class WaitingSpinner;

namespace Velmo::DepotraDocs {

/// The browser of cloud documents: a page of its own on a private profile that keeps nothing, fed by a docs
/// helper, with a channel object "QtDepotraDocsComponentObjectAPI" (a `PageBridge`) for the page's calls. It never
/// talks to the service itself: listings come from the helper, and files it downloads into the temporary folder.
///
/// Its owner loads the page; once loaded the component configures it and asks the helper for the hubs. The view is
/// disabled from each request to the helper until its answer or a message arrives.
class DepotraBaseReactComponent : public QWebEngineView {
    Q_OBJECT

public:
    /// Throws `std::runtime_error` when it has no page.
    DepotraBaseReactComponent(DepotraDocsHelper* helper, QWidget* parent);
    ~DepotraBaseReactComponent() override;

    void LoadPage(const QString& url);
    /// Runs a call of the page's bridge; nothing while the page is not loaded, as loading sends it everything anew.
    void RunJavaScript(const QString& script);
    /// Configures the page again and refreshes, as after a sign-in change.
    void Reinitialize();

    WaitingSpinner* GetSpinner() const { return spinner; }

signals:
    void OnCloseSignal();
    /// The file lies at `tempFile`, below the temporary folder.
    void DownloadCompleteSignal(I18nString tempFile, Velmo::Tarsis::FileInfo file);
    void DisplayMessageSignal(Velmo::Tarsis::UI::Message msg);

public slots:
    void ReceivedHubsAndProjects(std::vector<Velmo::Tarsis::HubInfo> hubs);
    void ReceivedFolderContent(Velmo::Tarsis::FolderContents content);
    void DisplayMessage(Velmo::Tarsis::UI::Message msg);
    void NotifyThumbnailRequested(Velmo::Tarsis::FileInfo file);
    /// Downloads on the thread pool; a file whose name has no last component of its own is refused.
    void DownloadFile(Velmo::Tarsis::FileInfo file);
    void RequestThumbnailCreation(Velmo::Tarsis::FileInfo file);

public:
    // Called by the page, through the bridge.
    void OnAccountProjectChanged(QString accountProjectJson);
    void OnCloseClicked();
    void OnClickItem(QString fileInfoJson);
    void OnRefresh();
    void OnThumbnailError(QString fileInfoJson);

protected:
    virtual void BuildInitConfig() = 0;
    /// After every listing: tells the user when the folder holds nothing to work with.
    virtual void ReportEmptyFolder(const Velmo::Tarsis::FolderContents& content) = 0;
    virtual void OnFolderChosen(const Velmo::Tarsis::FolderInfo& folder);
    virtual void OnFileChosen(const Velmo::Tarsis::FileInfo& file);

    /// Puts the bridge in place of the one the page would see; before the page is loaded.
    void SetBridge(QObject* bridge);
    /// Sends the configuration with `initComponent`.
    void SendInitConfig(const InitConfig& config);
    void contextMenuEvent(QContextMenuEvent* event) override;

    DepotraDocsHelper* const helper;
    WaitingSpinner* spinner = nullptr;

private:
    void OnLoadFinished();
    void RunPageCall(const std::string& statement);
    void EnableView();

    CreateThumbnailWorkerThread thumbnailWorker;
    QWebChannel* channel = nullptr;
    QObject* bridge = nullptr;
    bool pageLoaded = false;
};

/// Makes the gallery the whole of `dialog`: a frameless window of the gallery's size for `parent`, whose page's
/// corners show through, that takes the gallery's focus and closes when the page asks.
void HoldInDialog(DepotraBaseReactComponent& gallery, QDialog& dialog, QWidget* parent);

} // namespace Velmo::DepotraDocs
