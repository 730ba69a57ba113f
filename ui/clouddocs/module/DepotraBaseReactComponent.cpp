/*
 * Shows the cloud-documents page in a web view and carries data between the page, the helper and
 * the service. What the user chooses on the page arrives as JSON text, is parsed, and becomes a
 * request to the helper. The helper's answers come back as queued signals and are turned into
 * script statements, which run only while a page is loaded. The view is disabled while a listing
 * is awaited, and the listing or a message enables it again. Downloads and thumbnail requests run
 * on other threads and return to the GUI thread before they touch the view.
 */
#include "ui/clouddocs/module/DepotraBaseReactComponent.h"

#include "core/app/Testing.h"
#include "core/messages/GuiThread.h"
#include "core/scripting/ConsoleLog.h"
#include "core/system/FileSystem.h"
#include "core/tarsis/RecordsJson.h"
#include "ui/account/SignInManager.h"
#include "ui/clouddocs/GallerySize.h"
#include "ui/clouddocs/module/CustomQWebEnginePage.h"
#include "ui/clouddocs/module/PageBridge.h"
#include "ui/clouddocs/module/ThumbnailRequestInterceptor.h"
#include "ui/common/AsyncTask.h"
#include "ui/common/WaitingSpinner.h"
#include "ui/plugins/module/PluginDialog.h"

#include <QContextMenuEvent>
#include <QDialog>
#include <QMenu>
#include <QPointer>
#include <QThreadPool>
#include <QVBoxLayout>
#include <QWebChannel>
#include <QWebEngineProfile>
#include <QWebEngineSettings>

#include <filesystem>
#include <stdexcept>

