/*
 * Sends API calls down the server's pipe and blocks the caller until the answer arrives on a reply
 * pipe served by this process. Call takes a number for each call sent, and OnClientPipeCommand, on
 * the reply pool's side, stores the result and counts it. resultMutex guards the counters and the
 * result that the two share.
 */
#include "ui/plugins/JSAPIClient.h"

#include "core/messages/GuiThread.h"
#include "core/system/BoundedJson.h"
#include "gryph/scripting/ScriptArguments.h"
#include "ui/plugins/JSAPIServer.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>

using JSAPIServer::kApiFailed;

namespace {

constexpr std::chrono::milliseconds kHangUpCheckInterval{100};

std::string ReplyPipeName() {
    return "VelmoJSAPICLIENT" + std::to_string(QCoreApplication::applicationPid());
}

void ExitAtOnce() {
    std::fflush(nullptr);
    std::_Exit(0);
}

} // namespace

JSAPIClient::JSAPIClient(std::chrono::milliseconds timeout)
    : timeout(timeout),
      replyPool(
          ReplyPipeName(), [this](json command, IIPC*) { OnClientPipeCommand(std::move(command)); }, "") {
    // The reply pipe must be served before its name is sent, or the server would find nothing to
    // open.
    if (replyPool.Start())
        serverStream = Velmo::IPC::Connect(JSAPIServer::kPipeName);
    if (serverStream)
        SendLine(serverStream, json{{"cmd", "connect"}, {"params", {{"pipeName", ReplyPipeName()}}}}.dump());
}

std::string JSAPIClient::Call(const std::string& callText) {
    // Anything else would get no answer.
    const json call = Velmo::ParseBoundedJson(callText);
    if (!call.contains(Gryph::Scripting::kFunctionKey) || !SendLine(serverStream, call.dump()))
        return kApiFailed;

    std::unique_lock lock(resultMutex);
    const std::uint64_t number = ++callsSent;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    // If call 1 times out, its late answer raises the count to 1, and call 2 goes on waiting for
    // 2. Waking every 100 ms lets a hang-up be noticed long before the deadline.
    while (!resultCondition.wait_for(lock, kHangUpCheckInterval, [&] { return answersReceived >= number; }))
        if (HasHungUp(serverStream) || std::chrono::steady_clock::now() > deadline)
            return kApiFailed;
    return apiResult;
}

void JSAPIClient::OnClientPipeCommand(json command) {
    if (!command.is_object())
        return;
    if (command["cmd"] == "exit")
        Velmo::PostToGuiThread(ExitAtOnce);
    if (command["cmd"] != "APIResult")
        return;

    const json result = command["params"].contains("result") ? command["params"]["result"] : json(kApiFailed);
    const std::scoped_lock lock(resultMutex);
    // dump() would put quotes around the failure text, so it is passed on bare, as Call returns it
    // elsewhere.
    apiResult = result == kApiFailed ? kApiFailed : result.dump();
    ++answersReceived;
    resultCondition.notify_all();
}
