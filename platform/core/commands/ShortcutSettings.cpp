/*
 * Keeps the commands, their key bindings and the watchers of key texts in one registry, and turns
 * key presses into actions. Bindings are stored twice, by command and by sequence, and both maps
 * must change together; Bind() and Unbind() see to that. A key press is resolved to a command name
 * first and then run through DoCommand(), so the action comes from the command set. Functions that
 * change bindings call TellWatchers() last, when both maps agree again.
 */
#include "core/commands/ShortcutSettings.h"

#include "core/app/CoreAreas.h"
#include "core/app/Settings.h"
#include "core/notifications/UI.h"
#include "core/system/BoundedJson.h"
#include "core/system/FileSystem.h"
#include "core/system/SafeFile.h"
#include "lingvel/I18N.h"

namespace Velmo::ShortcutSettings {
namespace {

constexpr int kFileVersion = 1;

/// Sequences by command, each list in the order of binding.
using Bindings = std::map<std::string, std::list<KeySequence>>;

// `text` is what the callback was last told, kept so that it is called only on a change.
struct TextWatcher {
    std::string command;
    std::function<void(const std::string&)> callback;
    std::string text;
};

struct Registry {
    std::set<ShortcutCommand> commands;
    /// May name commands that are not registered, such as those of a plug-in that has not loaded yet.
    Bindings bindings;
    /// The inverse of `bindings`.
    std::map<KeySequence, ShortcutCommand> handlers;
    // A list, so that a callback may register another watcher while TellWatchers() is looping.
    std::list<TextWatcher> watchers;
    /// The key that may begin a two-key sequence.
    KeyboardInputEvent pendingKey;
    std::chrono::steady_clock::time_point pendingTime;
};

Registry registry;

const ShortcutCommand* FindCommand(const std::string& name) {
    const auto found = registry.commands.find({name, {}});
    return found == registry.commands.end() ? nullptr : &*found;
}

void Unbind(const KeySequence& sequence) {
    const auto handler = registry.handlers.extract(sequence);
    if (!handler)
        return;
    // Used without a check, because each handler has its sequence in the list of the same command.
    // An emptied list is erased below; GetKeyboardStringForCommand() relies on that when it takes
    // the front.
    const auto binding = registry.bindings.find(handler.mapped().name);
    binding->second.remove(sequence);
    if (binding->second.empty())
        registry.bindings.erase(binding);
}

void Bind(const KeySequence& sequence, const std::string& name) {
    Unbind(sequence);
    const ShortcutCommand* command = FindCommand(name);
    // A command not yet registered gets a handler with its name and no action, which
    // RegisterShortcut() fills in later.
    registry.handlers[sequence] = command ? *command : ShortcutCommand(name, {});
    registry.bindings[name].push_back(sequence);
}

void TellWatchers() {
    for (TextWatcher& watcher : registry.watchers) {
        const std::string text = GetKeyboardStringForCommand(watcher.command);
        // The new text is stored before the call, so a callback that changes bindings does not get
        // the same text again from the nested round.
        if (std::exchange(watcher.text, text) != text)
            watcher.callback(text);
    }
}

bool BeginsSequence(const KeyboardInputEvent& key) {
    // The one-key sequence sorts first among those that start with `key`, as its second code is 0.
    // The search steps past it: with `Z` and `Z A` bound, it lands on `Z A`.
    const auto next = registry.handlers.upper_bound({key, {}});
    return next != registry.handlers.end() && next->first.first == key;
}

std::optional<Bindings> ParseBindings(const std::string& text) {
    const json file = ParseBoundedJson(text);
    if (!file.contains("shortcuts") || !file["shortcuts"].is_object())
        return std::nullopt;
    Bindings bindings;
    for (const auto& [name, sequences] : file["shortcuts"].items())
        for (const json& spelling : sequences) {
            const auto sequence = spelling.is_string() ? ParseKeySequence(spelling) : std::nullopt;
            if (!sequence)
                return std::nullopt;
            // The entry is created only when there is a sequence to add, so an empty array in the
            // file leaves no empty list.
            bindings[name].push_back(*sequence);
        }
    return bindings;
}

} // namespace

void RegisterShortcut(const ShortcutCommand& command) {
    const ShortcutCommand copy = command; // It may be the record that is about to be erased.
    // Inserting alone would keep the old action, since a set ignores a record with an equal name.
    registry.commands.erase(copy);
    registry.commands.insert(copy);
    if (const auto binding = registry.bindings.find(copy.name); binding != registry.bindings.end())
        for (const KeySequence& sequence : binding->second)
            registry.handlers[sequence] = copy;
}

void RegisterShortcut(const KeySequence& sequence, const ShortcutCommand& command) {
    if (sequence.first.keyCode == VirtualKey::None)
        return;
    if (command.action)
        registry.commands.insert(command);
    // The copies stay valid when Unbind() erases a record that the arguments refer to.
    Bind(KeySequence(sequence), std::string(command.name));
    TellWatchers();
}

void RegisterShortcut(const std::string& command, const std::function<void(const std::string&)>& onShortcutText) {
    registry.watchers.push_back({command, onShortcutText, GetKeyboardStringForCommand(command)});
    onShortcutText(registry.watchers.back().text);
}

void UnregisterShortcut(const std::string& name) {
    if (registry.commands.erase({name, {}}) == 0)
        return;
    if (const auto binding = registry.bindings.find(name); binding != registry.bindings.end())
        for (const KeySequence& sequence : binding->second)
            registry.handlers[sequence] = ShortcutCommand(name, {});
}

void RemoveShortcut(const KeySequence& sequence) {
    Unbind(KeySequence(sequence));
    TellWatchers();
}

bool DoCommand(const std::string& name) {
    const ShortcutCommand* command = FindCommand(name);
    if (!command || !command->action)
        return false;
    const auto action = command->action; // It may replace itself.
    action();
    return true;
}

bool CommandForShortcutExists(const std::string& name) {
    return FindCommand(name) != nullptr;
}

bool HandleKey(const KeyboardInputEvent& key, std::chrono::steady_clock::time_point now) {
    // A modifier pressed alone returns before the pending key is touched, so the second key of a
    // sequence can be one with Shift held.
    const bool isModifier = key.keyCode >= VirtualKey::Shift && key.keyCode <= VirtualKey::Alt;
    if (!GetKeyboardShortcutsEnabled() || key.keyCode == VirtualKey::None || isModifier)
        return false;

    // Taking the pending key out lets it serve one attempt only. With `G G` bound, three presses
    // run the command once, and the third starts anew. When nothing is pending the lookup finds no
    // command, as no bound sequence starts with VirtualKey::None.
    const KeyboardInputEvent previous = std::exchange(registry.pendingKey, {});
    if (now - registry.pendingTime < kSequenceTimeout && DoCommand(ShortcutKeyAssignment({previous, key})))
        return true;

    // Settled before the action runs, because the action may change the bindings.
    const bool begins = BeginsSequence(key);
    if (begins) {
        registry.pendingKey = key;
        registry.pendingTime = now;
    }
    return DoCommand(ShortcutKeyAssignment({key, {}})) || begins;
}

const std::set<ShortcutCommand>& GetShortcuts() {
    return registry.commands;
}

std::map<std::string, std::list<KeySequence>> GetShortcutCommandKeys() {
    return registry.bindings;
}

const std::map<KeySequence, ShortcutCommand>& GetKeyboardHandlers() {
    return registry.handlers;
}

std::string ShortcutKeyAssignment(const KeySequence& sequence) {
    const auto handler = registry.handlers.find(sequence);
    return handler == registry.handlers.end() ? std::string() : handler->second.name;
}

std::string GetKeyboardStringForCommand(const std::string& name) {
    const auto binding = registry.bindings.find(name);
    return binding == registry.bindings.end() ? std::string() : toString(binding->second.front());
}

std::string GetShortcutsJSON() {
    // Starts as an object, not null, so that a file without bindings still passes the check in
    // ParseBindings().
    json shortcuts = json::object();
    for (const auto& [name, sequences] : registry.bindings)
        for (const KeySequence& sequence : sequences)
            shortcuts[name].push_back(toString(sequence));
    return json{{"version", kFileVersion}, {"shortcuts", shortcuts}}.dump(2);
}

bool SaveShortcuts(const std::string& path) {
    const auto written = FileSystem::WriteFileSafely(path, GetShortcutsJSON() + "\n");
    if (!written)
        UI::ShowError(Tr("The shortcuts could not be saved.") + "\n" + written.error);
    return static_cast<bool>(written);
}

bool RestoreShortcutsFromJSON(const std::string& text, bool merge) {
    // The whole text is parsed before anything is cleared, so one bad sequence leaves the current
    // bindings intact.
    const auto bindings = ParseBindings(text);
    if (!bindings) {
        UI::ShowError(Tr("The shortcuts could not be read, and stay as they were."));
        return false;
    }
    if (!merge) {
        registry.bindings.clear();
        registry.handlers.clear();
    }
    for (const auto& [name, sequences] : *bindings) {
        if (registry.bindings.contains(name))
            continue;
        // If a file gives `Q` to both `a` and `b`, `a` keeps it: commands are visited in name
        // order and a taken sequence is skipped.
        for (const KeySequence& sequence : sequences)
            if (!registry.handlers.contains(sequence))
                Bind(sequence, name);
    }
    TellWatchers();
    return true;
}

bool RestoreShortcuts(const std::string& path, bool merge) {
    // A file that cannot be read counts as empty text, which is refused with the usual notice.
    return RestoreShortcutsFromJSON(FileSystem::ReadFile(path).value_or(""), merge);
}

} // namespace Velmo::ShortcutSettings

Velmo::Area Velmo::CommandsArea() {
    // Also destroys the actions and callbacks, with all that they captured.
    return {.name = "commands", .terminate = [] { ShortcutSettings::registry = {}; }};
}
