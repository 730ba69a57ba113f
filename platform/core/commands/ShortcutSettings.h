#pragma once

#include "core/commands/CommandNames.h"
#include "core/commands/KeyboardInput.h"

#include <chrono>
#include <functional>
#include <list>
#include <map>
#include <optional>
#include <set>
#include <string>

/// The command registry and its key bindings. GUI thread only.
///
/// A shortcut file (.vsf) is JSON: {"version": 1, "shortcuts": {"Edit: Undo": ["Ctrl+Z"], "View: Zoom All": ["Z A"]}},
/// with the sequences spelled as toString() spells them.
namespace Velmo::ShortcutSettings {

/// The longest pause between the keys of a two-key sequence.
inline constexpr std::chrono::milliseconds kSequenceTimeout{550};

/// A named action. Records are ordered by name.
struct ShortcutCommand {
    ShortcutCommand() = default;
    ShortcutCommand(std::string name, std::function<void()> action)
        : name(std::move(name)), action(std::move(action)) {}
    bool operator<(const ShortcutCommand& other) const { return name < other.name; }

    std::string name;
    std::function<void()> action;
};

/// Adds a command, or replaces the one of the same name.
void RegisterShortcut(const ShortcutCommand& command);
/// Binds a sequence to a command, in place of any it ran before. The empty sequence is ignored.
void RegisterShortcut(const KeySequence& sequence, const ShortcutCommand& command);
/// Calls `onShortcutText` now, and whenever the command's key text changes, until Terminate().
/// The callback must guard against the death of what it updates.
void RegisterShortcut(const std::string& command, const std::function<void(const std::string&)>& onShortcutText);
/// Removes a command. Its key bindings stay, unused, for when it is registered again.
void UnregisterShortcut(const std::string& name);
/// Unbinds a sequence.
void RemoveShortcut(const KeySequence& sequence);

/// Runs a command; false when there is none of that name.
bool DoCommand(const std::string& name);
bool CommandForShortcutExists(const std::string& name);

/// Offers a key press to the bindings and says whether they took it. A key that is both a shortcut and the start of a
/// two-key sequence runs its own command at once; the longer one follows if its second key comes in time.
bool HandleKey(const KeyboardInputEvent& key,
               std::chrono::steady_clock::time_point now = std::chrono::steady_clock::now());

/// Every command.
const std::set<ShortcutCommand>& GetShortcuts();
/// The sequences of every command that has some.
std::map<std::string, std::list<KeySequence>> GetShortcutCommandKeys();
/// The command that each sequence runs.
const std::map<KeySequence, ShortcutCommand>& GetKeyboardHandlers();
/// The name of the command that has this sequence; empty when it is free.
std::string ShortcutKeyAssignment(const KeySequence& sequence);
/// The text of the command's first sequence; empty when it has none.
std::string GetKeyboardStringForCommand(const std::string& name);

/// A sequence as the user sees it: "Ctrl+Shift+Z", "Z A", "Delete", "F5", "Space".
std::string toString(const KeySequence& sequence);
/// The inverse of toString().
std::optional<KeySequence> ParseKeySequence(const std::string& text);

/// All bindings, in the form of a shortcut file.
std::string GetShortcutsJSON();
/// Writes a shortcut file; a failure is notified.
bool SaveShortcuts(const std::string& path);
/// Replaces the bindings or, with `merge`, adds only those whose command is unbound and whose sequence is free.
/// Text that is no shortcut file is notified and changes nothing.
bool RestoreShortcutsFromJSON(const std::string& text, bool merge);
/// The same from a file or a Qt resource.
bool RestoreShortcuts(const std::string& path, bool merge);

} // namespace Velmo::ShortcutSettings
