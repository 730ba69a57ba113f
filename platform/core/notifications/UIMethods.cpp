/*
 * Exposes notifications and modal questions to scripts as plain functions over ids, strings and
 * booleans. RegisterVelmoCoreUIMethods binds the wrappers above it, so a script holds a number
 * where C++ code holds a notification handle.
 */
#include "core/scripting/MethodSets.h"

#include "core/notifications/UI.h"

namespace Velmo::Scripting {

namespace {

using Text = const std::string&;

/// Scripts know a notification by its id; 0 without a window.
std::uint64_t Notify(Text text, NotificationType type, int milliseconds) {
    const NotificationHandle handle = UI::ShowNotification(text, type, milliseconds);
    return handle ? handle->id : 0;
}

void Close(std::uint64_t id) {
    // This handle is a new object around the id, not the one ShowNotification returned, so the id
    // alone ties the two together.
    UI::CloseNotification(std::make_shared<NotificationHandleType>(id));
}

bool Confirm(Text title, Text text, Text acceptLabel, Text rejectLabel) {
    // The callback writes to this local by reference, so it has to run before
    // ShowConfirmationDialog returns. If it does not run, the answer stays false.
    bool accepted = false;
    UI::ShowConfirmationDialog(title, text, acceptLabel, rejectLabel, [&] { accepted = true; });
    return accepted;
}

void ShowMessage(Text title, Text text, NotificationType type, Text buttonLabel) {
    UI::ShowMessageDialog(title, text, type, buttonLabel);
}

} // namespace

void RegisterVelmoCoreUIMethods(Gryph::ScriptInstance& instance) {
    using enum NotificationType;
    instance.BindEnum("Velmo.NotificationType",
                      {{"INFORMATION", Information}, {"WARNING", Warning}, {"ERROR", Error}, {"SUCCESS", Success}});
    instance.Bind("Velmo.UI.ShowNotification", "text, type = 1, milliseconds = 8000", Notify);
    instance.Bind("Velmo.UI.CloseNotification", "id", Close);
    instance.Bind("Velmo.UI.ShowConfirmationDialog", "title, text, acceptLabel, rejectLabel", Confirm);
    instance.Bind("Velmo.UI.ShowMessageDialog", "title, text, type, buttonLabel", ShowMessage);
}

} // namespace Velmo::Scripting
