/*
 * Turns the program's arguments into a CommandLine, or prints the usage when they cannot be read.
 * ParseCommandLine skips the program name and hands the rest to a Parser, which works from left to
 * right until a step finishes or fails. The options fill one shared result, so an option that ends
 * the parse, such as -r, has to come after those that modify it, such as -l. GetMode then derives
 * the run mode from the filled fields.
 */
#include "ui/app/CommandLine.h"

#include "core/system/FileSystem.h"

#include <cctype>
#include <ostream>
#include <span>

namespace {

constexpr const char* kUsageLines[] = {
    " [-option]",
    "   Options (at most one of t, d, and r may be specified):",
    "-t filename           : run a specific test",
    "-d [directory [root]] : run all tests in a specified directory, directory and root both default to Tests in the install directory",
    "-r [directory [root]] : run all tests in a specified directory recursively",
    "                      :",
    "-l                    : limit -d and -r to js files only, must occur before those arguments",
    "-o filename           : write test output to a file, must occur before -d or -r",
    "-c filename           : Convert a specified file. ",
    "-v [filename]         : Start Velmo which will start a WebSocket server and will import the file if optional filename is specified (assumed from Ardel). Place imported objects on a unique layer.",
    "-x [filename]         : Start Velmo which will start a WebSocket server and will open the file (assumed from Ardel).",
    "-y [filename]         : Same as -v, but indicates that the Edit In Velmo debug mode is on in Ardel",
    "-e filename           : Filename to export to. ",
    "-p                    : Run a performance test. ",
    "-f                    : include \"failing\" directories in -r, must occur before that argument",
    "-w                    : Display testing windows at startup",
    "-g                    : Run debug graphics window",
    "-h                    : show this help",
    "-j filename           : execute JavaScript from \"filename\" without opening the UI",
    "-a language           : Set language by IETF code",
    "                      :      English - United States   ENU",
    "                      :      English - United Kingdom  ENG",
    "                      :      French                    FRA",
    "                      :      German                    DEU",
    "                      :      Italian                   ITA",
    "                      :      Japanese                  JPN",
    "                      :      Korean                    KOR",
    "                      :      Polish                    PLK",
    "                      :      Spanish                   ESP",
    "                      :      Simplified Chinese        CHS",
    "                      :      Traditional Chinese       CHT",
    "                      :      Brazilian Portuguese      PTB",
    "                      :      Russian                   RUS",
    "                      :      Czech                     CSY",
};

/// Some launchers pass this with a value.
constexpr char kIgnoredOption[] = "-NSDocumentRevisionsDebugMode";

// Finish ends the parse with the result gathered so far and leaves the remaining arguments unread;
// Fail discards the result.
enum class Step { Continue, Finish, Fail };

bool IsReadableFile(const std::string& path) {
    return Velmo::FileSystem::FileExists(path) && Velmo::FileSystem::IfstreamUTF8(path).is_open();
}

// Serves one Parse call. The span shrinks as arguments are taken, and it views the caller's
// strings, which have to outlive the parser.
class Parser {
public:
    Parser(std::span<const std::string> arguments, std::ostream& output) : rest(arguments), output(output) {}

    std::optional<CommandLine> Parse() {
        Step step = Step::Continue;
        while (step == Step::Continue && !rest.empty())
            step = ReadArgument(Take());
        return step == Step::Fail ? std::nullopt : std::optional(result);
    }

private:
    /// The next argument; empty when none is left.
    std::string Take() {
        if (rest.empty())
            return {};
        const std::string& argument = rest.front();
        rest = rest.subspan(1);
        return argument;
    }

    Step ReadArgument(const std::string& argument) {
        // Tested before the options, so an argument that names a readable file ends the parse even
        // if it starts with a dash. Values of options do not come here, since the option's own
        // step takes them.
        if (IsReadableFile(argument))
            return Step::Finish;
        if (argument == kIgnoredOption) {
            // Drops the value too, which would otherwise be read as an argument of its own.
            Take();
            return Step::Continue;
        }
        // An option is a dash and one character, so -w goes on to ReadOption, while -window is
        // answered with the usage alone.
        return argument.size() == 2 && argument[0] == '-' ? ReadOption(argument) : Step::Fail;
    }

