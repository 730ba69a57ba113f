/*
 * Checks how a list of arguments becomes a mode, a set of test options, or an error with the usage
 * text. The tests share Parse, which puts a program name in front and catches what the parser
 * prints in a string. Tables pair arguments with the expected outcome, and a failing row prints
 * its arguments or the output it got.
 */
#include "testing/TestApplication.h"
#include "ui/app/CommandLine.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

using Arguments = std::vector<std::string>;

// An empty optional means that the arguments were refused. `printed` is filled in either case.
std::optional<CommandLine> Parse(Arguments arguments, std::string* printed = nullptr) {
    arguments.insert(arguments.begin(), "velmo");
    std::ostringstream output;
    const std::optional<CommandLine> result = ParseCommandLine(arguments, output);
    if (printed)
        *printed = output.str();
    return result;
}

} // namespace

TEST(CommandLine, ChoosesTheMode) {
    // The same option can lead to different modes: "-p" gives PerformanceTest after the "YES"
    // pair, Interactive after "-v", and Conversion when "-e" follows it.
    const std::pair<Arguments, RunMode> cases[] = {
        {{}, RunMode::Interactive},
        {{SourcePath("CMakeLists.txt"), "-g"}, RunMode::Interactive},
        {{"-v", "-p"}, RunMode::Interactive},
        {{"-NSDocumentRevisionsDebugMode", "YES", "-p"}, RunMode::PerformanceTest},
        {{"-j", "a.js", "-g"}, RunMode::Script},
        {{"-p", "-e", "a.obj"}, RunMode::Conversion},
        {{"-c", "a.obj", "-T", "a.js"}, RunMode::Tests},
        {{"-d"}, RunMode::Tests},
    };
    for (const auto& [arguments, mode] : cases)
        EXPECT_EQ(Parse(arguments).value().GetMode(), mode) << testing::PrintToString(arguments);
}

TEST(CommandLine, TestOptionsCountOnlyBeforeTheFolder) {
    const CommandLine before = Parse({"-l", "-f", "-o", "log", "-r", "dir", "root"}).value();
    EXPECT_TRUE(before.tests.scriptsOnly && !before.tests.skipFailing && before.tests.recursive);
    EXPECT_EQ(before.testOutputPath, "log");

    // What follows "-d" is taken as the folder even when it looks like an option, so "-l" becomes
    // the path and sets no flag.
    const TestRunState after = Parse({"-d", "-l", "dir"}).value().tests;
    EXPECT_FALSE(after.scriptsOnly || after.recursive);
    EXPECT_EQ(after.path, "-l");
    EXPECT_EQ(after.rootDirectory, "dir");
}

TEST(CommandLine, AMistakePrintsItsErrorAndTheUsage) {
    // An empty error means that the output must begin with the usage itself. "-A" is reported as
    // "-a".
    const std::pair<Arguments, std::string> cases[] = {
        {{"-h"}, ""},
        {{"--help"}, ""},
        {{"/"}, ""},
        {{"-g"}, "Error: unrecognized option\"-g\"!\n"},
        {{"-A"}, "Error: missing language code after \"-a\" option!\n"},
        {{"-c", "a", "-e"}, "Error: missing path after \"-e\" option!\n"},
        {{"-j"}, "Error: missing path to JavaScript file after \"-j\" option!\n"},
        {{"-t"}, "Error: missing path to test file after \"-t\" option!\n"},
    };
    for (const auto& [arguments, error] : cases) {
        std::string printed;
        EXPECT_FALSE(Parse(arguments, &printed));
        EXPECT_TRUE(printed.starts_with(error + "Usage:\n\tvelmo [-option]\n\t   Options")) << printed;
        EXPECT_TRUE(printed.ends_with("CSY\n\n\n"));
    }
}
