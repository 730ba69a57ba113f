/*
 * Serves a pipe for commands from Velmo and holds a second link on which the replies go out. A
 * command goes from the pool's callback through the GUI thread to Handle, which changes or loads
 * the graph, evaluates it and reports through Send. Connect must come first, since Send gives
 * false while there is no host.
 */
#include "evaluator/HostLink.h"

#include "core/messages/GuiThread.h"

#include <QCoreApplication>
#include <QTimer>

#include <chrono>
#include <iostream>
#include <thread>
#include <unistd.h>

namespace Kinetra {

// `this->app` is needed because the parameter of the same name has been moved from; app is
// declared before pipeName, so it is already set. Process 4321 of "KinetraCLI" serves
// "KinetraCLI-4321".
HostLink::HostLink(std::string app)
    : app(std::move(app)), pipeName(this->app + "-" + std::to_string(getpid())),
      folder(qEnvironmentVariable(kPipeFolderVariable).toStdString()) {
    if (!folder.empty() && !folder.ends_with('/'))
        folder += '/';
}

HostLink::~HostLink() {
    if (server)
        server->Stop();
}

bool HostLink::Connect() {
    // The server starts before the "connect" message, which names its pipe. The closure holds its
    // own copy of the command, as it runs after this callback has returned.
    server = std::make_unique<CmdProcessorPool>(
        pipeName, [this](json command, IIPC*) { Velmo::PostToGuiThread([this, command] { Handle(command); }); }, app,
        folder);
    if (!server->Start()) {
        std::cerr << app << ": cannot serve the pipe " << pipeName << "\n";
        return false;
    }
    // Velmo serves its pipe before it starts Kinetra; a short wait covers a busy machine.
    for (int attempt = 0; attempt < 50 && !host; ++attempt) {
        host = Velmo::IPC::Connect(kVelmoServerPipe, folder);
        if (!host)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    if (!host) {
        std::cerr << app << ": Velmo does not answer on " << kVelmoServerPipe << "\n";
        return false;
    }
    auto* watch = new QTimer(QCoreApplication::instance());
    // The host is cleared before the callback, so IsConnected is already false there and
    // "hostGone" comes once for a lost link.
    QObject::connect(watch, &QTimer::timeout, [this] {
        if (host && Velmo::IPC::HasHungUp(host)) {
            host = Velmo::IPC::Descriptor();
            if (onCommand)
                onCommand({{"cmd", "hostGone"}});
        }
    });
    watch->start(500);
    return Send({{"cmd", "connect"}, {"params", {{"pipeName", pipeName}}}});
}

bool HostLink::Send(const json& command) {
    return host && Velmo::IPC::SendLine(host, command.dump());
}

void HostLink::Disconnect() {
    Send({{"cmd", "disconnect"}, {"kinetraApp", app}});
    host = Velmo::IPC::Descriptor();
}

// A failed run still sends "evaluationCompleted"; its error goes to stderr and to the caller, not
// to Velmo.
Outcome HostLink::EvaluateAndReport(bool dirty) {
    const Outcome outcome = Evaluate(graph);
    if (!outcome.error.empty())
        std::cerr << app << ": " << outcome.error << "\n";
    json watches = json::object();
    for (const auto& [id, text] : outcome.watches)
        watches[id] = text;
    if (!watches.empty())
        Send({{"cmd", "watchNodeUpdates"}, {"params", watches}});
    Send({{"cmd", "evaluationCompleted"}, {"params", {{"dirty", dirty}}}});
    return outcome;
}

void HostLink::Handle(const json& command) {
    const std::string cmd = command.is_object() ? command.value("cmd", std::string()) : std::string();
    const json params = command.is_object() ? command.value("params", json::object()) : json::object();
    if (cmd == "openKTG") {
        const std::string path = params.is_object() ? params.value("ktgFileName", std::string()) : std::string();
        // On failure "fileOpenedAndEvaluationComplete" goes first; on success it follows the
        // "evaluationCompleted" from EvaluateAndReport.
        if (!graph.LoadKTGFile(path)) {
            std::cerr << app << ": cannot read the graph " << path << "\n";
            Send({{"cmd", "fileOpenedAndEvaluationComplete"}});
            Send({{"cmd", "evaluationCompleted"}, {"params", {{"dirty", false}}}});
        } else {
            EvaluateAndReport(false);
            Send({{"cmd", "fileOpenedAndEvaluationComplete"}});
        }
    } else if (cmd == "setNodeValues") {
        const json values = params.is_object() ? params.value("values", json::object()) : json::object();
        // A value that does not fit is skipped and the others still apply, with one evaluation
        // after them all.
        if (values.is_object())
            for (const auto& [id, value] : values.items())
                if (!graph.SetNodeValue(id, value))
                    std::cerr << app << ": the value for " << id << " does not fit its node\n";
        EvaluateAndReport(app != "KinetraCLI");
    } else if (cmd == "forceRunGraph") {
        EvaluateAndReport(app != "KinetraCLI");
    } else if (cmd == "exitKinetra" || cmd == "disconnect") {
        if (onExit)
            onExit();
    }
    // Unknown commands get here too, and on an exit command onExit has already run.
    if (onCommand)
        onCommand(command);
}

} // namespace Kinetra
