/*
 * Turns the core's broadcast messages into actions on the main window. SubscribeToMessages binds
 * the messages to lambdas that either call a window method or one of the local helpers, and
 * ReceiveMessage stands in front of them as a gate that tests can shut. The handlers share the
 * window's state objects: the document for the open file, the controls for buttons and menus, the
 * notifications for the status bar hint and the overlays for the dimension editor. Messages that
 * the window's own Open or a save sets off are told apart from outside ones by flags in the
 * document state, so that a file isn't adopted twice.
 */
#include "ui/mainwindow/QtMainWindow.h"

#include "components/VelmoPieMenu.h"
#include "core/app/AppMessages.h"
#include "core/app/Settings.h"
#include "core/app/Testing.h"
#include "core/autosave/AutoSave.h"
#include "core/cameras/Cameras.h"
#include "core/document/Model.h"
#include "core/files/Files.h"
#include "core/groupedit/GroupEdit.h"
#include "core/kinetra/Kinetra.h"
#include "core/scripting/PluginMessages.h"
#include "core/tools/ToolMessages.h"
#include "core/tools/Tools.h"
#include "core/undo/UndoManagement.h"
#include "gryph/AppHelper.h"
#include "ui/account/SignInManager.h"
#include "ui/account/UserInfoWidget.h"
#include "ui/mainwindow/DocumentState.h"
#include "ui/mainwindow/EditMenu.h"
#include "ui/mainwindow/FileMenu.h"
#include "ui/mainwindow/NavigationBars.h"
#include "ui/mainwindow/NotificationState.h"
#include "ui/mainwindow/OverlayState.h"
#include "ui/mainwindow/QVelmoAction.h"
#include "ui/mainwindow/WindowControls.h"
#include "ui/view/QtGlintGLView.h"
#include "ui/view/tools/ToolOptionsDialog.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDockWidget>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScopedValueRollback>
#include <QStatusBar>
#include <QTextEdit>

#include <ranges>

using namespace Velmo;
using Gryph::Utils::TooltipType;

