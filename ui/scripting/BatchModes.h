#pragma once

#include "ui/scripting/ScriptTestRunner.h"

#include <string>

/// The modes of the command line that open no window. Each answers the exit code. The first two need a running core.

/// Runs the tests and answers how many failed, at most 254; 1 when the test directory does not exist.
int RunTestMode(TestRunState& state);

/// Converts a file: 1 when it cannot be opened, 2 when the result cannot be saved.
/// An empty `exportPath` stands for MakeDefaultExportPath().
int RunConversionMode(const std::string& inputPath, const std::string& exportPath);

/// The input's path with the extension ".vmd".
std::string MakeDefaultExportPath(const std::string& inputPath);

/// Runs a script without the Velmo API and prints whether it succeeded. Always 0.
int RunScriptMode(const std::string& path);
