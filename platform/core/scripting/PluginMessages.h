#pragma once

#include "core/messages/Message.h"

#include <string>
#include <utility>

namespace Velmo {

/// A plug-in was uninstalled: its root address. The window takes its panel, toolbar and background page away.
extern const Message<std::string> kUninstallPlugin;
/// Asks the window for a plug-in panel: the panel's description as JSON text.
extern const Message<std::string> kCreatePanel;
/// Asks the window for a plug-in toolbar: the plug-in location, and the toolbar's description as JSON text.
extern const Message<std::pair<std::string, std::string>> kCreateToolbar;

} // namespace Velmo
