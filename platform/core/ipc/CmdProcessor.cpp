#include "core/ipc/CmdProcessor.h"

#include "core/scripting/ConsoleLog.h"
#include "core/system/BoundedJson.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <mutex>

using namespace Velmo::IPC;

namespace {

constexpr std::size_t kLongestLine = 64 << 20;
constexpr std::size_t kReadSize = 64 << 10;

class Connection final : public IIPC {
public:
    explicit Connection(Descriptor socket) : socket(std::move(socket)) {}

    void Write(const std::string& line) override {
        const std::scoped_lock lock(writeMutex);
        SendLine(replyPipe ? replyPipe : socket, line);
    }

    bool SetClientStream(const std::string& pipeName) override {
        const std::scoped_lock lock(writeMutex);
        replyPipe = Connect(pipeName);
        return static_cast<bool>(replyPipe);
    }

    bool HasGone() const override {
        const std::scoped_lock lock(writeMutex);
        return HasClosed(replyPipe ? replyPipe : socket);
    }

    int GetSocket() const { return socket.Get(); }

    /// Hands on the lines that have arrived; false when no more will come.
    bool Read(const CmdProcessor::Handler& onCommand) {
        char buffer[kReadSize];
        const ssize_t count = read(socket.Get(), buffer, sizeof buffer);
        if (count < 0 && errno == EINTR)
            return true;
        for (const char c : std::string_view(buffer, std::max<ssize_t>(count, 0))) {
            if (c == '\n')
                FinishLine(onCommand);
            else if (line.size() < kLongestLine)
                line += c;
            else
                isOverlong = true;
        }
        if (count <= 0)
            FinishLine(onCommand);
        return count > 0;
    }

private:
    void FinishLine(const CmdProcessor::Handler& onCommand) {
        const std::string text = std::exchange(line, {});
        if (std::exchange(isOverlong, false))
            return onCommand({{"cmd", "failed"}, {"reason", "The line is longer than 64 MB."}}, this);
        if (text.find_first_not_of(" \t\r") == text.npos)
            return;
        json command = Velmo::ParseBoundedJson(text);
        if (command.is_discarded())
            return onCommand({{"cmd", "failed"}, {"reason", "The line is no JSON."}}, this);
        onCommand(std::move(command), this);
    }

    Descriptor socket;
    Descriptor replyPipe;
    mutable std::mutex writeMutex;
    std::string line;
    bool isOverlong = false;
};

} // namespace

CmdProcessor::CmdProcessor(std::string pipeName, Handler onCommand, std::string name, std::string folder)
    : pipeName(std::move(pipeName)), folder(std::move(folder)), onCommand(std::move(onCommand)),
      listener(Listen(this->pipeName, this->folder)), stopEvent(eventfd(0, EFD_CLOEXEC)) {
    if (!listener)
        LogToConsolesWithSource("Unable to serve the pipe " + this->pipeName, name);
}

CmdProcessor::~CmdProcessor() {
    if (listener)
        unlink(GetPipePath(pipeName, folder).c_str());
}

void CmdProcessor::Open() {
    if (!listener)
        return;
    onCommand({{"cmd", "Started"}}, nullptr);

    enum { kStop, kListener, kFirstPeer };
    std::vector<std::shared_ptr<Connection>> peers;
    while (true) {
        std::vector<pollfd> waits{{stopEvent.Get(), POLLIN}, {listener.Get(), POLLIN}};
        for (const auto& peer : peers)
            waits.push_back({peer->GetSocket(), POLLIN});
        if (poll(waits.data(), waits.size(), -1) < 0 && errno != EINTR)
            return;
        if (waits[kStop].revents)
            return;

        for (std::size_t i = 0; i < peers.size(); ++i)
            if (waits[kFirstPeer + i].revents && !peers[i]->Read(onCommand))
                peers[i].reset();
        std::erase(peers, nullptr);
        if (Descriptor socket = waits[kListener].revents ? Accept(listener) : Descriptor())
            peers.push_back(std::make_shared<Connection>(std::move(socket)));
    }
}

void CmdProcessor::Stop() {
    eventfd_write(stopEvent.Get(), 1);
}

CmdProcessorPool::CmdProcessorPool(std::string pipeName, CmdProcessor::Handler onCommand, std::string poolName,
                                   std::string folder)
    : pipeName(std::move(pipeName)), onCommand(std::move(onCommand)), poolName(std::move(poolName)),
      folder(std::move(folder)) {}

CmdProcessorPool::~CmdProcessorPool() {
    Stop();
}

bool CmdProcessorPool::Start() {
    if (!processor) {
        processor = std::make_unique<CmdProcessor>(pipeName, onCommand, poolName, folder);
        thread = std::thread(&CmdProcessor::Open, processor.get());
    }
    return processor->IsListening();
}

void CmdProcessorPool::Stop() {
    if (!processor)
        return;
    processor->Stop();
    thread.join();
    processor.reset();
}
