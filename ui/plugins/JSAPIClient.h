#pragma once

#include "core/ipc/CmdProcessor.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>

/// Sends API calls to the process that serves the API socket, and receives the answers on a reply pipe of its own.
class JSAPIClient {
public:
    /// Generous, since a call may be a long modelling operation.
    static constexpr std::chrono::seconds kDefaultTimeout{300};

    explicit JSAPIClient(std::chrono::milliseconds timeout = kDefaultTimeout);

    bool IsConnected() const { return static_cast<bool>(serverStream); }
    /// Blocks until the answer comes, and gives its JSON text. "API FAILED" when the call fails, the server goes, or
    /// the time is up; an answer that comes after that is dropped.
    std::string Call(const std::string& callText);

private:
    void OnClientPipeCommand(json command);

    std::chrono::milliseconds timeout;
    Velmo::IPC::Descriptor serverStream;
    std::mutex resultMutex;
    std::condition_variable resultCondition;
    /// The server answers every call, in order, so an answer is known by its number.
    std::uint64_t callsSent = 0;
    std::uint64_t answersReceived = 0;
    std::string apiResult;
    /// Last, so that its thread ends before the rest goes.
    CmdProcessorPool replyPool;
};
