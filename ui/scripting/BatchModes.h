#pragma once

#include "core/scripting/ConsoleLog.h"
#include "ui/scripting/ScriptTestRunner.h"

#include <string>

/// The modes of the command line that open no window. Each answers the exit code. The first two need a running core.

/// Runs the tests and answers how many failed, at most 254; 1 when the test directory does not exist.
int RunTestMode(TestRunState& state);

/// Converts a file: 1 when it cannot be opened, 2 when the result cannot be saved, each said once on the standard
/// error with the file and the reason. An empty `exportPath` stands for MakeDefaultExportPath(). The errors that the
/// core notifies meanwhile are kept from `standardOutput`, since that line says them.
int RunConversionMode(const std::string& inputPath, const std::string& exportPath,
                      IConsoleLog* standardOutput = nullptr);

/// The input's path with the extension ".vmd".
std::string MakeDefaultExportPath(const std::string& inputPath);

/// Runs a script without the Velmo API and prints whether it succeeded. Always 0.
int RunScriptMode(const std::string& path);
