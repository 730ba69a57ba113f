/*
 * Owns the life of the script engine and of the script API built on it. The engine is created
 * first, because the API is handed callbacks that register objects and evaluate scripts.
 */
#include "ui/scripting/ScriptingStartup.h"

#include "ui/plugins/JSAPIServer.h"
#include "ui/plugins/ScriptQtAPI.h"
#include "ui/preferences/DeveloperSettings.h"
#include "ui/scripting/ScriptEngineHost.h"

#include <QCoreApplication>
#include <QDir>
#include <QSettings>

#include <memory>

namespace {

// Set while scripting is up; the other functions test it to see whether there is anything to do.
std::unique_ptr<ScriptQtAPI> scriptApi;

std::string FindTestsDirectory() {
    QDir folder(QCoreApplication::applicationDirPath());
    // A failed cd leaves the folder unchanged. From /opt/app/bin this tries /opt/app/bin/Tests,
    // then /opt/app/Tests, and gives an empty string once the root has no parent.
    while (!folder.cd("./Tests"))
        if (!folder.cdUp())
            return {};
    return folder.canonicalPath().toStdString();
}

} // namespace

void InitializeScripting(std::string& rootDirectory, bool noDebugger) {
    GetTestsDirectory(rootDirectory);
    CreateScriptEngine(rootDirectory, noDebugger);
    scriptApi = std::make_unique<ScriptQtAPI>(RegisterScriptObject, [](const std::string& script) {
        return EvaluateScript(script, "").toString().toStdString();
    });
}

void EnsureScriptingInitialized(bool noDebugger) {
    std::string rootDirectory;
    if (!scriptApi)
        InitializeScripting(rootDirectory, noDebugger);
}

void LoadPluginsAtStartup() {
    if (!scriptApi)
        return;
    scriptApi->LoadInstalledPlugins();
    if (QSettings().value(kAutoloadPluginsKey, true).toBool())
        scriptApi->LoadDefaultPlugins();
}

void TerminateScripting() {
    JSAPIServer::Stop();
    // The API goes before the engine that its callbacks use.
    scriptApi.reset();
    DestroyScriptEngine();
}

void GetTestsDirectory(std::string& directory) {
    // Only a successful search is remembered; an empty result is looked up again next time.
    static std::string found;
    if (directory.empty())
        directory = found.empty() ? found = FindTestsDirectory() : found;
}
