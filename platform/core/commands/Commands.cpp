/*
 * Forwards registration and running by name to the registry of ShortcutSettings, so menus, scripts
 * and keys share one set of commands.
 */
#include "core/commands/Commands.h"

#include "core/commands/ShortcutSettings.h"

namespace Velmo::Commands {

void Register(const std::string& name, std::function<void()> action) {
    ShortcutSettings::RegisterShortcut({name, std::move(action)});
}

bool DoCommand(const std::string& name) {
    return ShortcutSettings::DoCommand(name);
}

} // namespace Velmo::Commands
