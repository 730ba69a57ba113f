/*
 * Passes the core's notifications, dialogs and toolbar requests to callbacks that a window
 * installs. Without them, notifications and dialogs are written to the consoles, dialogs answer at
 * once and toolbar calls do nothing. Notifications may come from any thread and are guarded by a
 * mutex; the dialog and toolbar callbacks have no lock and are to be set and used on the GUI
 * thread.
 */
#include "core/notifications/UI.h"

#include "core/scripting/ConsoleLog.h"

#include <mutex>

namespace Velmo::UI {
namespace {

// An empty function means that the callback is not installed, and each caller tests for that
// before the call.
struct NativeCallbacks {
    NativeShowNotification showNotification;
    std::function<void(NotificationHandle)> closeNotification;
    NativeShowConfirmationDialog showConfirmationDialog;
    NativeShowMessageDialog showMessageDialog;
    NativeShowSelectionToolbar showSelectionToolbar;
    std::function<void()> hideSelectionToolbar;
    std::function<void(bool, bool, bool)> enableSelectionToolbarButtons;
};

/// Guards the two notification callbacks, which other threads use. It is held during a call, so that the window
/// cannot go while another thread is inside it.
std::recursive_mutex notificationMutex;
NativeCallbacks native;
// Raised before each native dialog, so the first one gets 1. Confirmation and message dialogs
// share the count.
std::uint64_t lastDialogId = 0;

const char* CategoryOf(NotificationType type) {
    switch (type) {
    case NotificationType::Warning: return "Warning";
    case NotificationType::Error: return "Error";
    // Information, Success and Silent are logged without a category.
    default: return "";
    }
}

} // namespace

NotificationHandle ShowNotification(const std::string& text, NotificationType type, int milliseconds,
                                    LinkCallback onLink) {
    // The lock lasts for the whole if statement, including the native call. The mutex is
    // recursive, so the window may show or close another notification from inside that call. When
    // nothing is installed, the lock is released before the text is logged.
    if (const std::scoped_lock lock(notificationMutex); native.showNotification)
        return native.showNotification(text, type, milliseconds, std::move(onLink));
    LogToConsolesWithCategory(CategoryOf(type), text, {});
    return nullptr;
}

void ShowError(const std::string& text) {
    ShowNotification(text, NotificationType::Error);
}

void CloseNotification(NotificationHandle handle) {
    const std::scoped_lock lock(notificationMutex);
    // A null handle is what ShowNotification returns without a window, so callers can pass its
    // result on unchecked.
    if (handle && native.closeNotification)
        native.closeNotification(std::move(handle));
}

void ShowConfirmationDialog(const std::string& title, const std::string& text, const std::string& acceptLabel,
                            const std::string& rejectLabel, std::function<void()> onAccept,
                            std::function<void()> onReject, const std::string& iconPath, bool warning) {
    // Stays false when there is no window, so that `onReject` runs and nothing is accepted
    // unasked.
    bool accepted = false;
    // The callback is copied, so it outlives the call even if it is replaced or cleared while the
    // dialog is open.
    if (const auto show = native.showConfirmationDialog)
        accepted = show(++lastDialogId, title, text, acceptLabel, rejectLabel, iconPath, warning);
    else
        LogToConsolesWithCategory(title, text + " [" + rejectLabel + "]", {});
    // Either function may be empty, and then the answer is simply not reported. The text logged
    // without a window ends in the label of the choice taken, as in "Delete it? [Cancel]".
    if (const auto& answer = accepted ? onAccept : onReject)
        answer();
}

void ShowMessageDialog(const std::string& title, const std::string& text, NotificationType type,
                       const std::string& buttonLabel, std::function<void()> onClose) {
    if (const auto show = native.showMessageDialog)
        show(++lastDialogId, title, text, type, buttonLabel);
    else
        LogToConsolesWithCategory(title, text, {});
    // Runs with or without a window, so work that continues in `onClose` is not lost.
    if (onClose)
        onClose();
}

// A toolbar has no console form: without a callback the request is dropped.
void ShowSelectionToolbar(int toolId, bool backEnabled, bool nextEnabled, bool confirmEnabled, const std::string& text,
                          bool showBack, bool showNext, bool showConfirm) {
    if (native.showSelectionToolbar)
        native.showSelectionToolbar(toolId, backEnabled, nextEnabled, confirmEnabled, text, showBack, showNext,
                                    showConfirm);
}

void HideSelectionToolbar() {
    if (native.hideSelectionToolbar)
        native.hideSelectionToolbar();
}

void EnableSelectionToolbarButtons(bool back, bool next, bool confirm) {
    if (native.enableSelectionToolbarButtons)
        native.enableSelectionToolbarButtons(back, next, confirm);
}

void SetNativeShowNotification(NativeShowNotification callback) {
    // Waits until a notification call on another thread has returned, so the old callback is not
    // replaced while in use there.
    const std::scoped_lock lock(notificationMutex);
    native.showNotification = std::move(callback);
}

void SetNativeCloseNotification(std::function<void(NotificationHandle)> callback) {
    const std::scoped_lock lock(notificationMutex);
    native.closeNotification = std::move(callback);
}

void SetNativeShowConfirmationDialog(NativeShowConfirmationDialog callback) {
    native.showConfirmationDialog = std::move(callback);
}

void SetNativeShowMessageDialog(NativeShowMessageDialog callback) {
    native.showMessageDialog = std::move(callback);
}

void SetNativeShowSelectionToolbar(NativeShowSelectionToolbar callback) {
    native.showSelectionToolbar = std::move(callback);
}

void SetNativeHideSelectionToolbar(std::function<void()> callback) {
    native.hideSelectionToolbar = std::move(callback);
}

void SetNativeEnableSelectionToolbarButtons(std::function<void(bool, bool, bool)> callback) {
    native.enableSelectionToolbarButtons = std::move(callback);
}

// Takes the lock because the notification callbacks go too. Once it returns, no other thread is
// inside one of them, and later notifications go to the consoles.
void ClearNativeCallbacks() {
    const std::scoped_lock lock(notificationMutex);
    native = {};
}

} // namespace Velmo::UI
