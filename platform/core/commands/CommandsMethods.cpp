/*
 * Exposes the command registry to scripts, which can run commands, list them, and save or restore
 * key bindings. Both DoCommand bindings end in the same registry and return false for an unknown
 * name.
 */
#include "core/scripting/MethodSets.h"

#include "core/commands/Commands.h"
#include "core/commands/ShortcutSettings.h"

namespace Velmo::Scripting {

namespace {

// Lists registered commands in name order, the order of the set. A name that has only a key
// binding and no registered command is left out.
std::vector<std::string> GetCommandNames() {
    std::vector<std::string> names;
    for (const auto& command : ShortcutSettings::GetShortcuts())
        names.push_back(command.name);
    return names;
}

} // namespace

void RegisterVelmoCoreShortcutsMethods(Gryph::ScriptInstance& instance) {
    using namespace ShortcutSettings;
    using enum KeyboardModifier;
    instance.BindEnum("Velmo.KeyboardModifier", {{"NONE", None}, {"SHIFT", Shift}, {"CONTROL", Control}, {"ALT", Alt}});
    instance.Bind("Velmo.Commands.DoCommand", "name", Commands::DoCommand);
    instance.Bind("Velmo.Commands.GetCommandNames", "", GetCommandNames);
    instance.Bind("Velmo.ShortcutSettings.DoCommand", "name", DoCommand);
    instance.Bind("Velmo.ShortcutSettings.CommandForShortcutExists", "name", CommandForShortcutExists);
    instance.Bind("Velmo.ShortcutSettings.GetKeyboardStringForCommand", "name", GetKeyboardStringForCommand);
    instance.Bind("Velmo.ShortcutSettings.GetShortcutsJSON", "", GetShortcutsJSON);
    // The C++ function has no default for `merge`; the one given here means that a script which
    // omits it replaces all current bindings.
    instance.Bind("Velmo.ShortcutSettings.RestoreShortcutsFromJSON", "text, merge = false", RestoreShortcutsFromJSON);
    instance.Bind("Velmo.ShortcutSettings.SaveShortcuts", "path", SaveShortcuts);
    instance.Bind("Velmo.ShortcutSettings.RestoreShortcuts", "path, merge = false", RestoreShortcuts);
}

} // namespace Velmo::Scripting
