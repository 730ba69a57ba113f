#pragma once

#include <string>

/// A destination of technical output: standard output, a log file, the output pane, the tests panel.
class IConsoleLog {
public:
    virtual ~IConsoleLog() = default;
    /// One line, in UTF-8; any part may be empty. Called from any thread, but by one at a time.
    virtual void Log(const std::string& category, const std::string& message, const std::string& source) = 0;
    virtual void Clear() = 0;
};

/// The list does not own its consoles: each adds itself, and removes itself before it dies.
void AddConsoleLog(IConsoleLog* console);
void RemoveConsoleLog(IConsoleLog* console);

/// These reach every console, in the order of registration. Any thread.
void ClearConsoleLogs();
void LogToConsoles(const std::string& message);
void LogToConsolesWithSource(const std::string& message, const std::string& source);
void LogToConsolesWithCategory(const std::string& category, const std::string& message, const std::string& source);

/// "source:category:message", leaving out an empty part with its colon.
std::string JoinConsoleLine(const std::string& category, const std::string& message, const std::string& source);