    Step ReadOption(const std::string& option) {
        // Upper and lower case mean the same option. The cast is needed because tolower is
        // undefined for negative values, which a byte of a UTF-8 character can be where char is
        // signed.
        const char letter = static_cast<char>(std::tolower(static_cast<unsigned char>(option[1])));
        // Either path asks for a conversion, and |= keeps the flag once it is set: in -c a -e b
        // -w, the last option leaves it true.
        result.conversion.convert |= letter == 'c' || letter == 'e';
        switch (letter) {
        case 'a': return ReadValue(letter, "language code", result.languageCode);
        case 'c': return ReadValue(letter, "path", result.conversion.inputPath);
        case 'e': return ReadValue(letter, "path", result.conversion.exportPath);
        case 'o': return ReadValue(letter, "path", result.testOutputPath);
        // Leaves runTests false, which is how GetMode tells a script from a test, as both keep
        // their file in tests.path.
        case 'j': return ReadValue(letter, "path to JavaScript file", result.tests.path, Step::Finish);
        case 'f': result.tests.skipFailing = false; return Step::Continue;
        case 'l': result.tests.scriptsOnly = true; return Step::Continue;
        case 'p': result.performanceTest = true; return Step::Continue;
        case 'w': result.showTestWindows = true; return Step::Continue;
        case 't':
        case 'd':
        case 'r': return ReadTests(letter);
        case 'v':
        case 'x':
        case 'y': return Step::Finish;
        case 'h': return Step::Fail;
        default: output << "Error: unrecognized option\"" << option << "\"!\n"; return Step::Fail;
        }
    }

    Step ReadValue(char letter, const char* what, std::string& value, Step next = Step::Continue) {
        if (rest.empty())
            return ReportMissing(letter, what);
        value = Take();
        return next;
    }

    // Takes up to two arguments, the path and then the root, whatever they look like. For -l -r
    // Suite, isDirectory and recursive become true, the path is Suite and the root stays empty. A
    // missing path is a mistake for -t alone.
    Step ReadTests(char letter) {
        TestRunState& tests = result.tests;
        tests.runTests = true;
        tests.isDirectory = letter != 't';
        tests.recursive = letter == 'r';
        tests.path = Take();
        tests.rootDirectory = Take();
        return tests.path.empty() && !tests.isDirectory ? ReportMissing(letter, "path to test file") : Step::Finish;
    }

    Step ReportMissing(char letter, const char* what) {
        output << "Error: missing " << what << " after \"-" << letter << "\" option!\n";
        return Step::Fail;
    }

    std::span<const std::string> rest;
    std::ostream& output;
    CommandLine result;
};

} // namespace

// The order decides when several modes are asked for: -p -c a gives Conversion, which is tested
// before the performance test. The script comes last, because a test run fills tests.path as well.
RunMode CommandLine::GetMode() const {
    if (tests.runTests)
        return RunMode::Tests;
    if (conversion.convert)
        return RunMode::Conversion;
    if (performanceTest)
        return RunMode::PerformanceTest;
    return tests.path.empty() ? RunMode::Interactive : RunMode::Script;
}

std::optional<CommandLine> ParseCommandLine(const std::vector<std::string>& arguments, std::ostream& output) {
    // Without a program name there is nothing to skip, and subspan(1) of an empty span would be
    // undefined.
    if (arguments.empty())
        return CommandLine();
    std::optional<CommandLine> result = Parser(std::span(arguments).subspan(1), output).Parse();
    if (!result)
        PrintUsage(arguments.front(), output);
    return result;
}

void PrintUsage(const std::string& program, std::ostream& output) {
    output << "Usage:\n\t" << program;
    const char* separator = "";
    // exchange yields the old separator and stores the new one, so the first line follows the
    // program name directly and each later one starts on an indented line.
    for (const char* line : kUsageLines)
        output << std::exchange(separator, "\n\t") << line;
    output << "\n\n" << std::endl;
}
