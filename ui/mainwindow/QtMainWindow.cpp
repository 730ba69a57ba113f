#include "ui/mainwindow/QtMainWindow.h"

#include "core/app/Statistics.h"
#include "core/materials/MaterialServer.h"
#include "core/scenes/Playback.h"
#include "core/undo/UndoManagement.h"
#include "ui/account/SignInManager.h"
#include "ui/cloudservices/PixwellController.h"
#include "ui/mainwindow/ArdelState.h"
#include "ui/mainwindow/CentralWidget.h"
#include "ui/mainwindow/CloudDocsState.h"
#include "ui/mainwindow/DeveloperState.h"
#include "ui/mainwindow/DockState.h"
#include "ui/mainwindow/DocumentState.h"
#include "ui/mainwindow/EnergyState.h"
#include "ui/mainwindow/NotificationState.h"
#include "ui/mainwindow/OverlayState.h"
#include "ui/mainwindow/PluginState.h"
#include "ui/mainwindow/SharingState.h"
#include "ui/mainwindow/SiteState.h"
#include "ui/mainwindow/WindowControls.h"
#include "ui/mainwindow/WindowSettings.h"
#include "ui/preferences/DeveloperSettings.h"
#include "ui/view/QtGlintGLView.h"

#include <QApplication>
#include <QSettings>
#include <QStatusBar>

using namespace Velmo;

namespace {

/// For when the window is first taken out of its maximised state.
constexpr QSize kNormalSize(1280, 800);
/// The usage event of a window that closes while the Ardel link runs.
constexpr Statistics::UITrackingTypes kArdelLinkClosedEvent = 110;

} // namespace

QtMainWindow::QtMainWindow(bool showTestWindows)
    : controls(std::make_unique<WindowControls>()), docks(std::make_unique<DockState>()),
      overlays(std::make_unique<OverlayState>()), notifications(std::make_unique<NotificationState>()),
      document(std::make_unique<DocumentState>()), site(std::make_unique<SiteState>()),
      sharing(std::make_unique<SharingState>()), ardel(std::make_unique<ArdelState>()),
      energy(std::make_unique<EnergyState>()), cloudRendering(std::make_shared<PixwellController>()),
      plugins(std::make_unique<PluginState>()), developer(std::make_unique<DeveloperState>()),
      cloudDocs(std::make_unique<CloudDocsState>()) {
    ReadSettings();
    // Until the developer menu chooses another, the material server is that of the sign-in.
    Materials::MaterialServer::SetEnvironment(static_cast<int>(SignInManager::Instance()->GetEnvironment()));
    Statistics::OptOutTracking(QSettings().value(kAnalyticsOptOutKey).toBool());
    // A token that expired while Velmo was closed is renewed before anything asks for it.
    if (SignInManager::Instance()->IsLoggedIn())
        SignInManager::Instance()->RefreshSession();
    // Before there are widgets, so that each is styled once.
    LoadStyleSheet();
    resize(kNormalSize);
    setAcceptDrops(true);
    setDockOptions(dockOptions() | VerticalTabs);
    UpdateWindowTitle();

    central = new CentralWidget(this);
    view = new QtGlintGLView({}, central);
    central->SetView(view);
    setCentralWidget(central);

    CreateContextMenuActions();
    CreateMenusAndToolbars();
    CreatePanels();
    if (showTestWindows || QSettings().value(kTestWindowsVisibleKey).toBool())
        CreateTestWindows();
    ApplyToolbarIconSize();
    UpdateUndoRedoActions({UndoManagement::CanUndo(), UndoManagement::CanRedo()});

    ConnectQueuedSignals();
    InstallNativeCallbacks();
    SubscribeToMessages();
    SubscribeToSiteMessages();
    SubscribeToSharingMessages();
    SubscribeToArdelMessages();
    SubscribeToSolarMessages();
    SubscribeToEnergyMessages();
    SubscribeToCloudDocsMessages();
    RegisterLocationDialog();
    AddConsoleLog(this);
    SetVelmoUIHelper(this);
    ReadStartupArguments();
}

