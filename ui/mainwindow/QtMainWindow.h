#pragma once

#include "core/app/Application.h"
#include "core/messages/MessageListener.h"
#include "core/notifications/UI.h"
#include "core/scripting/ConsoleLog.h"
#include "gryph/Json.h"
#include "lingvel/I18N.h"
#include "ui/mainwindow/IVelmoWidget.h"

#include <QMainWindow>
#include <QPointer>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class CentralWidget;
class PluginBackgroundPage;
class QActionIconURL;
class QLabel;
class QToolBar;
class QToolButton;
class QtGlintGLView;
class ScriptEditor;
class TestsTree;
class UserInfoWidget;
struct CloudDocsState;
struct CloudUploadAttempt;
struct CloudUploadResult;
struct DeveloperState;
struct TestRunState;
class VelmoPopupToolbar;
struct DockState;
struct EnergyState;
struct DocumentState;
struct NotificationState;
struct OverlayState;
struct PluginState;
struct SiteDownload;
struct ArdelState;
struct SharingState;
struct SiteState;
struct WindowControls;
enum class DepotraDocsActionType : int;

namespace Velmo {
enum class SaveOptions;
namespace DepotraDocs {
class DepotraDocsHelper;
}
namespace CLM {
class Client;
} // namespace CLM
class PixwellController;
namespace Files {
class FileOptionsList;
struct FileOptions;
} // namespace Files
} // namespace Velmo

namespace Gryph {
struct ObjectHistoryID;
}

