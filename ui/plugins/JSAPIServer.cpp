#include "ui/plugins/JSAPIServer.h"

#include "core/ipc/CmdProcessor.h"
#include "core/messages/GuiThread.h"
#include "core/scripting/ConsoleLog.h"
#include "gryph/scripting/ScriptInstance.h"
#include "ui/plugins/ScriptQtAPI.h"
#include "ui/scripting/ScriptEngineHost.h"

#include <QScopeGuard>
#include <QTimer>

#include <deque>
#include <map>
#include <mutex>

namespace JSAPIServer {
namespace {

/// What one peer may have waiting for the GUI thread; it is answered at once for what it sends beyond.
constexpr std::size_t kMostWaiting = 1000;

/// The lines that have come in, in order, until the GUI thread takes them one at a time, so that the window goes on
/// drawing and taking input between calls.
struct Waiting {
    std::mutex mutex;
    std::deque<std::pair<json, std::shared_ptr<IIPC>>> lines;
    std::map<const IIPC*, std::size_t> counts;
};

Waiting waiting;

std::string Answer(const json& result, const std::string& error = {}) {
    json answer{{"cmd", "APIResult"}, {"params", {{"result", result}}}};
    if (!error.empty())
        answer["params"]["error"] = error;
    return answer.dump();
}

void RunNext() {
    std::pair<json, std::shared_ptr<IIPC>> next;
    bool more = false;
    {
        const std::scoped_lock lock(waiting.mutex);
        if (waiting.lines.empty())
            return;
        next = std::move(waiting.lines.front());
        waiting.lines.pop_front();
        if (next.second && --waiting.counts[next.second.get()] == 0)
            waiting.counts.erase(next.second.get());
        more = !waiting.lines.empty();
    }
    if (more)
        QTimer::singleShot(0, &RunNext);
    // Nobody would read the answer of a peer that has gone, and what it asked for could take long.
    if (!next.second || !next.second->HasGone())
        DoServerCommand(std::move(next.first), next.second.get());
}

/// On the socket's thread.
void PostCommand(json command, IIPC* peer) {
    const std::scoped_lock lock(waiting.mutex);
    if (peer && waiting.counts[peer] >= kMostWaiting) {
        peer->Write(Answer(kApiFailed, "Too many calls wait to run: read the answers before sending more."));
        return;
    }
    if (peer)
        ++waiting.counts[peer];
    waiting.lines.emplace_back(std::move(command), peer ? peer->shared_from_this() : nullptr);
    if (waiting.lines.size() == 1)
        Velmo::PostToGuiThread(&RunNext);
}

struct Server {
    Velmo::IPC::Descriptor lock = Velmo::IPC::TryLock(kPipeName);
    CmdProcessorPool pool{kPipeName, PostCommand, "JS API Processor Pool"};
};

std::unique_ptr<Server> server;

json RunCall(json& call) {
    const auto finish = qScopeGuard(EndUnfinishedScriptWork);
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

namespace {

void HandleCommand(json& command, IIPC* peer) {
    if (!command.is_object()) {
        if (peer)
            peer->Write(Answer(kApiFailed, "The line is neither a call nor a command."));
        return;
    }
    if (command.contains(Gryph::Scripting::kFunctionKey)) {
        const json result = RunCall(command);
        if (peer)
            peer->Write(Answer(result));
    } else if (command["cmd"] == "connect" && peer) {
        ConnectReplyPipe(command["params"], *peer);
    } else if (command["cmd"] == "failed") {
        LogToConsoles("Velmo JS API server failed to parse command. ");
        if (peer)
            peer->Write(Answer(kApiFailed, command.value("reason", "")));
    } else if (command["cmd"] != "Started" && peer) {
        peer->Write(Answer(kApiFailed, "The line is neither a call nor a command."));
    }
}

} // namespace

void DoServerCommand(json command, IIPC* peer) {
    try {
        HandleCommand(command, peer);
    } catch (const std::exception&) {
        // A command of a form that nothing expects, such as a reason that is no text: it must not end the program.
        LogToConsoles("Velmo JS API server failed to parse command: " +
                      command.dump(-1, ' ', false, json::error_handler_t::replace));
        if (peer)
            peer->Write(Answer(kApiFailed, "The command could not be handled."));
    }
}

} // namespace JSAPIServer
