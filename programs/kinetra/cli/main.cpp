// KinetraCLI: evaluates graphs for Velmo without a window. It connects to Velmo, evaluates the graph that Velmo
// opens, writes one SAT file a bake node, and with /keepalive stays until Velmo sends new values, or asks it to end.

#include "evaluator/HostLink.h"

#include <QGuiApplication>

#include <iostream>

int main(int argc, char** argv) {
    // Text outlines need fonts, not a screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    const bool keepAlive = arguments.contains("/keepalive");

    Kinetra::HostLink link("KinetraCLI");
    link.onExit = [] { QCoreApplication::quit(); };
    link.onCommand = [&](const json& command) {
        const std::string cmd = command.value("cmd", std::string());
        if (cmd == "hostGone" || (!keepAlive && cmd == "openKTG"))
            QCoreApplication::quit();
    };
    if (!link.Connect())
        return 1;
    return app.exec();
}
