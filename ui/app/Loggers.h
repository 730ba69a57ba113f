#pragma once

#include "core/scripting/ConsoleLog.h"

#include <fstream>

// Each logger is on the list of consoles for as long as it lives. The list hands it one whole line at a time.

/// Writes the log to standard output.
class ConsoleLogger final : public IConsoleLog {
public:
    ConsoleLogger() { AddConsoleLog(this); }
    ~ConsoleLogger() override { RemoveConsoleLog(this); }

    void Log(const std::string& category, const std::string& message, const std::string& source) override;
    void Clear() override {}
};

/// Writes the log to a file, which it empties first. It writes nothing if the file cannot be created.
class FileLogger final : public IConsoleLog {
public:
    explicit FileLogger(const std::string& path) : file(path) { AddConsoleLog(this); }
    ~FileLogger() override { RemoveConsoleLog(this); }

    void Log(const std::string& category, const std::string& message, const std::string& source) override;
    void Clear() override {}

private:
    std::ofstream file;
};
