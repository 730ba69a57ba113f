#pragma once

#include "core/ipc/CmdProcessor.h"
#include "core/ipc/Pipe.h"
#include "core/kinetra/KinetraFile.h"
#include "evaluator/Evaluator.h"

#include <functional>
#include <memory>
#include <string>

namespace Kinetra {

/// The pipe under which Velmo serves its runners.
inline constexpr const char* kVelmoServerPipe = "VelmoKinetraServer";
/// The environment variable that names the folder of the pipes, which Velmo makes for each link.
inline constexpr const char* kPipeFolderVariable = "VELMO_KINETRA_PIPES";

/// Kinetra's end of the link with Velmo: it serves a pipe of its own, names it to Velmo in "connect", and answers
/// Velmo's commands by loading and evaluating the graph. Commands are handled on the thread of the Qt event loop.
class HostLink {
public:
    /// `app` is "KinetraCLI" or "KinetraSandbox", as "disconnect" names it.
    explicit HostLink(std::string app);
    ~HostLink();

    /// False with a message on stderr when Velmo cannot be reached.
    bool Connect();
    bool IsConnected() const { return static_cast<bool>(host); }
    /// Sends one command to Velmo; false when the link is gone.
    bool Send(const json& command);
    /// Tells Velmo that this end goes, and closes the link.
    void Disconnect();

    Velmo::KinetraFile& Graph() { return graph; }
    /// Evaluates the graph and reports the outcome to Velmo as Kinetra does.
    Outcome EvaluateAndReport(bool dirty);

    /// Called for each command after the link has handled it, and with "hostGone" when Velmo has hung up.
    std::function<void(const json& command)> onCommand;
    /// Called when Velmo asks Kinetra to end.
    std::function<void()> onExit;

private:
    void Handle(const json& command);

    std::string app;
    std::string pipeName;
    std::string folder;
    Velmo::IPC::Descriptor host;
    std::unique_ptr<CmdProcessorPool> server;
    Velmo::KinetraFile graph;
};

} // namespace Kinetra
