#pragma once

#include "core/ipc/Pipe.h"
#include "gryph/Json.h"

#include <functional>
#include <memory>
#include <string>
#include <thread>

/// One peer of a command pipe. Whoever keeps it beyond the handler's call holds `shared_from_this()`.
class IIPC : public std::enable_shared_from_this<IIPC> {
public:
    virtual ~IIPC() = default;
    /// Sends one line: on the reply pipe if there is one, else back on the peer's own connection. Any thread; it never
    /// waits for the peer, which may be cut off when it leaves too much untaken.
    virtual void Write(const std::string& line) = 0;
    /// Opens the reply pipe that the peer has named. False when the name is no plain one, or nobody listens.
    virtual bool SetClientStream(const std::string& pipeName) = 0;
    /// Whether the peer has closed where its answers would go, so that nobody waits for them. Any thread.
    virtual bool HasGone() const = 0;
};

/// Serves a named pipe that carries one JSON command a line, for any number of peers.
class CmdProcessor {
public:
    /// Also gets {"cmd": "Started"} without a peer at first, and {"cmd": "failed", "reason": text} for a line that is
    /// no JSON, or longer than 64 MB.
    using Handler = std::function<void(json command, IIPC* peer)>;

    /// Peers can connect from here on. The pipe lies in `folder`, or in the runtime folder.
    CmdProcessor(std::string pipeName, Handler onCommand, std::string name, std::string folder = {});
    ~CmdProcessor();

    /// False when the pipe could not be made, as when another process serves it.
    bool IsListening() const { return static_cast<bool>(listener); }
    /// Reads commands on the calling thread until Stop(), then gives the peers half a second at the most to take the
    /// answers that wait for them.
    void Open();
    /// Any thread.
    void Stop();

private:
    std::string pipeName;
    std::string folder;
    Handler onCommand;
    Velmo::IPC::Descriptor listener;
    Velmo::IPC::Descriptor stopEvent;
    /// Told when answers wait for a peer to take them; shared with the peers, which may outlive the serving.
    std::shared_ptr<const Velmo::IPC::Descriptor> wakeEvent;
};

/// A CmdProcessor on a thread of its own, on which the handler runs.
class CmdProcessorPool {
public:
    CmdProcessorPool(std::string pipeName, CmdProcessor::Handler onCommand, std::string poolName,
                     std::string folder = {});
    ~CmdProcessorPool();

    /// Whether the pipe is being served.
    bool Start();
    /// The handler is not called after this returns.
    void Stop();

private:
    std::string pipeName;
    CmdProcessor::Handler onCommand;
    std::string poolName;
    std::string folder;
    std::unique_ptr<CmdProcessor> processor;
    std::thread thread;
};
