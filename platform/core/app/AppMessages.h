#pragma once

#include "core/messages/Message.h"

#include <functional>
#include <string>
#include <utility>

namespace Gryph::Utils {
enum class TooltipType : int;
}

/// The messages that belong to the program as a whole.
namespace Velmo {

/// The window has finished starting, or is about to close. Both are sent by the window.
extern const Message<> kAppUIInitialized;
extern const Message<> kAppUIExit;

/// Sent at the end of HandleTimerTick().
extern const Message<> kTimerTicked;

/// The 3D view should repaint, take this size in pixels, or take its own size again.
extern const Message<> kRefresh3DView;
extern const Message<std::pair<int, int>> kReSize3DView;
extern const Message<> kReset3DViewport;

/// A hint for the user: beside the pointer, or in the status bar. An empty text takes it away.
extern const Message<std::pair<std::string, Gryph::Utils::TooltipType>> kShowTooltip;

/// A long job: its text, and what cancels it (may be empty).
struct ProgressRequest {
    std::string text;
    std::function<void()> cancel;
};
void to_json(json& out, const ProgressRequest& request);

/// A long job began, is this far (0 to 1), or ended.
extern const Message<ProgressRequest> kPresentProgressUI;
extern const Message<float> kPostProgressUpdate;
extern const Message<> kDismissProgressUI;

} // namespace Velmo
