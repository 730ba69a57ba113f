#include "core/scripting/ConsoleLog.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace {

/// Held for a whole line, so that lines never mix and no console is removed while it writes.
std::recursive_mutex mutex;
std::vector<IConsoleLog*> consoles;

template <class Action>
void ForEachConsole(Action action) {
    const std::scoped_lock lock(mutex);
    // By index, since a console may change the list.
    for (std::size_t i = 0; i < consoles.size(); ++i)
        action(*consoles[i]);
}

} // namespace

void AddConsoleLog(IConsoleLog* console) {
    const std::scoped_lock lock(mutex);
    if (std::ranges::find(consoles, console) == consoles.end())
        consoles.push_back(console);
}

void RemoveConsoleLog(IConsoleLog* console) {
    const std::scoped_lock lock(mutex);
    std::erase(consoles, console);
}

void ClearConsoleLogs() {
    ForEachConsole([](IConsoleLog& console) { console.Clear(); });
}

void LogToConsoles(const std::string& message) {
    LogToConsolesWithCategory({}, message, {});
}

void LogToConsolesWithSource(const std::string& message, const std::string& source) {
    LogToConsolesWithCategory({}, message, source);
}

void LogToConsolesWithCategory(const std::string& category, const std::string& message, const std::string& source) {
    ForEachConsole([&](IConsoleLog& console) { console.Log(category, message, source); });
}

std::string JoinConsoleLine(const std::string& category, const std::string& message, const std::string& source) {
    return (source.empty() ? "" : source + ":") + (category.empty() ? "" : category + ":") + message;
}
