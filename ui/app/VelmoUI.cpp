/*
 * Runs the program from its arguments to its exit code. The command line is parsed first, because
 * the run mode decides how Qt is prepared, and that has to happen before the application object
 * exists. Run then picks the mode: tests and conversions get their core started here, while the
 * other modes go to functions of their own. The locals of VelmoUI_Run are destroyed in reverse
 * order, so the core ends before the logger and the application.
 */
#include "ui/app/VelmoUI.h"

#include "core/app/Application.h"
#include "core/graphics/Graphics.h"
#include "core/system/Text.h"
#include "ui/app/ApplicationStartup.h"
#include "ui/app/CommandLine.h"
#include "ui/app/Language.h"
#include "ui/app/Loggers.h"
#include "ui/app/MainScheduler.h"
#include "ui/scripting/BatchModes.h"
#include "ui/scripting/ScriptingStartup.h"
#include "ui/view/PerformanceTest.h"

#include <QApplication>
#include <QTextCodec>

#include <clocale>
#include <iostream>

#include <unistd.h>

namespace {

constexpr int kBadCommandLine = -1;
constexpr Velmo::ImageSize kHeadlessViewSize{1024, 768};

/// What must be settled before the application object exists.
void PrepareQt(RunMode mode) {
    const bool hasWindow = mode == RunMode::Interactive || mode == RunMode::PerformanceTest;
    // Qt picks its platform when the application object is created; offscreen needs no display, so
    // tests, conversions and scripts run without one.
    if (!hasWindow)
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The web engine's sandbox aborts as root.
    if (geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QTextCodec::setCodecForLocale(QTextCodec::codecForName("UTF-8"));
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts, hasWindow);
    QCoreApplication::setAttribute(Qt::AA_EnableHighDpiScaling);
    QCoreApplication::setAttribute(Qt::AA_UseHighDpiPixmaps);
    QCoreApplication::setAttribute(Qt::AA_DisableWindowContextHelpButton);
    // QSettings objects made without arguments, as in the language code, find their storage by
    // these names.
    QCoreApplication::setOrganizationName("Quorva");
    QCoreApplication::setOrganizationDomain("quorva.example");
    QCoreApplication::setApplicationName("Velmo Plus");
}

/// Owns the core for the whole run, whichever mode starts it. When it goes, after the window and its view, the scripts
/// end and then the core, which both use until they are gone.
class CoreLifetime {
public:
    CoreLifetime() = default;
    // A copy would end the scripts and the core a second time.
    CoreLifetime(const CoreLifetime&) = delete;
    ~CoreLifetime() {
        TerminateScripting();
        Velmo::Terminate();
    }
};

// Starts the core but does not end it; CoreLifetime does that after the body has returned.
int RunWithHeadlessCore(const std::function<int()>& body) {
    Velmo::Initialize("");
    Velmo::Initialize3D(Velmo::CreateAppContext(kHeadlessViewSize.width, kHeadlessViewSize.height), true);
    return body();
}

int RunTests(CommandLine& options) {
    // Lives until the test run has returned, so the file receives the log of all of it.
    std::optional<FileLogger> logger;
    if (!options.testOutputPath.empty())
        logger.emplace(options.testOutputPath);
    return RunTestMode(options.tests);
}

int RunInteractively(QApplication& application, const CommandLine& options) {
    // Stored before Start, which settles the language from the settings.
    if (!options.languageCode.empty())
        ChooseLanguageByShortCode(options.languageCode);
    ApplicationStartup::Instance()->Start(application, options.showTestWindows);
    const int exitCode = QApplication::exec();
    // Takes the window down while the core is still there.
    ApplicationStartup::Release();
    return exitCode;
}

int Run(QApplication& application, CommandLine& options, IConsoleLog& standardOutput) {
    const ConvertOptions& conversion = options.conversion;
    switch (options.GetMode()) {
    case RunMode::Tests: return RunWithHeadlessCore([&] { return RunTests(options); });
    case RunMode::Conversion:
        return RunWithHeadlessCore(
            [&] { return RunConversionMode(conversion.inputPath, conversion.exportPath, &standardOutput); });
    case RunMode::PerformanceTest: return RunPerformanceTest();
    case RunMode::Script: return RunScriptMode(options.tests.path);
    case RunMode::Interactive: break;
    }
    return RunInteractively(application, options);
}

} // namespace

int VelmoUI_Run(int argc, wchar_t** argv) {
    std::vector<std::string> arguments;
    for (int index = 0; index < argc; ++index)
        arguments.push_back(Velmo::Utils::ToNarrowString(argv[index]));
    std::optional<CommandLine> options = ParseCommandLine(arguments, std::cout);
    if (!options)
        return kBadCommandLine;

    PrepareQt(options->GetMode());
    // Qt keeps using argc and this array, so both, and the strings the array points into, have to
    // outlive the application. The closing null matches what main receives.
    std::vector<char*> narrowArguments;
    for (std::string& argument : arguments)
        narrowArguments.push_back(argument.data());
    narrowArguments.push_back(nullptr);
    QApplication application(argc, narrowArguments.data());
    // Qt has taken the C locale from the environment, and some libraries read and write numbers through it.
    std::setlocale(LC_NUMERIC, "C");
    pplx_ext::InitializeMainDispatcher();
    std::cout << "Tremlox started...\n";

    ConsoleLogger logger;
    const CoreLifetime core;
    return Run(application, *options, logger);
}
