/*
 * Times two things over a real relay process on this machine: a guest loading a model of 10,000
 * boxes, and an edit by the host reaching a guest that has already joined. HostedSession starts
 * the relay, fills the model and connects this process as the host. Guest is a bare WebSocket
 * client in the same process, whose handlers store what arrives. Its waits only look at what those
 * handlers have stored, and give up after kTimeout.
 */
#include "core/collaboration/Collaboration.h"
#include "bench/Budget.h"
#include "core/app/Application.h"
#include "core/collaboration/Frame.h"
#include "core/collaboration/SessionLink.h"
#include "core/document/Model.h"
#include "gryph/Primitives.h"
#include "gryph/storage/Serialization.h"
#include "testing/TestApplication.h"

#include <QCoreApplication>
#include <QProcess>
#include <QSettings>
#include <QWebSocket>

using namespace Velmo;
namespace Link = Velmo::Collaboration::SessionLink;

namespace {

constexpr auto kTimeout = std::chrono::seconds(120);

/// A relay, and this process hosting a session of `boxes` boxes on it.
class HostedSession {
public:
    explicit HostedSession(int boxes) {
        relay.start(QCoreApplication::applicationDirPath() + "/velmo-relay", {"--port", "0"});
        if (!WaitFor([&] { return relay.canReadLine(); }, kTimeout))
            throw std::runtime_error("The relay did not start.");
        // Asked for port 0, the relay gets a free port from the system. The line it prints must
        // end with that number, after a space.
        port = relay.readLine().trimmed().split(' ').last().toUShort();
        QSettings().setValue("Services/Collaboration", QString("http://127.0.0.1:%1").arg(port));
        Initialize("");
        for (int index = 0; index < boxes; ++index) {
            // Unit boxes stand 2 apart in rows of 100, so none touch: box 250 has its corner at
            // (100, 4).
            const double x = (index % 100) * 2.0;
            const double y = (index / 100) * 2.0;
            Gryph::ObjectID body = Gryph::INVALID_ID;
            Gryph::Require(Gryph::APIAddBox(Model::GetHistoryID(), {x, y, 0}, {x + 1, y + 1, 1}, body));
        }
        // The id given here is only a placeholder; guests must ask GetSessionId for the one to
        // join, once this has succeeded.
        if (!Collaboration::Connect(Link::Build("local", Link::kPlaceholderSessionId)))
            throw std::runtime_error("The session did not start.");
    }

    ~HostedSession() {
        // The session is left while the relay still runs. Waiting after the kill lets the process
        // end before its QProcess is destroyed.
        Collaboration::Disconnect();
        Terminate();
        relay.kill();
        relay.waitForFinished();
    }

    quint16 port = 0;

private:
    QProcess relay;
};

/// A guest that speaks the protocol itself and keeps what arrives.
class Guest {
public:
    Guest(quint16 port, const std::string& session) {
        // The handlers are connected before the socket opens, so no signal is missed. A message
        // that does not parse as a frame is dropped.
        QObject::connect(&socket, &QWebSocket::binaryMessageReceived, [this](const QByteArray& bytes) {
            if (auto frame = Collaboration::Frame::Parse(bytes))
                frames.push_back(std::move(*frame));
        });
        QObject::connect(&socket, &QWebSocket::connected, [this, session] {
            const Collaboration::Frame hello{
                {{"type", "join"}, {"protocol", 1}, {"session", session}, {"user", {{"first", "Guest"}}}}, {}};
            socket.sendBinaryMessage(hello.Serialize());
        });
        QObject::connect(&socket, &QWebSocket::disconnected, [this] { closed = true; });
        // Allows messages of up to 1 GiB, so that a large model does not break the connection.
        socket.setMaxAllowedIncomingMessageSize(1ull << 30);
        socket.open(QUrl(QString("ws://127.0.0.1:%1/session").arg(port)));
    }

    /// Waits for the whole model and reads it; false at once if the relay sends the guest away.
    bool LoadModel() {
        std::string bytes;
        // Kept outside the condition, which runs many times, so that no frame's body is added
        // twice.
        std::size_t used = 0;
        const bool complete = WaitFor(
            [&] {
                for (; used < frames.size(); ++used)
                    if (frames[used].header.value("type", "") == "model") {
                        bytes += frames[used].body;
                        // The model may come in several frames. With a total of 250 and bodies of
                        // 100, 100 and 50 bytes, the third completes it; a frame without a total
                        // completes it at once.
                        if (bytes.size() >= frames[used].header.value("total", std::size_t{0}))
                            return true;
                    }
                return closed;
            },
            kTimeout);
        std::unique_ptr<Gryph::Model> model;
        return complete && !closed && Gryph::ReadModel(bytes, model);
    }

    /// Waits for `count` patches in all; false at once if the relay sends the guest away.
    bool WaitForPatches(std::size_t count) {
        // Counts the patches since the guest was made, not since the last call, so callers pass a
        // running total.
        const auto patches = [&] {
            return std::size_t(std::ranges::count_if(
                frames, [](const Collaboration::Frame& frame) { return frame.header.value("type", "") == "patch"; }));
        };
        return WaitFor([&] { return closed || patches() >= count; }, kTimeout) && !closed;
    }

private:
    QWebSocket socket;
    std::vector<Collaboration::Frame> frames;
    bool closed = false;
};

void JoinAModelOfTenThousandBoxes(benchmark::State& state) {
    HostedSession session(10000);
    for (auto _ : state) {
        // A new guest for each iteration, so the time covers connecting, joining, receiving and
        // reading the model.
        Guest guest(session.port, Collaboration::GetSessionId());
        if (!guest.LoadModel())
            state.SkipWithError("The model did not arrive.");
    }
    SetTimeBudget(state, 3000);
}

void AnEditReachesAGuest(benchmark::State& state) {
    HostedSession session(100);
    // Declared after the session, so the guest is destroyed first, while the relay still runs.
    Guest guest(session.port, Collaboration::GetSessionId());
    if (!guest.LoadModel())
        state.SkipWithError("The model did not arrive.");
    std::size_t edits = 0;
    for (auto _ : state) {
        Gryph::ObjectID body = Gryph::INVALID_ID;
        // Each box lies beyond the last, clear of the others: the first spans y from -5 to -4.5,
        // the second from -6 to -5.5.
        Gryph::Require(
            Gryph::APIAddBox(Model::GetHistoryID(), {0, -5.0 - double(edits), 0}, {1, -4.5 - double(edits), 1}, body));
        if (!guest.WaitForPatches(++edits))
            state.SkipWithError("The edit did not arrive.");
    }
    SetTimeBudget(state, 100);
}

// Real time counts, as the relay works in another process and much of the rest is waiting, which
// CPU time would leave out.
BENCHMARK(JoinAModelOfTenThousandBoxes)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(AnEditReachesAGuest)->Iterations(20)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace
