#include "core/ipc/CmdProcessor.h"

#include "core/scripting/ConsoleLog.h"
#include "core/system/BoundedJson.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <mutex>

using namespace Velmo::IPC;

namespace {

constexpr std::size_t kLongestLine = 64 << 20;
constexpr std::size_t kReadSize = 64 << 10;
/// What may wait to go to a peer that reads slowly. Past it the peer is taken not to read, and its answers end.
constexpr std::size_t kMostUnsent = 64 << 20;
/// What room for unsent bytes a connection keeps once they have gone. A large answer's room is given back, so that
/// one answer of many megabytes does not stay resident for as long as its peer stays.
constexpr std::size_t kKeptRoom = 64 << 10;
/// How long the peers may take at the end of serving to take the answers that wait for them.
constexpr std::chrono::milliseconds kLastSendTime{500};
/// How often the serving thread looks again at a peer that has ended while someone else holds it to answer: letting it
/// go tells nobody, and until it goes the peer sees no end of its answers.
constexpr std::chrono::milliseconds kHeldPeerCheck{100};

class Connection final : public IIPC {
public:
    /// `wake` is told when bytes are left to send, so that the serving thread waits until the peer takes them. The
    /// connection shares it, as it may outlive the serving.
    Connection(Descriptor socket, std::shared_ptr<const Descriptor> wake)
        : socket(std::move(socket)), wake(std::move(wake)) {}

    /// Never waits for the peer: what it cannot take yet is sent by the serving thread when it can.
    void Write(const std::string& line) override {
        const std::scoped_lock lock(writeMutex);
        if (isCutOff)
            return;
        if (unsent.size() - sent > kMostUnsent)
            return CutOff();
        unsent += line;
        unsent += '\n';
        Flush();
        if (sent < unsent.size())
            eventfd_write(wake->Get(), 1);
    }

    bool SetClientStream(const std::string& pipeName) override {
        const std::scoped_lock lock(writeMutex);
        replyPipe = Connect(pipeName);
        return static_cast<bool>(replyPipe);
    }

    bool HasGone() const override {
        const std::scoped_lock lock(writeMutex);
        return HasClosed(Out());
    }

    int GetSocket() const { return socket.Get(); }

    /// Where answers go, while some wait to be sent; else -1.
    int GetUnsentSocket() const {
        const std::scoped_lock lock(writeMutex);
        return sent < unsent.size() ? Out().Get() : -1;
    }

    /// When the peer can take more.
    void SendMore() {
        const std::scoped_lock lock(writeMutex);
        Flush();
    }

    /// Whether nothing is left to do with the peer: it sends no more, nothing waits to go to it, and nobody else holds
    /// it to answer.
    bool IsDone(long owners) const {
        const std::scoped_lock lock(writeMutex);
        return hasEnded && sent == unsent.size() && owners == 1;
    }

    bool HasEnded() const { return hasEnded; }
    /// Whether it has ended and waits only for others to let it go.
    bool IsHeld(long owners) const { return hasEnded && owners > 1; }

