/*
 * Prepares the process and the Qt application for a test program. MakeTestApplication first
 * replaces a process that lacks VELMO_ISOLATED with the isolation script, which gets the original
 * command line to run; the rerun process passes that check and goes on to build the QApplication.
 * WaitFor and SourcePath are small helpers that don't depend on this.
 */
#include "testing/TestApplication.h"

#include <QTest>

#include <cstdio>
#include <unistd.h>
#include <vector>

namespace {

[[noreturn]] void RestartIsolated(int argc, char** argv, bool needsDisplay) {
    std::string script = SourcePath("cmake/isolated");
    std::string displayOption = "--display";
    std::string busOption = "--session-bus";
    std::vector<char*> arguments{script.data(), busOption.data()};
    if (needsDisplay)
        arguments.push_back(displayOption.data());
    // The extra 1 copies argv's closing null pointer, which execv needs. With one argument and a
    // display, the list is script, --session-bus, --display, argv[0], null.
    arguments.insert(arguments.end(), argv, argv + argc + 1);
    execv(script.c_str(), arguments.data());
    // execv returns only when it fails.
    std::perror(script.c_str());
    std::exit(EXIT_FAILURE);
}

} // namespace

std::unique_ptr<QApplication> MakeTestApplication(int& argc, char** argv, bool needsDisplay) {
    if (!qEnvironmentVariableIsSet("VELMO_ISOLATED"))
        RestartIsolated(argc, argv, needsDisplay);
    if (!qEnvironmentVariableIsSet("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Chromium, inside Qt WebEngine, refuses to run as root with its sandbox on.
    if (geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    // Qt wants these attributes and the platform variable set before the application object
    // exists.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QCoreApplication::setAttribute(Qt::AA_UseHighDpiPixmaps);
    QCoreApplication::setOrganizationName("Quorva");
    QCoreApplication::setApplicationName("Velmo Plus");
    // QApplication keeps the reference to argc, so the caller's variable must outlive it.
    return std::make_unique<QApplication>(argc, argv);
}

bool WaitFor(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
    return QTest::qWaitFor(condition, static_cast<int>(timeout.count()));
}

std::string SourcePath(const std::string& relativePath) {
    return VELMO_SOURCE_DIR "/" + relativePath;
}