QtMainWindow::~QtMainWindow() {
    // They write to the cache and post to the window.
    cloudDocs->FinishUploads();
    if (StopArdelLink())
        Statistics::Log(kArdelLinkClosedEvent);
    // A recording gives the window back when it ends.
    Scenes::StopAnimation();
    // Worker threads may still notify and log.
    UI::ClearNativeCallbacks();
    RemoveConsoleLog(this);
    SetVelmoUIHelper(nullptr);
    MessageBroadcaster::UnsubscribeFromAll(this);
    MessageBroadcaster::UnsubscribeFromAll(&site->listener);
    statusBar()->disconnect(this);

    // The panels and the view go while the window's own state, which they may use as they end, still exists. The
    // core outlives them all: the run owns it.
    for (const DockState::Entry& entry : docks->entries)
        delete entry.dock;
    delete central;
}

void QtMainWindow::ConnectQueuedSignals() {
    // Under the names that the signals declare.
    qRegisterMetaType<std::string>("std::string");
    qRegisterMetaType<I18nString>("I18nString");
    qRegisterMetaType<std::function<void()>>("std::function<void()>");
    qRegisterMetaType<NotificationType>("Velmo::NotificationType");
    qRegisterMetaType<NotificationHandle>("Velmo::NotificationHandle");
    qRegisterMetaType<UI::LinkCallback>("Velmo::UI::LinkCallback");
    qRegisterMetaType<DepotraDocsActionType>("DepotraDocsActionType");
    qRegisterMetaType<json>("json");

    const auto queue = [this](auto signal, auto slot) { connect(this, signal, this, slot, Qt::QueuedConnection); };
    queue(&QtMainWindow::SignalShowMTNotification, &QtMainWindow::ShowNotification);
    queue(&QtMainWindow::SignalCloseNotification, &QtMainWindow::CloseNotification);
    queue(&QtMainWindow::SignalShowConfirmationDialog,
          [](const auto& title, const auto& text, const auto& accept, const auto& reject, const auto& onAccept,
             const auto& onReject, const auto& icon) {
              UI::ShowConfirmationDialog(title, text, accept, reject, onAccept, onReject, icon, false);
          });
    queue(&QtMainWindow::SignalShowMessageDialog,
          [](const auto& title, const auto& text, auto type, const auto& button, const auto& onClose) {
              UI::ShowMessageDialog(title, text, type, button, onClose);
          });
    queue(&QtMainWindow::CreateToolbarSignal, &QtMainWindow::CreateToolbar);
    queue(&QtMainWindow::CreatePanelSignal, &QtMainWindow::CreatePanel);
    queue(&QtMainWindow::CreatePluginDialogSignal, &QtMainWindow::CreatePluginDialog);
    queue(&QtMainWindow::RemovePluginSignal, &QtMainWindow::RemovePanel);
    queue(&QtMainWindow::FinishedUploadProcessSignal, &QtMainWindow::FinishedUploadProcess);
    queue(&QtMainWindow::StartAutoSave, &QtMainWindow::AutoSave);
    queue(&QtMainWindow::LogSignal, &QtMainWindow::LogSlot);
    queue(&QtMainWindow::EditPreferencesSignal, &QtMainWindow::EditPreferencesSlot);
    queue(&QtMainWindow::SaveAsToDepotraDocsSignal, [this](const I18nString& name) { SaveAsToDepotraDocs(name); });
    queue(&QtMainWindow::ExportToDepotraDocsSignal, [this](const I18nString& name) { ExportToDepotraDocs(name); });
}

QtMainWindow* GetMainWindow() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* window = qobject_cast<QtMainWindow*>(widget))
            return window;
    }
    return nullptr;
}
