#include "ui/plugins/JSAPIServer.h"

#include "core/ipc/CmdProcessor.h"
#include "core/messages/GuiThread.h"
#include "core/scripting/ConsoleLog.h"
#include "gryph/scripting/ScriptInstance.h"
#include "ui/plugins/ScriptQtAPI.h"

namespace JSAPIServer {
namespace {

void PostCommand(json command, IIPC* peer) {
    Velmo::PostToGuiThread([command = std::move(command), peer = peer ? peer->shared_from_this() : nullptr] {
        DoServerCommand(command, peer.get());
    });
}

struct Server {
    Velmo::IPC::Descriptor lock = Velmo::IPC::TryLock(kPipeName);
    CmdProcessorPool pool{kPipeName, PostCommand, "JS API Processor Pool"};
};

std::unique_ptr<Server> server;

json RunCall(json& call) {
    try {
        if (const ScriptQtAPI* api = ScriptQtAPI::Instance())
            return json::parse(api->GetScriptInstance()->CallAPI(call));
    } catch (...) {
        // The script instance has logged the reason.
    }
    return kApiFailed;
}

void ConnectReplyPipe(const json& parameters, IIPC& peer) {
    std::string pipeName;
    if (!TryGetJsonValue(parameters, "pipeName", pipeName, false))
        return;
    if (peer.SetClientStream(pipeName))
        LogToConsoles("Connecting to Velmo JS API client- " + pipeName);
    else
        LogToConsoles("Velmo JS API server cannot open the reply pipe " + pipeName);
}

} // namespace

void Start() {
    if (server)
        return;
    auto candidate = std::make_unique<Server>();
    const std::string path = Velmo::IPC::GetPipePath(kPipeName);
    if (!candidate->lock) {
        LogToConsoles("Velmo JS API server not started: another running Velmo serves " + path);
        return;
    }
    if (!candidate->pool.Start()) {
        LogToConsoles("Velmo JS API server not started: " + path + " cannot be served");
        return;
    }
    server = std::move(candidate);
    LogToConsoles("Started Velmo JS API server");
}

void Stop() {
    server.reset();
}

bool IsServing() {
    return server != nullptr;
}

void DoServerCommand(json command, IIPC* peer) {
    if (!command.is_object())
        return;
    if (command.contains(Gryph::Scripting::kFunctionKey)) {
        const json answer{{"cmd", "APIResult"}, {"params", {{"result", RunCall(command)}}}};
        if (peer)
            peer->Write(answer.dump());
    } else if (command["cmd"] == "connect" && peer) {
        ConnectReplyPipe(command["params"], *peer);
    } else if (command["cmd"] == "failed") {
        LogToConsoles("Velmo JS API server failed to parse command. ");
    }
}

} // namespace JSAPIServer