namespace Velmo::DepotraDocs {
namespace {

using nlohmann::json;
using Tarsis::ErrorCode;

// The page's script finds the bridge under this name in the web channel, so both sides must agree
// on it.
constexpr char kChannelObject[] = "QtDepotraDocsComponentObjectAPI";
/// How long the page waits before it loads a thumbnail again that the service was asked to make.
constexpr std::chrono::milliseconds kThumbnailRetryDelay{8000};

// The text that an action already has is the key of its translation, so a menu must pass through
// here only once.
void TranslateActions(const QMenu& menu) {
    for (QAction* action : menu.actions()) {
        action->setText(QTr(action->text().toStdString()));
        if (const QMenu* submenu = action->menu())
            TranslateActions(*submenu);
    }
}

/// The last component of the service's name for the file: it names the downloaded copy.
std::string DownloadName(const std::string& name) {
    // Both kinds of slash count: "a/b\c.ard" gives "c.ard", and a name without any stays whole.
    const size_t slash = name.find_last_of("/\\");
    return slash == std::string::npos ? name : name.substr(slash + 1);
}

/// Runs on the GUI thread, if the component still exists then.
template <typename Function>
void Deliver(const QPointer<DepotraBaseReactComponent>& component, Function function) {
    // The pointer is tested on the GUI thread, where widgets are also destroyed, so the component
    // cannot vanish between the test and the call.
    Velmo::PostToGuiThread([component, function] {
        if (component)
            function(component.data());
    });
}

} // namespace

DepotraBaseReactComponent::DepotraBaseReactComponent(DepotraDocsHelper* helper, QWidget* parent)
    : QWebEngineView(parent), helper(helper) {
    spinner = new WaitingSpinner(this, {6, 12}, 6, 3, 1, 200, 60,
                                 WaitingSpinner::CoverParent | WaitingSpinner::DisableParent);

    // A profile made without a storage name keeps its cookies and cache in memory, and its
    // settings do not affect other views.
    auto* profile = new QWebEngineProfile(this);
    profile->settings()->setAttribute(QWebEngineSettings::FocusOnNavigationEnabled, true);
    profile->settings()->setAttribute(QWebEngineSettings::JavascriptCanAccessClipboard, true);
    profile->settings()->setAttribute(QWebEngineSettings::JavascriptCanPaste, true);
    profile->setUrlRequestInterceptor(new ThumbnailRequestInterceptor(profile));
    auto* page = new CustomQWebEnginePage(profile, this);
    if (!page)
        throw std::runtime_error("Could not load QWebEngineView Page.");
    setPage(page);

    // A child of the page, so it goes when the page is deleted. The destructor therefore
    // deregisters the bridge first.
    channel = new QWebChannel(page);
    page->setWebChannel(channel);
    SetBridge(new PageBridge(this));

    // Queued connections store copies of their arguments, which needs these types registered under
    // the names that the signals use.
    qRegisterMetaType<std::vector<Tarsis::HubInfo>>("std::vector<Velmo::Tarsis::HubInfo>");
    qRegisterMetaType<Tarsis::FileInfo>("Velmo::Tarsis::FileInfo");
    qRegisterMetaType<Tarsis::FolderContents>("Velmo::Tarsis::FolderContents");
    qRegisterMetaType<Tarsis::UI::Message>("Velmo::Tarsis::UI::Message");
    qRegisterMetaType<I18nString>("I18nString");

    // The helper's signals come from its workers' results, and the worker's from its own thread.
    connect(helper, &DepotraDocsHelper::SendHubsProjectsSignal, this,
            &DepotraBaseReactComponent::ReceivedHubsAndProjects, Qt::QueuedConnection);
    connect(helper, &DepotraDocsHelper::SendFolderContentSignal, this,
            &DepotraBaseReactComponent::ReceivedFolderContent, Qt::QueuedConnection);
    connect(helper, &DepotraDocsHelper::DisplayMessageSignal, this, &DepotraBaseReactComponent::DisplayMessage,
            Qt::QueuedConnection);
    connect(this, &DepotraBaseReactComponent::DisplayMessageSignal, this, &DepotraBaseReactComponent::DisplayMessage,
            Qt::QueuedConnection);
    connect(&thumbnailWorker, &CreateThumbnailWorkerThread::ThumbnailRequestedSignal, this,
            &DepotraBaseReactComponent::NotifyThumbnailRequested, Qt::QueuedConnection);

    connect(this, &QWebEngineView::loadStarted, spinner, &WaitingSpinner::Start);
    // From here until a successful end of loading, calls to the page are dropped.
    connect(this, &QWebEngineView::loadStarted, this, [this] { pageLoaded = false; });
    connect(this, &QWebEngineView::loadFinished, this, [this](bool loaded) {
        // Must be set before OnLoadFinished, whose configuration would otherwise be dropped by
        // RunJavaScript.
        pageLoaded = loaded;
        OnLoadFinished();
    });

    // Started after its signal is connected, so that no report can be missed.
    thumbnailWorker.start();
}

DepotraBaseReactComponent::~DepotraBaseReactComponent() {
    channel->deregisterObject(bridge);
    // Stop only asks. The wait is needed because the worker is a member, and a QThread must not be
    // destroyed while it runs. It lasts until the files in hand are finished, pauses after busy
    // answers included.
    thumbnailWorker.Stop();
    thumbnailWorker.wait();
    // Before the profile, which would otherwise go first, as the older child.
    delete page();
}

// Replaces the object that the page talks to. The old one is deregistered first, as both use the
// same name, and deleted later, so that a call still running in it can finish.
void DepotraBaseReactComponent::SetBridge(QObject* newBridge) {
    if (bridge) {
        channel->deregisterObject(bridge);
        bridge->deleteLater();
    }
    bridge = newBridge;
    channel->registerObject(kChannelObject, bridge);
}

void DepotraBaseReactComponent::LoadPage(const QString& url) {
    load(QUrl(url));
}

// A script that comes too early, or after a failed load, is dropped and not kept for later.
// OnLoadFinished makes up for that by sending the configuration and refreshing.
void DepotraBaseReactComponent::RunJavaScript(const QString& script) {
    if (page() && pageLoaded)
        page()->runJavaScript(script);
}

// Brings a page that is already loaded up to date with the same two steps as after a load, without
// loading it again.
void DepotraBaseReactComponent::Reinitialize() {
    BuildInitConfig();
    helper->Refresh();
}

// Also runs after a failed load, so that the spinner never stays. The configuration comes before
// the refresh, because the page has to be initialized before it is given hubs or listings.
void DepotraBaseReactComponent::OnLoadFinished() {
    spinner->Stop(false);
    setFocus();
    BuildInitConfig();
    helper->Refresh();
}

void DepotraBaseReactComponent::SendInitConfig(const InitConfig& config) {
    json configuration = BuildInitConfigJson(config);
    // Given in milliseconds and passed through ScaledWait like the worker's pause, so that both
    // waits scale together.
    configuration["thumbnailRetryDelay"] = Testing::ScaledWait(kThumbnailRetryDelay).count();
    RunPageCall("DepotraDocsComponentJSAPI.initComponent(" + ToScriptLiteral(configuration) + ");");
}

void DepotraBaseReactComponent::RunPageCall(const std::string& statement) {
    RunJavaScript(QString::fromStdString(statement));
}

void DepotraBaseReactComponent::EnableView() {
    setEnabled(true);
}

// Gives the page all hubs and, if there is a selection, the hub, project and navigation to show.
void DepotraBaseReactComponent::ReceivedHubsAndProjects(std::vector<Tarsis::HubInfo> hubs) {
    EnableView();
    setFocus();
    json hub = nullptr;
    json project = nullptr;
    json navigation = nullptr;
    if (helper->HasSelection()) {
        // The helper hands out weak pointers, so a selection may be gone by now. Unless both are
        // still there, hub, project and navigation all stay null, and the page gets the text
        // "null" for each.
        const auto selectedHub = helper->GetSelectedHub().lock();
        const auto selectedProject = helper->GetSelectedProject().lock();
        if (selectedHub && selectedProject) {
            hub = selectedHub->GetHubInfo();
            project = selectedProject->GetProjectInfo();
            navigation = helper->GetNavigation();
            // The helper follows with the project's listing.
            setEnabled(false);
        }
    }
    RunPageCall("DepotraDocsComponentJSAPI.setAccountsAndProjects(" + ToScriptLiteral(json(hubs)) + ", " +
                ToScriptLiteral(hub) + ", " + ToScriptLiteral(project) + ", " + ToScriptLiteral(navigation) + ");");
}

void DepotraBaseReactComponent::ReceivedFolderContent(Tarsis::FolderContents content) {
    EnableView();
    setFocus();
    json items;
    try {
        items = BuildItemsJson(content);
    } catch (const json::exception&) {
        // A family file without its reference: the listing cannot be shown.
        return DisplayMessage(Tarsis::UI::ConstructMessage(ErrorCode::Unexpected));
    }
    // Without a current folder the page gets default permissions, so setItems receives an object
    // in either case.
    const auto folder = helper->GetCurrentFolder().lock();
    const json permissions = folder ? folder->GetFolderInfo().permissions : Tarsis::PermissionsInfo();
    RunPageCall("DepotraDocsComponentJSAPI.setItems(" + ToScriptLiteral(items) + ", " +
                ToScriptLiteral(json(helper->GetNavigation())) + ", " + ToScriptLiteral(permissions) + ");");
    ReportEmptyFolder(content);
}

// Enables the view first, since a message may come in place of the listing that the view was
// disabled for.
void DepotraBaseReactComponent::DisplayMessage(Tarsis::UI::Message msg) {
    EnableView();
    RunPageCall(BuildDisplayMessageCall(msg));
}

// Comes once for each queued file when the worker is done with it, whether or not the service made
// the picture.
void DepotraBaseReactComponent::NotifyThumbnailRequested(Tarsis::FileInfo file) {
    try {
        RunPageCall("DepotraDocsComponentJSAPI.thumbnailRequested(" + ToScriptLiteral(json(file)) + ");");
    } catch (const json::exception& error) {
        // The page asked on its own, so no action of the user waits for it: the reason goes to the consoles.
        LogToConsoles(std::string("The page cannot be given the thumbnail of a document: ") + error.what());
    }
}

void DepotraBaseReactComponent::DownloadFile(Tarsis::FileInfo file) {
    // The name may be any text the service holds; only its last component names a file here.
    if (!Tarsis::IsValidFileName(DownloadName(file.name)))
        return DisplayMessage(Tarsis::UI::ConstructMessage(ErrorCode::DownloadFailed));
    // The download may outlast the component, so the task holds a guarded pointer and its own copy
    // of the file, and uses the component only through Deliver.
    const QPointer<DepotraBaseReactComponent> component(this);
    QThreadPool::globalInstance()->start(
        new AsyncTask([component, file] {
            const std::string bearer = SignInManager::Instance()->GetAccessToken();
            std::string path;
            ErrorCode error = Tarsis::DownloadToFolder(bearer, file, FileSystem::GetTemporaryFolder(true), path);
            std::error_code ignored;
            // An empty file counts as a failed download and is removed. If the size cannot be
            // read, file_size returns the largest value and not 0, so the file is kept.
            if (error == ErrorCode::Success && std::filesystem::file_size(path, ignored) == 0) {
                std::filesystem::remove(path, ignored);
                error = ErrorCode::DownloadFailed;
            }
            // The reason is the one the service gave: a refusal or a server's failure is no lost connection.
            if (error != ErrorCode::Success)
                return Deliver(component, [error](DepotraBaseReactComponent* self) {
                    emit self->DisplayMessageSignal(
                        Tarsis::UI::ConstructMessageWithReason(ErrorCode::DownloadFailed, error));
                });
            // Listeners get the signal on the GUI thread, with the path of the copy and the record
            // it came from.
            Deliver(component,
                    [path, file](DepotraBaseReactComponent* self) { emit self->DownloadCompleteSignal(path, file); });
        }),
        0);
}

// Returns at once; the outcome arrives later in NotifyThumbnailRequested.
void DepotraBaseReactComponent::RequestThumbnailCreation(Tarsis::FileInfo file) {
    thumbnailWorker.Enqueue(file);
}

// Expects an object whose "selectedAccount" and "selectedProject" each have a text "id". Empty
// text is ignored. Malformed JSON, a missing id, a selection that the helper refuses and one that
// has expired all end in the same message.
void DepotraBaseReactComponent::OnAccountProjectChanged(QString accountProjectJson) {
    if (accountProjectJson.isEmpty())
        return;
    try {
        const json change = json::parse(accountProjectJson.toStdString());
        const std::string hubId = change.at("selectedAccount").at("id").get<std::string>();
        const std::string projectId = change.at("selectedProject").at("id").get<std::string>();
        if (helper->SelectHubAndProject(hubId, projectId)) {
            const auto hub = helper->GetSelectedHub().lock();
            const auto project = helper->GetSelectedProject().lock();
            if (hub && project) {
                setEnabled(false);
                // No folder is named here, unlike in OnFolderChosen, which passes the id of the
                // folder.
                helper->RequestFolderContent(hub->GetHubInfo(), project->GetProjectInfo(), {});
                return;
            }
        }
    } catch (const json::exception&) {
    }
    DisplayMessage(Tarsis::UI::ConstructMessage(ErrorCode::Unexpected));
}

void DepotraBaseReactComponent::OnCloseClicked() {
    emit OnCloseSignal();
}

// Reads the element twice: first for its type alone, then as the full record of that kind. Any
// type other than "folders" is treated as a file.
void DepotraBaseReactComponent::OnClickItem(QString fileInfoJson) {
    try {
        const json element = json::parse(fileInfoJson.toStdString());
        if (element.get<Tarsis::ElementInfo>().type == "folders")
            OnFolderChosen(element.get<Tarsis::FolderInfo>());
        else
            OnFileChosen(element.get<Tarsis::FileInfo>());
    } catch (const json::exception&) {
        DisplayMessage(Tarsis::UI::ConstructMessage(ErrorCode::Unexpected));
    }
}

// The view stays disabled until an answer of the helper, a listing or a message, enables it again.
void DepotraBaseReactComponent::OnRefresh() {
    setEnabled(false);
    helper->ForceRefresh();
}

void DepotraBaseReactComponent::OnThumbnailError(QString fileInfoJson) {
    try {
        RequestThumbnailCreation(json::parse(fileInfoJson.toStdString()).get<Tarsis::FileInfo>());
    } catch (const json::exception& error) {
        LogToConsoles(std::string("The page reported a thumbnail error for no document: ") + error.what());
    }
}

// The view is disabled only once the hub and project are known to exist, as otherwise no request
// would follow to enable it.
void DepotraBaseReactComponent::OnFolderChosen(const Tarsis::FolderInfo& folder) {
    const auto hub = helper->GetSelectedHub().lock();
    const auto project = helper->GetSelectedProject().lock();
    if (!hub || !project)
        return DisplayMessage(Tarsis::UI::ConstructMessage(ErrorCode::Unexpected));
    setEnabled(false);
    helper->RequestFolderContent(hub->GetHubInfo(), project->GetProjectInfo(), folder.id);
}

void DepotraBaseReactComponent::OnFileChosen(const Tarsis::FileInfo&) {}

void DepotraBaseReactComponent::contextMenuEvent(QContextMenuEvent* event) {
    QMenu* menu = page()->createStandardContextMenu();
    // Done before "Debug" is added, whose text is already translated.
    TranslateActions(*menu);
    page()->action(QWebEnginePage::Reload)->setEnabled(false);
    menu->addAction(QTr("Debug"), this, [this] { (new PluginDialog(this, page()))->show(); });
    // popup() returns at once, so the menu has to outlive this function and deletes itself when it
    // closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

// Makes the dialog a mere holder of the gallery: no frame, no margins, and the size that the
// gallery is fixed to. The page closes it through OnCloseSignal.
void HoldInDialog(DepotraBaseReactComponent& gallery, QDialog& dialog, QWidget* parent) {
    dialog.setWindowFlags(dialog.windowFlags() | Qt::FramelessWindowHint);
    dialog.setAttribute(Qt::WA_TranslucentBackground);
    auto* layout = new QVBoxLayout(&dialog);
    layout->setContentsMargins(0, 0, 0, 0);
    gallery.setFixedSize(GallerySize(parent));
    dialog.setFocusProxy(&gallery);
    // This makes the dialog the gallery's parent. A gallery that was not created with new must
    // therefore be destroyed before the dialog, which would otherwise delete it.
    layout->addWidget(&gallery);
    // The dialog's translucency is not enough, because the page paints a background of its own.
    gallery.page()->setBackgroundColor(Qt::transparent);
    QObject::connect(&gallery, &DepotraBaseReactComponent::OnCloseSignal, &dialog, &QDialog::close);
}

} // namespace Velmo::DepotraDocs