/// The program's one window, and the hub between the core and the widgets.
///
/// Each concern is a source file of this folder, named in the comment above its functions, and keeps
/// its state in a struct of its own. docs/main-window.md says how to add one.
class QtMainWindow : public QMainWindow,
                     public IConsoleLog,
                     public Velmo::MessageListener,
                     public Velmo::IVelmoUIHelper,
                     public IVelmoWidget {
    Q_OBJECT

public:
    /// Posted once after the first show, when the view has its OpenGL context.
    static constexpr int kStartupEvent = 1000;

    /// Modes of `DisableMainUI`.
    enum DisableMode { kDisableForSolarAnalysis = 0, kDisableForRecording = 1 };

    /// Kinds of `ShowMessageBox`.
    enum MessageBoxKind { kInformationBox = 1, kWarningBox = 2, kCriticalBox = 3, kQuestionBox = 4 };

    explicit QtMainWindow(bool showTestWindows);
    ~QtMainWindow() override;

    QtGlintGLView* GetView() const { return view; }
    CentralWidget* GetCentralWidget() const { return central; }
    /// The menus, actions and toolbars; see WindowControls.h.
    WindowControls& GetControls() const { return *controls; }
    /// The open document; see DocumentState.h.
    DocumentState& GetDocument() const { return *document; }

    // Lifecycle.cpp
    bool Close() override;
    /// Switches off what must not be used meanwhile, until `EnableMainUI`. Takes a `DisableMode`.
    void DisableMainUI(int mode);
    void EnableMainUI();

    // Docks.cpp
    /// The only way a dock enters the window. `tabify` puts it behind the area's last dock.
    void AddDock(Qt::DockWidgetArea area, QDockWidget* dock, bool tabify);
    /// Panels call this with their untranslated title when the pointer enters them.
    void TrackPanelUsage(const std::string& dockTitle);
    /// Restyles the dock tabs shortly, and then raises `dock` if one is given.
    void RequestSetDockIcons(QDockWidget* dock = nullptr);
    void ShowPropertiesDock();
    void SetDefaultPanelWidth();

    // MenuBar.cpp
    QMenuBar* GetMenuBar() override;
    /// Adds an action that leaves its `QVelmoKeepOpenMenu` open when clicked.
    static void AddKeepOpenAction(QWidget* menu, QAction* action);
    /// Whether developer-only options are on offer.
    static bool IsDotMenuShown();
    void SetCameraSyncActionVisible(bool visible);

    // ContextActions.cpp
    QAction* GetContextAction(int id) override;

    // Toolbars.cpp
    /// Makes a click on the button show or hide the popup below it.
    void AttachPopupToButton(QToolButton* button, VelmoPopupToolbar* popup);
    void SetLargeButtons(bool large);
    void ToggleLargeButtons();

    // Overlays.cpp
    void ShowFloatingToolbarGeometry();
    void ShowFloatingToolbarGroup();
    /// Repaints the view and stacks the bars that float over it again.
    void Refresh();

    // Journaling.cpp. The journal goes to the file, and records the types, that the journaling preferences name.
    void DebugJournalingStartStop();
    /// Prepared starts of recorded tests: a header and the current view state.
    void DebugJournalingInferenceTestStart();
    void DebugJournalingSelectToolStart();
    bool IsJournalingEnabled() const;
    /// The status bar's journaling state, made on first use.
    QLabel* GetJournalingStatusLabel();

    // TestCommands.cpp
    /// The script docks, and the tests dock while the developer menu is shown.
    void CreateTestWindows();
    /// Pressed again during a run, these ask the run to stop.
    void RunAllTests();
    void RunDirectoryOfTests();
    /// An empty directory is the tests directory.
    void RunTestsInDirectory(const std::string& directory);
    void RunTestFile(const std::string& path);
    /// Asks for a test file and runs it.
    void RunSingleTest();
    void LaunchJSDebugger();
    // DeveloperMenus.cpp
    /// The menu of features under consideration, hidden until its shortcut shows it.
    void CreatePrototypeMenu();
    /// Shows or hides the Tech Preview menu, and says what it is for when it shows it.
    void ToggleTechPreviewMenu();
    /// Asks for a folder of sketches and makes the sample materials cache of them.
    void CreateSampleMaterialsCache();
    void CreateMaterialServerDB();
    /// Null until the script docks are made; the tests panel until the tests dock is.
    ScriptEditor* GetScriptEditor() const;
    TestsTree* GetTestsTree() const;

    // EditCommands.cpp
    void Cut();
    void Copy();
    void Paste();
    void PasteInPlace();
    void Array();
    void BlendFaceOrEdgesObjects();
    void ShellBodyOrFacesObjects();
    void OffsetBodyObjects();

    // WindowCommands.cpp
    void ZoomAll();
    void ShowHideMainMenuBar();
    void ShowHideStatusBar();
    /// Inverts the widget's visibility and writes the outcome to the flag, if one is given.
    void ShowHideToolBar(QWidget* toolbar, bool* sVisibleFlag = nullptr);
    void ToggleTouchEnabled();
    void ShowAbout();
    void ShowWhatsNew();

    // ModelCheck.cpp. Each says how it went in a message box.
    void ValidateModel();
    /// Asks for an edge tolerance first.
    void CleanModel();
    void SplitAtNonManifold();

    // MaterialPlacement.cpp
    /// Shows the one texture placement dialog, made on first use.
    void DebugSetUVAttrs();
    void DebugUnnestModel();
    /// Redraws the whole interface, and says nothing.
    void DebugUpdateQT();

    // Themes.cpp
    void SetThemeStyleSheet(const QString& path);
    static bool IsLightThemeSelected();
    static bool IsDarkThemeSelected();
    static bool IsBlueThemeSelected();

    // WindowSettings.cpp
    void WriteSettings();
    /// Restores the saved geometry and layout, or else applies the default layout.
    void RestoreWidgetLayout(bool maximize = true);
    void ResetWindowLayout();
    /// Loads the user's key bindings, or the default ones if there are none or `replaceCustom` is set.
    void LoadShortcuts(bool replaceCustom);
    static std::vector<std::string> GetContentLibraryDirs();
    static void SetContentLibraryDirs(const std::vector<std::string>& folders);
    static std::vector<std::string> GetKinetraFileDirs();
    static void SetKinetraFileDirs(const std::vector<std::string>& folders);

    // Messages.cpp
    void ReceiveMessage(const Velmo::MessageStruct& message, const Velmo::MessagePayloadStruct& payload) override;

    // Notifications.cpp
    /// Shows a balloon over `parent`, or over the view. A time-out of 0 is the usual one, -1 is none.
    Velmo::NotificationHandle ShowNotificationOnParent(const std::string& text, Velmo::NotificationType type,
                                                       int milliseconds, QWidget* parent = nullptr,
                                                       Velmo::UI::LinkCallback onLink = {},
                                                       Velmo::NotificationHandle handle = {});
    /// A balloon centred at the top of `parent`, or of `owner` when there is no parent.
    static QPointer<QWidget> CreateNotificationBalloon(QWidget* owner, Velmo::NotificationType type,
                                                       const QString& title, const std::string& text, int milliseconds,
                                                       QWidget* parent, Velmo::UI::LinkCallback onLink,
                                                       Velmo::NotificationHandle handle,
                                                       std::function<void(Velmo::NotificationHandle)> onClosed);
    void TriggerCloseNotification(Velmo::NotificationHandle handle);
    /// A modal box of a `MessageBoxKind`; nothing in quiet mode.
    void ShowMessageBox(int kind, const QString& title, const QString& text);
    /// Shows the progress of a download, until `value` reaches `maximum`.
    void ShowDownloadProgress(uint64_t value, uint64_t maximum);

    // Console.cpp
    /// The script editor and output docks, once.
    void CreateScriptWindows();
    void Log(const std::string& category, const std::string& message, const std::string& source) override;
    void Clear() override;

    // OpenDocument.cpp
    /// The Open command: asks about unsaved changes, then for a file.
    void Open();
    bool Open(const I18nString& filename, bool isFromDepotraDocs = false, bool checkForBackup = true) override;
    void ImportLocally();
    void RemoveCloudRecentFiles();
    /// A file dialog's filter for the types, with an entry for all of them first.
    static std::string BuildFileDialogFilter(const Velmo::Files::FileOptionsList& types);

    // SaveDocument.cpp
    /// Saves in place where that is safe, else asks for a file.
    void Save();
    void SaveAs();
    /// Like `SaveAs`, but the document stays the file it was.
    void SaveCopyAs();
    void SaveHistory();
    void AutoSave();
    void RequestAutoSave();
    void SetCurrentFileName(const std::string& path);
    /// The last component of the document's path.
    QString GetCurrentFileName() const;
    void UpdateWindowTitle();

    // Account.cpp
    /// Runs the action once the user is signed in; when signed out, asks first if `askToSignIn`, and signs in.
    void RunWithSignIn(std::function<void()> action, bool askToSignIn);
    /// Signs out when signed in, else signs in.
    void ToggleSignInOut();
    /// The account flyout, made on first use.
    UserInfoWidget* GetUserInfoWidget();
    /// Opens or closes the account flyout under the account button.
    void ShowAccountFlyout();

    // CloudDocuments.cpp. Each command asks the user to sign in first, but Import.
    /// The window's own selection in the cloud documents, which its galleries and uploads share.
    Velmo::DepotraDocs::DepotraDocsHelper* GetDocsHelper() const;
    /// Asks about unsaved changes, then for a cloud file to open.
    void OpenFromDepotraDocs();
    /// Uploads the cloud document in place where it may, else asks where to save it.
    void SaveToDepotraDocs();
    /// A name that is not empty is offered in the dialog.
    void SaveAsToDepotraDocs(const I18nString& name = {});
    void ExportToDepotraDocs(const I18nString& name = {});
    void ImportFromDepotra();
    /// Asks for a file, has the conversion service make a sketch of it, and imports that.
    void ImportModelCloud();
    void ViewFilesOnDepotraDocs();
    void LearnAboutDepotraDocs();
    /// The converted file in the temporary folder, or empty when the service gave none.
    std::string UploadForConversion(const std::string& path);

    // CloudUpload.cpp
    /// Saves a copy of the sketch in the temporary folder and uploads it as `name` on a pool thread; the document
    /// counts as saved only once the service has it. Save in place uploads to the document's cloud file, the others
    /// to the docs helper's current folder.
    void UploadToDepotraDocs(const std::string& name, DepotraDocsActionType action, Velmo::SaveOptions scope,
                             const Velmo::Files::FileOptions* options);

    // Location.cpp
    void ShowSunAndShadows(QToolButton* button);
    void Location();
    /// Asks the user to sign in first, unless there is no account service to sign in to.
    void RunWithSignInIfConfigured(std::function<void()> action);

    // ArdelLink.cpp
    /// Sends the chosen objects to Ardel in the context mode; saves in the linking modes.
    void SendToArdel();
    /// Stops the link; false when it was not running.
    bool StopArdelLink();
    // Ask before a command drops the link; true to go on. Callers check the mode and stop the link themselves.
    bool ConfirmJoinDisconnectsArdel();
    bool ConfirmOpenDisconnectsArdel();
    bool ConfirmSaveAsDisconnectsArdel();
    bool ConfirmSaveToDocsDisconnectsArdel();

    // Sharing.cpp. Collaboration sessions: start, join, invite and leave.
    void StartStopSharing();
    void JoinSharing();
    void InviteSharing();

    // EnergyAnalysis.cpp
    /// The energy-analysis client, which lives as long as the window.
    const std::shared_ptr<Velmo::CLM::Client>& GetClimoraClient() const;
    void RunEnergyAnalysisWithSignIn();
    /// Opens the results of the analysis in the browser.
    void OpenEnergyDashboardWithSignIn();
    /// Cancels the analysis.
    void ResetEnergyDashboardWithSignIn();

    // CloudRendering.cpp
    /// The cloud-render settings and client, which live as long as the window.
    const std::shared_ptr<Velmo::PixwellController>& GetPixwellController() const;
    /// The Render panel's action: has the service render a copy of the sketch as it is now.
    void StartCloudRender();

    // SolarAnalysis.cpp
    void ToggleSolarAnalysis();
    /// Enters solar analysis at a later tick, once the location's weather has arrived or has failed to.
    void EnsureSolarWeatherData();

    // ExportDocument.cpp
    /// Asks for a format and what to export, and then for a file. An empty caption is the usual one.
    void ExportLocally(const std::string& caption);
    /// Asks for a file and writes the objects in `scope` to it. An empty caption is the usual one.
    void ExportModel(const Velmo::Files::FileOptions& options, Velmo::SaveOptions scope, const std::string& caption);
    /// Asks for a file and writes a picture of the view to it.
    void ExportImageAdvanced(int width, int height);
    /// Renders the view off screen. The result is null if the graphics system refuses the size.
    void GenerateImageAtResolution(int w, int h, QImage& result);
    /// A small picture of the view for saved files; empty if there is none to be had.
    std::vector<char> CreateThumbnailPNG();
    /// Draws that picture while a save writes the model, of which the view has taken what it shows beforehand.
    std::function<std::vector<char>()> PaintThumbnail();
    /// Where export dialogs start: a path without an extension.
    QString GetDefaultSaveFilePath() const;
    void SaveViewImage(const std::string& path, const Velmo::ImageSize& size) override;

public slots:
    // PluginUI.cpp. A description with members of the wrong type shows "Could not load plugin: " and the error.
    /// Builds the toolbar of the plug-in location, replacing its earlier one; with a background page, once it has
    /// loaded.
    void CreateToolbar(const std::string& URL, const json& toolbarJSON);
    /// A dock on the right with the plug-in's panel page; a second request for the same page reloads it.
    void CreatePanel(const json& manifest, bool raisePanel);
    /// Modeless when "DialogBoxType" is "Modeless", else modal.
    void CreatePluginDialog(const json& manifest);
    /// Removes the panels of the plug-in root.
    void RemovePanel(const std::string& panelURL);
    /// Removes the toolbar and background page of the location, or of every version of the root.
    void RemoveToolbar(const std::string& URL);
    void SetToolbarIcon(const std::string& URL, const std::string& toolBarName, const std::string& buttonName,
                        const std::string& buttonPath);
    void SetToolbarToolTip(const std::string& toolBarName, const std::string& buttonName,
                           const std::string& buttonToolTip);

signals:
    // The plug-in loader's requests, queued to the slots above.
    void CreateToolbarSignal(const std::string& URL, const json& toolbarJSON);
    void CreatePanelSignal(const json& manifest, bool raisePanel);
    void CreatePluginDialogSignal(const json& manifest);
    void RemovePluginSignal(const std::string& panelURL);

    // Any thread may emit these: their work is queued to the GUI thread.
    void SignalShowMTNotification(const std::string& message, Velmo::NotificationType type, int timeout,
                                  Velmo::UI::LinkCallback linkCallback, Velmo::NotificationHandle handle);
    void SignalCloseNotification(Velmo::NotificationHandle handle);
    void SignalShowConfirmationDialog(const I18nString& title, const I18nString& message, const I18nString& yesBtnText,
                                      const I18nString& noBtnText, std::function<void()> confirmFunc,
                                      std::function<void()> cancelFunc, const I18nString& icon = {});
    void SignalShowMessageDialog(const I18nString& title, const I18nString& message, Velmo::NotificationType type,
                                 const I18nString& confirmBtnText, std::function<void()> onClose);
    void FinishedUploadProcessSignal(const bool& noError, const std::string& name, const DepotraDocsActionType& type);
    /// An upload is about to be sent.
    void StartedUploadProcessSignal();
    /// Queued to the commands of the same name.
    void SaveAsToDepotraDocsSignal(const I18nString& name);
    void ExportToDepotraDocsSignal(const I18nString& name);
    void StartAutoSave();
    void LogSignal(const QString& line);
    /// Opens the preferences on a `PreferencesDialog::PrefsWidgetID`.
    void EditPreferencesSignal(int page);
    /// The link's state, queued from the core's message.
    void ArdelConnectionChangeSignal(std::size_t state);

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // QtMainWindow.cpp
    void ConnectQueuedSignals();

    // Lifecycle.cpp
    void HandleStartupEvent();
    void OpenStartupFile();
    void FinishStartup();

    // Docks.cpp
    void CreatePanels();
    void ApplyDockTabStyle();

    // MenuBar.cpp, ContextActions.cpp, Toolbars.cpp
    void CreateMenusAndToolbars();
    void CreateContextMenuActions();
    void CreateToolbars();
    void ApplyToolbarIconSize();
    void UpdateSignInAction();

    // Account.cpp
    void SignInAndRun(const std::function<void()>& action);

    // Overlays.cpp
    void CreateNavigationBars();
    void ShowFinishOperationTip(int toolId, bool backEnabled, bool nextEnabled, bool confirmEnabled,
                                const std::string& text, bool showBack, bool showNext, bool showConfirm);
    void HideSelectionToolbar();
    void EnableSelectionToolbarButtons(bool back, bool next, bool confirm);
    void ShowEditInContextTip(bool inContext);

    // Commands.cpp, WindowCommands.cpp
    void RegisterShortcutCommands();
    void EditPreferencesSlot(int page);
    void OnTouchEnabledChanged();

    // Themes.cpp, WindowSettings.cpp
    void LoadStyleSheet();
    void ReadSettings();

    // Messages.cpp
    void SubscribeToMessages();
    void UpdateUndoRedoActions(const std::pair<bool, bool>& available);

    // PluginUI.cpp
    void BuildPluginToolbar(const std::string& location, const json& description);
    void AddPluginCommandButton(QToolBar& toolbar, const std::string& location, const std::string& toolbarName,
                                const json& button, const std::shared_ptr<PluginBackgroundPage>& background);
    void AddPluginWebMenu(QToolBar& toolbar, const std::string& location, const json& button);
    void CreateDebugToolbarPluginMenu();
    QActionIconURL* FindPluginButton(const std::string& toolBarName, const std::string& buttonName) const;
    /// What uninstalling a plug-in takes away.
    void ForgetPlugin(const std::string& root);

    // Notifications.cpp
    void InstallNativeCallbacks();
    Velmo::NotificationHandle NativeShowNotification(const std::string& text, Velmo::NotificationType type,
                                                     int milliseconds, Velmo::UI::LinkCallback onLink);
    void ShowNotification(const std::string& text, Velmo::NotificationType type, int milliseconds,
                          Velmo::UI::LinkCallback onLink, Velmo::NotificationHandle handle);
    void CloseNotification(Velmo::NotificationHandle handle);

    // Console.cpp
    void LogSlot(const QString& line);

    // OpenDocument.cpp
    void OpenLocallyWithDialog();
    void AdoptOpenedFile(const std::string& path);
    void OfferAutoSaveBackup(const std::string& path);
    void WithdrawAutoSaveBackupOffer();
    void OnOpenAutoSaveBackup(const std::string& backupPath, Velmo::NotificationHandle handle);

    // SaveDocument.cpp
    void SaveAsImpl(bool copy);
    void AdoptSavedFile(const std::string& path);
    void FinishedUploadProcess(bool noError, const std::string& name, DepotraDocsActionType type);

    // CloudDocuments.cpp
    void SubscribeToCloudDocsMessages();
    void DoOpenFromDepotraDocs();
    void DoSaveToDepotraDocs();
    void DoSaveAsToDepotraDocs(const std::string& name, bool disconnectArdel);
    void DoExportToDepotraDocs(const std::string& name);
    /// The name offered in the cloud's save dialogs: `name`, else the document's, else "Untitled".
    std::string DefaultCloudName(const std::string& name) const;

    // CloudUpload.cpp
    void StartUpload(const std::shared_ptr<CloudUploadAttempt>& attempt);
    /// On a pool thread.
    void RunDepotraDocsUpload(const std::shared_ptr<CloudUploadAttempt>& attempt);
    void ApplyUploadResult(const std::shared_ptr<CloudUploadAttempt>& attempt, const CloudUploadResult& result);
    /// Reloads the folder, whose file of that name the cache did not know, and tries once more.
    void ReloadAndRetryUpload(const std::shared_ptr<CloudUploadAttempt>& attempt);

    // Location.cpp
    void RegisterLocationDialog();
    static void RunLocationDialogCommand();
    void RetryLocation();

    // SiteImagery.cpp
    void SubscribeToSiteMessages();
    void RequestSiteImagery(const Gryph::ObjectHistoryID& image);
    /// Runs on a worker thread.
    static void ProcessSiteImageryResponse(const SiteDownload& download, const std::string& body);
    static void CheckImageryZoomLevel(const std::string& body);
    static void ShowTerrainNotification();
    static void OnLocationNotificationLink(const std::string& link, Velmo::NotificationHandle handle);
    static void OnTerrainNotificationLink(const std::string& link, Velmo::NotificationHandle handle);

    // ArdelLink.cpp
    /// The start-up file and the link's mode; starts the link when the command line asks for it.
    void ReadStartupArguments();
    void SubscribeToArdelMessages();
    /// Opens the pipe and writes the port file that Ardel reads.
    void StartArdelLink();
    /// Ardel's surroundings go on their own layer; a sketch is opened.
    void OpenOrImportStartupFile(const std::string& path);
    void ArdelConnectionChangeSlot(std::size_t state);

    // Sharing.cpp
    void SubscribeToSharingMessages();
    /// Behind the sign-in gate when there is an account service.
    void RunSharingCommand(const std::function<void()>& action);
    void StartOrStopSharingSession();
    /// Asks before unsaved changes are dropped.
    void JoinSharingAsGuest();
    /// Replaces the model by a new one, then asks for the session to join.
    void ShowJoinSessionDialog();
    /// Shows the link of the session, to be copied.
    void ShowInviteDialog();
    void OnCollabConnectionChange(std::size_t reason);
    void OnCollabConnected();
    void OnCollabDisconnected();
    /// The Chat and Users docks, made on the first connection.
    void CreateChatDock();

    // EnergyAnalysis.cpp
    void SubscribeToEnergyMessages();
    /// Checks the location, the levels and the state, and has the service's terms accepted once.
    void StartEnergyAnalysis();
    /// Names the model after its file and starts the client, which has it uploaded once the project exists.
    void NewEnergySketchName();
    /// Whether the event is the one that uploads the model; it is then handled.
    bool HandleEnergyAnalysisEvent(QEvent* event);
    /// Saves what the service analyses and uploads it, waiting for the answer.
    void SendModelToEnergyService(const std::string& fileName, const std::function<void(bool)>& onUploaded);
    /// Enables the Energy Analysis commands that the analysis state allows.
    void UpdateEnergyAnalysisActions();

    // SolarAnalysis.cpp
    void SubscribeToSolarMessages();
    void RunPendingSolarWork();
    void RequestNearestWeatherData(double latitude, double longitude, const std::string& path,
                                   bool startsSolarAnalysis);
    void OnWeatherDownloaded(bool succeeded, bool startsSolarAnalysis);
    void ShowSolarAnalysisPanel(bool on);
    void PlaceSolarAnalysisLegend(bool show);
    /// Paints the legend, while it is shown, at the bottom of an exported picture.
    void AddSolarLegend(QImage& picture) const;

    std::unique_ptr<WindowControls> controls;
    std::unique_ptr<DockState> docks;
    std::unique_ptr<OverlayState> overlays;
    std::unique_ptr<NotificationState> notifications;
    std::unique_ptr<DocumentState> document;
    std::unique_ptr<SiteState> site;
    std::unique_ptr<SharingState> sharing;
    std::unique_ptr<ArdelState> ardel;
    std::unique_ptr<EnergyState> energy;
    std::shared_ptr<Velmo::PixwellController> cloudRendering;
    std::unique_ptr<PluginState> plugins;
    std::unique_ptr<DeveloperState> developer;
    std::unique_ptr<CloudDocsState> cloudDocs;
    CentralWidget* central = nullptr;
    QtGlintGLView* view = nullptr;
    UserInfoWidget* userInfoWidget = nullptr;
};

/// The main window; null before it is made, after it is gone, and in the modes that have none.
/// For the GUI thread only.
QtMainWindow* GetMainWindow();