namespace {

// In pixels at the standard resolution.
constexpr float kStandardDpi = 96;
// Both radii are scaled by the window's logical DPI and cut down to whole pixels: at 120 dpi the
// scale is 1.25, which gives 100 and 200.
constexpr float kPieInnerRadius = 80;
constexpr float kPieOuterRadius = 160;

// Opens at the mouse pointer; the point that comes with the context menu message is not passed in.
// The entries are ids that the window resolves to its own actions.
void ShowPieMenu(QtMainWindow& window, const ContextMenuEntries& entries) {
    kShowTooltip.Broadcast({});
    const float scale = window.logicalDpiX() / kStandardDpi;
    auto* menu = new VelmoPieMenu(&window, static_cast<unsigned>(scale * kPieInnerRadius),
                                  static_cast<unsigned>(scale * kPieOuterRadius));
    for (ContextMenuAction entry : std::views::reverse(entries))
        menu->insertItem(window.GetContextAction(static_cast<int>(entry)));
    menu->popup(QCursor::pos());
}

// Looks an argument up by name and returns the fallback when it is absent, which is a zero, false
// or empty value unless the caller gives another. The sender must have stored exactly the type
// asked for: any_cast does not convert, so an int stored where a uint64_t is read throws
// std::bad_any_cast.
template <class Value>
Value Argument(const DimensionEditorArguments& arguments, const char* name, Value fallback = {}) {
    const auto found = arguments.find(name);
    return found == arguments.end() ? fallback : std::any_cast<Value>(found->second);
}

void ShowDimensionEditor(QtMainWindow& window, OverlayState& overlays, const DimensionEditorArguments& arguments) {
    // exec() below runs its own event loop, so a second request can arrive while the dialog is up.
    // It is dropped rather than stacked on the first.
    if (overlays.dimensionEditorOpen)
        return;
    // Puts the flag back on leaving the function by whatever path, an exception included, so the
    // editor can be opened again.
    const QScopedValueRollback open(overlays.dimensionEditorOpen, true);
    ToolOptionsDialog dialog(&window, Argument(arguments, kShowDimensionEditorDimIDArg, kNoDimension),
                             Argument<std::string>(arguments, kShowDimensionEditorTextArg),
                             Argument<uint64_t>(arguments, kShowDimensionEditorDimTypeArg),
                             Argument<bool>(arguments, kShowDimensionEditorTabKeyArg));
    // The position is a fraction of the view's size, not pixels. In a view of 800 by 600, (0.5,
    // 0.25) becomes the point (400, 150), which is then mapped to the screen because a dialog is
    // moved in global coordinates.
    const auto position = Argument<Gryph::Point2d>(arguments, kShowDimensionEditorScreenPosArg);
    const QWidget* view = window.GetView();
    dialog.move(view->mapToGlobal(
        QPoint(static_cast<int>(position.x * view->width()), static_cast<int>(position.y * view->height()))));
    dialog.exec();
}

// Reads the projection from the camera, since the message's content is not used. Anything but
// orthographic lights the perspective button, so exactly one of the two looks selected.
void ShowProjectionType(WindowControls& controls) {
    const bool ortho = Cameras::GetProjectionType() == ProjectionType::Orthographic;
    controls.orthographic->setIcon(QIcon(ortho ? ":/Images/Navigation/button_view_ortho_selected@2x.png"
                                               : ":/Images/Navigation/button_view_ortho@2x.png"));
    controls.perspective->setIcon(QIcon(ortho ? ":/Images/Navigation/button_view_persp@2x.png"
                                              : ":/Images/Navigation/button_view_persp_selected@2x.png"));
}

// Leaves the current hint alone when the active tool has no options.
void MentionToolOptions() {
    if (!Tools::GetActiveToolOptions().empty())
        Gryph::Utils::GetAppHelper().ShowTooltip(Tr("Hit Tab to access Tool Options"), TooltipType::StatusBar);
}

// Spin boxes and editable combo boxes are tested themselves because they are the focus proxies of
// their inner line edits, and so are what QApplication reports as the focus widget. A combo box
// that merely offers a list does not count.
bool TakesText(const QWidget& widget) {
    const auto* combo = qobject_cast<const QComboBox*>(&widget);
    return qobject_cast<const QLineEdit*>(&widget) || qobject_cast<const QAbstractSpinBox*>(&widget) ||
           qobject_cast<const QTextEdit*>(&widget) || qobject_cast<const QPlainTextEdit*>(&widget) ||
           (combo && combo->isEditable());
}

/// A tool picked up in a panel, such as the brush of a material, works in the view, and so must its keys: Escape
/// puts the brush down, and digits go to the dimension. A field that is being typed in keeps the keyboard.
void GiveToolTheKeys(QtMainWindow& window, ToolType tool) {
    QWidget* focus = QApplication::focusWidget();
    // The selection tool leaves the focus where it is. A floating dock is a window of its own, so
    // focus inside one fails the window test and stays there too.
    if (tool == ToolType::Selection || !focus || focus->window() != &window || TakesText(*focus))
        return;
    // Starts at the focused widget itself and climbs to the window. Focus that lies outside a dock
    // is not moved.
    for (const QWidget* parent = focus; parent; parent = parent->parentWidget())
        if (qobject_cast<const QDockWidget*>(parent)) {
            window.GetView()->setFocus(Qt::OtherFocusReason);
            return;
        }
}

} // namespace

