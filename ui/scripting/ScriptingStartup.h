#pragma once

#include <string>

/// Replaces the script engine by a fresh one that has the whole script API. An empty `rootDirectory` is filled with the
/// tests directory.
void InitializeScripting(std::string& rootDirectory, bool noDebugger);
/// The same, unless scripting is there already.
void EnsureScriptingInitialized(bool noDebugger);
/// Loads the installed plug-ins, and the recommended ones unless the setting "AutoloadPlugins" is false. The main
/// window calls it once it has started.
void LoadPluginsAtStartup();
/// Ends the script API, its socket and the engine. Call it while the application object lives.
void TerminateScripting();

/// Fills an empty `directory` with the nearest "Tests" folder at or above the program's own.
void GetTestsDirectory(std::string& directory);
