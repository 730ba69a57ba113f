/*
 * Carries out the command line's windowless work, which is a test run, a file conversion or a
 * single script, and answers with an exit code. A conversion swaps its own console in for the
 * standard one before it touches the core, so the reason of a failed open or save ends up in the
 * one line printed for it. The test and script modes shut scripting down before they return, so
 * whatever they need from the engine has to be read before that.
 */
#include "ui/scripting/BatchModes.h"

#include "core/files/Files.h"
#include "core/scripting/ConsoleLog.h"
#include "core/system/FileSystem.h"
#include "ui/scripting/ScriptEngineHost.h"
#include "ui/scripting/ScriptingStartup.h"

#include <QFileInfo>

#include <algorithm>
#include <filesystem>
#include <iostream>

namespace {

/// An exit code has eight bits, and 255 stands for a bad option.
constexpr std::uint64_t kMostFailuresReported = 254;
constexpr int kNoTestDirectory = 1;
constexpr int kCannotOpen = 1;
constexpr int kCannotSave = 2;

/// Stands in for the standard output during a conversion: keeps the core's error notifications, whose reasons the
/// conversion's own line gives, and passes on everything else.
class ConversionConsole final : public IConsoleLog {
public:
    // Registers itself first and then takes the standard output off; the destructor undoes both,
    // so the swap lasts exactly as long as the object. With a null output there is nothing to
    // swap, and messages other than errors are dropped.
    explicit ConversionConsole(IConsoleLog* standardOutput) : standardOutput(standardOutput) {
        AddConsoleLog(this);
        if (standardOutput)
            RemoveConsoleLog(standardOutput);
    }
    ~ConversionConsole() override {
        RemoveConsoleLog(this);
        if (standardOutput)
            AddConsoleLog(standardOutput);
    }

    void Log(const std::string& category, const std::string& message, const std::string& source) override {
        if (category == "Error")
            errors.push_back(message);
        else if (standardOutput)
            standardOutput->Log(category, message, source);
    }
    void Clear() override {}

    /// ": " and the reason of the last error, which follows its first line; empty without one.
    std::string Reason() const {
        if (errors.empty())
            return {};
        // "Cannot open\nno such file\ntry again" gives ": no such file try again". A message of
        // one line is used whole, and one that ends at its first line break gives no reason.
        const std::size_t end = errors.back().find('\n');
        std::string reason = end == std::string::npos ? errors.back() : errors.back().substr(end + 1);
        std::ranges::replace(reason, '\n', ' ');
        return reason.empty() ? std::string() : ": " + reason;
    }

private:
    IConsoleLog* standardOutput;
    std::vector<std::string> errors;
};

} // namespace

int RunTestMode(TestRunState& state) {
    RunScriptTests(state, true, false);
    TerminateScripting();
    if (state.isDirectory && !Velmo::FileSystem::DirectoryExists(state.path)) {
        LogToConsoles("Test directory not found <" + (state.path.empty() ? "Tests" : state.path) + ">");
        return kNoTestDirectory;
    }
    // Capped before the cast: 3 failures give 3, and 300 give 254 rather than 44, which is what
    // the low eight bits of 300 would say.
    return static_cast<int>(std::min(state.failedCount, kMostFailuresReported));
}

int RunConversionMode(const std::string& inputPath, const std::string& exportPath, IConsoleLog* standardOutput) {
    const ConversionConsole console(standardOutput);
    if (!Velmo::OpenFile(inputPath)) {
        std::cerr << "Unable to open file " << inputPath << console.Reason() << std::endl;
        return kCannotOpen;
    }
    const std::string target = exportPath.empty() ? MakeDefaultExportPath(inputPath) : exportPath;
    if (target.ends_with('/') || std::filesystem::is_directory(target)) {
        std::cerr << "Unable to save exported file " << target << ": it is a folder, not a file" << std::endl;
        return kCannotSave;
    }
    // A file that is converted onto itself must lose nothing.
    std::error_code noTargetYet;
    // Compares the files and not their spelling, so "a.vmd" and "./a.vmd" count as one. A target
    // that does not exist yet counts as another file, and the error code keeps that case from
    // throwing.
    const bool inPlace = std::filesystem::equivalent(inputPath, target, noTargetYet);
    // Read before the file is replaced.
    const std::vector<char> preview = Velmo::LoadPreviewImage(inPlace ? inputPath : "");
    if (!Velmo::SaveFile(target, inPlace ? Velmo::SaveOptions::AllWithHistory : Velmo::SaveOptions::VisibleOnly,
                         [&] { return preview; })) {
        std::cerr << "Unable to save exported file " << target << console.Reason() << std::endl;
        return kCannotSave;
    }
    return 0;
}

std::string MakeDefaultExportPath(const std::string& inputPath) {
    // An input that has this extension already maps to itself, which makes RunConversionMode()
    // save in place with the history.
    return Velmo::FileSystem::ReplaceExtension(inputPath, "vmd");
}

int RunScriptMode(const std::string& path) {
    CreateScriptEngine("", true);
    if (!QFileInfo(QString::fromStdString(path)).isReadable())
        std::cout << "Script " << path << " cannot be read." << std::endl;
    const QScriptValue result = EvaluateScriptFile(path);
    // The exception is looked for first, and the script's final value counts only without one: 0
    // or undefined succeeds, 2 fails.
    const bool failed = ReportUncaughtScriptException(path) || result.toUInt32() != 0;
    std::cout << "Script " << (failed ? "FAILED" : "succeeded") << std::endl;
    DestroyScriptEngine();
    return 0;
}