// The handlers capture this and read the window's state when a message arrives, not when they are
// registered.
void QtMainWindow::SubscribeToMessages() {
    // The document
    On(kSaveRequested, [this] { Save(); });
    On(kSaveLocallyRequested, [this] { Save(); });
    On(kSaveLocallyWithHistoryRequested, [this] { SaveHistory(); });
    On(kAutoSaveRequested, [this] { RequestAutoSave(); });
    On(kSceneModifiedStateChanged, [this] { UpdateWindowTitle(); });
    // Serves files opened by someone other than the window. Open sets isOpening around the core's
    // call and adopts the file itself afterwards; without the test a cloud file would also enter
    // the recent list under the local path that Open then deletes.
    On(kOpenFileComplete, [this](const std::string& path) {
        if (Testing::IsRunning() || document->isOpening)
            return;
        WithdrawAutoSaveBackupOffer();
        AdoptOpenedFile(path);
        controls->fileMenu->AddRecentFile(RecentFile(path));
    });
    // A save that a script or plug-in asked the core for.
    On(kSavedAsDocument, [this](const std::string& path) {
        if (document->isSaving)
            return;
        AdoptSavedFile(path);
        controls->fileMenu->AddRecentFile(RecentFile(path));
    });
    On(kNewModelRequested, [this] {
        // The offer's handle is kept in the document state, so the balloon is closed before that
        // state is reset.
        WithdrawAutoSaveBackupOffer();
        document->Reset();
        UpdateWindowTitle();
    });

    // Plug-ins
    On(kUninstallPlugin, [this](const std::string& root) { ForgetPlugin(root); });
    // With exceptions switched off, malformed text gives a discarded JSON value instead of
    // throwing through the message system. CreatePanel and CreateToolbar must expect one.
    On(kCreatePanel, [this](const std::string& panel) { CreatePanel(json::parse(panel, nullptr, false), true); });
    On(kCreateToolbar, [this](const std::pair<std::string, std::string>& toolbar) {
        CreateToolbar(toolbar.first, json::parse(toolbar.second, nullptr, false));
    });

    // Undo
    On(kUndoRedoAvailabilityChanged,
       [this](const std::pair<bool, bool>& available) { UpdateUndoRedoActions(available); });
    On(kTestRunning, [this] {
        // Acts once the tests are over; while they still run the message is ignored.
        if (Testing::IsRunning())
            return;
        // Availability is asked for afresh because changes broadcast while messaging was disabled
        // never reached the window.
        UpdateUndoRedoActions({UndoManagement::CanUndo(), UndoManagement::CanRedo()});
        // The window heard nothing of the sketches that the tests made, and must not save one over the user's file.
        if (Velmo::GetCurrentFileName() != document->file.GetFilePath())
            document->Reset();
        UpdateWindowTitle();
    });

    // Tools
    On(kShowContextMenu,
       [this](const std::pair<ContextMenuEntries, Gryph::Point2d>& request) { ShowPieMenu(*this, request.first); });
    On(kShowDimensionEditor,
       [this](const DimensionEditorArguments& arguments) { ShowDimensionEditor(*this, *overlays, arguments); });
    On(kArrayToolRequest, [this] { Array(); });
    On(kShowTooltip, [this](const std::pair<std::string, TooltipType>& tip) {
        // The hint is stored as well as shown, since the handler below needs it to restore the
        // text. An empty tip therefore clears both.
        if (tip.second == TooltipType::StatusBar)
            statusBar()->showMessage(notifications->toolHint = QString::fromStdString(tip.first));
    });
    // A button's status tip, or a notification, covers the tool's hint only for as long as it lasts.
    connect(statusBar(), &QStatusBar::messageChanged, this, [this](const QString& message) {
        // Qt sends an empty string when a temporary message runs out. Showing the hint emits the
        // signal again, this time with text, so the handler does not go round in circles.
        if (message.isEmpty() && !notifications->toolHint.isEmpty())
            statusBar()->showMessage(notifications->toolHint);
    });
    On(kToolGotFocus, [this](const ToolTypes& tool) {
        MentionToolOptions();
        GiveToolTheKeys(*this, tool.first);
    });
    On(kInContextEditing, [this](const Gryph::GroupInstancePath& path) {
        ShowEditInContextTip(path.IsValid());
        // The inputs of a Kinetra graph are set in the Properties panel, so editing inside one brings it forward.
        if (Kinetra::GetKinetraHistoryInCurrentContext() != Gryph::INVALID_ID) {
            ShowPropertiesDock();
            RequestSetDockIcons();
        }
    });
    On(kTouchEnabledChanged, [this] { OnTouchEnabledChanged(); });

    // The camera
    On(kCameraProjectionTypeChanged, [this] { ShowProjectionType(*controls); });
    On(kCameraChanged, [this] {
        // A direction that matches no named view leaves the buttons showing the last one that did.
        for (QToolButton* button : controls->viewTypeButtons)
            ShowViewDirection(button, View::GetViewDirection());
    });

    // The account
    On(kPelloraAuthenticationStatusChanged, [this] {
        // Cloud entries are dropped whichever way the status changed, signing in included.
        RemoveCloudRecentFiles();
        UpdateSignInAction();
        // The flyout may have heard the message before this; refilling it here covers both orders.
        GetUserInfoWidget()->ResetUserInfo();
        GetUserInfoWidget()->UpdateUserInfo();
    });
}

// Messages that arrive while messaging is disabled are dropped, not queued, so whatever depends on
// them has to be read again later, as the kTestRunning handler does.
void QtMainWindow::ReceiveMessage(const MessageStruct& message, const MessagePayloadStruct& payload) {
    if (Testing::IsMessagingEnabled())
        MessageListener::ReceiveMessage(message, payload);
}

void QtMainWindow::UpdateUndoRedoActions(const std::pair<bool, bool>& available) {
    controls->editMenu->undoAction->setEnabled(available.first);
    controls->editMenu->redoAction->setEnabled(available.second);
}
