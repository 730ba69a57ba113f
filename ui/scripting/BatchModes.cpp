#include "ui/scripting/BatchModes.h"

#include "core/files/Files.h"
#include "core/scripting/ConsoleLog.h"
#include "core/system/FileSystem.h"
#include "ui/scripting/ScriptEngineHost.h"
#include "ui/scripting/ScriptingStartup.h"

#include <filesystem>
#include <iostream>

namespace {

/// An exit code has eight bits, and 255 stands for a bad option.
constexpr std::uint64_t kMostFailuresReported = 254;
constexpr int kNoTestDirectory = 1;
constexpr int kCannotOpen = 1;
constexpr int kCannotSave = 2;

} // namespace

int RunTestMode(TestRunState& state) {
    RunScriptTests(state, true, false);
    TerminateScripting();
    if (state.isDirectory && !Velmo::FileSystem::DirectoryExists(state.path)) {
        LogToConsoles("Test directory not found <" + (state.path.empty() ? "Tests" : state.path) + ">");
        return kNoTestDirectory;
    }
    return static_cast<int>(std::min(state.failedCount, kMostFailuresReported));
}

int RunConversionMode(const std::string& inputPath, const std::string& exportPath) {
    if (!Velmo::OpenFile(inputPath)) {
        std::cerr << "Unable to open file " << inputPath << std::endl;
        return kCannotOpen;
    }
    const std::string target = exportPath.empty() ? MakeDefaultExportPath(inputPath) : exportPath;
    // A file that is converted onto itself must lose nothing.
    std::error_code noTargetYet;
    const bool inPlace = std::filesystem::equivalent(inputPath, target, noTargetYet);
    if (!Velmo::SaveFile(target, inPlace ? Velmo::SaveOptions::AllWithHistory : Velmo::SaveOptions::VisibleOnly,
                         Velmo::LoadPreviewImage(inPlace ? inputPath : ""))) {
        std::cerr << "Unable to save exported file" << std::endl;
        return kCannotSave;
    }
    return 0;
}

std::string MakeDefaultExportPath(const std::string& inputPath) {
    return Velmo::FileSystem::ReplaceExtension(inputPath, "vmd");
}

int RunScriptMode(const std::string& path) {
    CreateScriptEngine("", true);
    const QScriptValue result = EvaluateScriptFile(path);
    const bool failed = ReportUncaughtScriptException(path) || result.toUInt32() != 0;
    std::cout << "Script " << (failed ? "FAILED" : "succeeded") << std::endl;
    DestroyScriptEngine();
    return 0;
}
