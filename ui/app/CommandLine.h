#pragma once

#include "ui/scripting/ScriptTestRunner.h"

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

struct ConvertOptions {
    bool convert = false;
    std::string inputPath;
    std::string exportPath;
};

enum class RunMode { Tests, Conversion, PerformanceTest, Script, Interactive };

/// What the command line asks for. A file to open and the options of the Ardel link are read by the main window.
struct CommandLine {
    TestRunState tests; ///< its path is also the script of -j
    ConvertOptions conversion;
    bool performanceTest = false;
    bool showTestWindows = false;
    std::string testOutputPath;
    std::string languageCode; ///< three letters

    RunMode GetMode() const;
};

/// Reads UTF-8 arguments, the first being the program. For -h or a mistake, it prints the usage and returns nothing.
std::optional<CommandLine> ParseCommandLine(const std::vector<std::string>& arguments, std::ostream& output);

void PrintUsage(const std::string& program, std::ostream& output);
