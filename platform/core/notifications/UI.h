#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace Velmo {

enum class NotificationType { Information = 1, Warning = 2, Error = 3, Success = 4, Silent = 5 };

/// Names a notification that is being shown, so that it can be closed.
struct NotificationHandleType {
    std::uint64_t id = 0;
};
using NotificationHandle = std::shared_ptr<NotificationHandleType>;

/// How the core speaks to the user. The window installs the native callbacks; without them every text goes to the
/// consoles and nothing blocks.
namespace UI {

inline constexpr int kDefaultNotificationTime = 8000; ///< milliseconds
inline constexpr int kUntilClosed = -1;

/// The dialog that a list of file types is meant for.
enum class VelmoDialogBox { Local = 0, CloudDocuments = 1, CloudContentLibrary = 2, LocalContentLibrary = 3 };

/// Called with the target of a link in a notification's text.
using LinkCallback = std::function<void(std::string link, NotificationHandle handle)>;

/// Shows a balloon. Any thread. The handle is null without a window.
NotificationHandle ShowNotification(const std::string& text, NotificationType type,
                                    int milliseconds = kDefaultNotificationTime, LinkCallback onLink = {});
/// An error balloon of the usual duration.
void ShowError(const std::string& text);
void CloseNotification(NotificationHandle handle);

/// Asks, then runs one of the two callbacks (either may be empty). Without a window the answer is no. GUI thread.
void ShowConfirmationDialog(const std::string& title, const std::string& text, const std::string& acceptLabel,
                            const std::string& rejectLabel, std::function<void()> onAccept,
                            std::function<void()> onReject = {}, const std::string& iconPath = {},
                            bool warning = false);
/// Shows a box with one button, then runs `onClose`. GUI thread.
void ShowMessageDialog(const std::string& title, const std::string& text, NotificationType type,
                       const std::string& buttonLabel, std::function<void()> onClose = {});

/// The Back, Next, Confirm and Cancel bar of a tool with several steps.
void ShowSelectionToolbar(int toolId, bool backEnabled, bool nextEnabled, bool confirmEnabled, const std::string& text,
                          bool showBack, bool showNext, bool showConfirm);
void HideSelectionToolbar();
void EnableSelectionToolbarButtons(bool back, bool next, bool confirm);

using NativeShowNotification =
    std::function<NotificationHandle(const std::string& text, NotificationType, int milliseconds, LinkCallback)>;
using NativeShowConfirmationDialog = std::function<bool(
    std::uint64_t dialogId, const std::string& title, const std::string& text, const std::string& acceptLabel,
    const std::string& rejectLabel, const std::string& iconPath, bool warning)>;
using NativeShowMessageDialog =
    std::function<void(std::uint64_t dialogId, const std::string& title, const std::string& text, NotificationType,
                       const std::string& buttonLabel)>;
using NativeShowSelectionToolbar = std::function<void(int, bool, bool, bool, const std::string&, bool, bool, bool)>;

/// The window's side of the functions above. An empty function uninstalls one.
void SetNativeShowNotification(NativeShowNotification callback);
void SetNativeCloseNotification(std::function<void(NotificationHandle)> callback);
void SetNativeShowConfirmationDialog(NativeShowConfirmationDialog callback);
void SetNativeShowMessageDialog(NativeShowMessageDialog callback);
void SetNativeShowSelectionToolbar(NativeShowSelectionToolbar callback);
void SetNativeHideSelectionToolbar(std::function<void()> callback);
void SetNativeEnableSelectionToolbarButtons(std::function<void(bool back, bool next, bool confirm)> callback);
/// Uninstalls all seven; the window calls it before it dies.
void ClearNativeCallbacks();

} // namespace UI
} // namespace Velmo
