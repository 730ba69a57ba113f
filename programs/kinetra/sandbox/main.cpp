// KinetraSandbox: the graph's text in a plain window, linked to Velmo, which opens the graph to edit in it.

#include "sandbox/SandboxWindow.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    Kinetra::HostLink link("KinetraSandbox");
    Kinetra::SandboxWindow window(link);
    link.onExit = [&] { window.close(); };
    link.onCommand = [&](const json& command) {
        const std::string cmd = command.value("cmd", std::string());
        if (cmd == "openKTG")
            window.ShowGraph();
        else if (cmd == "activateKinetra") {
            window.raise();
            window.activateWindow();
        } else if (cmd == "hostGone")
            QCoreApplication::quit();
    };
    if (!link.Connect())
        return 1;
    window.show();
    return app.exec();
}