    /// Hands on the lines that have arrived, and marks the peer ended when no more will come.
    void Read(const CmdProcessor::Handler& onCommand) {
        char buffer[kReadSize];
        const ssize_t count = read(socket.Get(), buffer, sizeof buffer);
        if (count < 0 && errno == EINTR)
            return;
        for (const char c : std::string_view(buffer, std::max<ssize_t>(count, 0))) {
            if (c == '\n')
                FinishLine(onCommand);
            else if (line.size() < kLongestLine)
                line += c;
            else
                isOverlong = true;
        }
        if (count <= 0) {
            FinishLine(onCommand);
            hasEnded = true;
        }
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

    const Descriptor& Out() const { return replyPipe ? replyPipe : socket; }

    /// Sends what the peer takes without waiting. With the lock held.
    void Flush() {
        while (sent < unsent.size()) {
            const ssize_t count =
                send(Out().Get(), unsent.data() + sent, unsent.size() - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
            if (count < 0 && errno == EINTR)
                continue;
            if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
                break;
            if (count < 0)
                return CutOff();
            sent += std::size_t(count);
        }
        if (sent == unsent.size() || sent > unsent.size() / 2) {
            unsent.erase(0, sent);
            sent = 0;
            if (unsent.capacity() > kKeptRoom && unsent.size() < unsent.capacity() / 4)
                unsent.shrink_to_fit();
        }
    }

    /// The peer gets nothing more, and sees where its answers end.
    void CutOff() {
        shutdown(Out().Get(), SHUT_WR);
        isCutOff = true;
        std::string().swap(unsent);
        sent = 0;
    }

    Descriptor socket;
    Descriptor replyPipe;
    const std::shared_ptr<const Descriptor> wake;
    mutable std::mutex writeMutex;
    std::string unsent;
    std::size_t sent = 0;
    bool isCutOff = false;
    std::string line;
    bool isOverlong = false;
    bool hasEnded = false; ///< on the serving thread only
};

/// At the end of serving, the peers have a short while to take what waits for them, so that one that does not read
/// holds up the end no longer than that.
void SendRest(const std::vector<std::shared_ptr<Connection>>& peers) {
    const auto end = std::chrono::steady_clock::now() + kLastSendTime;
    while (true) {
        std::vector<pollfd> waits;
        for (const auto& peer : peers)
            if (const int socket = peer->GetUnsentSocket(); socket >= 0)
                waits.push_back({socket, POLLOUT});
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        if (waits.empty() || left.count() <= 0)
            return;
        if (poll(waits.data(), waits.size(), int(left.count())) < 0 && errno != EINTR)
            return;
        for (const auto& peer : peers)
            peer->SendMore();
    }
}

} // namespace

CmdProcessor::CmdProcessor(std::string pipeName, Handler onCommand, std::string name, std::string folder)
    : pipeName(std::move(pipeName)), folder(std::move(folder)), onCommand(std::move(onCommand)),
      listener(Listen(this->pipeName, this->folder)), stopEvent(eventfd(0, EFD_CLOEXEC)),
      wakeEvent(std::make_shared<const Descriptor>(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))) {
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

    enum { kStop, kWake, kListener, kFirstPeer };
    std::vector<std::shared_ptr<Connection>> peers;
    while (true) {
        // A peer that has ended goes once nobody else holds it, which may have come about since the last look. One
        // count of its owners decides both, or it could be let go between them and then wait for nothing.
        bool anyHeld = false;
        std::erase_if(peers, [&](const std::shared_ptr<Connection>& peer) {
            const long owners = peer.use_count();
            anyHeld = anyHeld || peer->IsHeld(owners);
            return peer->IsDone(owners);
        });
        std::vector<pollfd> waits{{stopEvent.Get(), POLLIN}, {wakeEvent->Get(), POLLIN}, {listener.Get(), POLLIN}};
        // Each peer has two: its lines, once it has ended none, and where its answers go, while some wait.
        for (const auto& peer : peers) {
            waits.push_back({peer->HasEnded() ? -1 : peer->GetSocket(), POLLIN});
            waits.push_back({peer->GetUnsentSocket(), POLLOUT});
        }
        const int timeout = anyHeld ? int(kHeldPeerCheck.count()) : -1;
        if (poll(waits.data(), waits.size(), timeout) < 0 && errno != EINTR)
            return;
        if (waits[kStop].revents)
            return SendRest(peers);
        if (waits[kWake].revents) {
            eventfd_t count = 0;
            eventfd_read(wakeEvent->Get(), &count);
        }

        for (std::size_t i = 0; i < peers.size(); ++i) {
            const pollfd& lines = waits[kFirstPeer + 2 * i];
            const pollfd& answers = waits[kFirstPeer + 2 * i + 1];
            if (lines.revents)
                peers[i]->Read(onCommand);
            if (answers.revents)
                peers[i]->SendMore();
        }
        if (Descriptor socket = waits[kListener].revents ? Accept(listener) : Descriptor())
            peers.push_back(std::make_shared<Connection>(std::move(socket), wakeEvent));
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
