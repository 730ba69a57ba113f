/*
 * Runs the connection of one session: opens the socket to the relay, says hello as host or guest,
 * passes each incoming frame to its handler and clears up at the end. A null `socket` means no
 * session, while `connected` turns true only with the relay's welcome, not when the socket opens.
 * Disconnect, Fail and a lost connection all end in OnDisconnected, which resets the state and
 * broadcasts the reason. Close alone ends a session without a broadcast.
 */
#include "core/collaboration/Client.h"

#include "core/cameras/Cameras.h"
#include "core/collaboration/SessionLink.h"
#include "core/selection/Selection.h"

#include <QEventLoop>

namespace Velmo::Collaboration {
namespace {

constexpr auto kConnectTimeout = std::chrono::seconds(15);
constexpr auto kDisconnectTimeout = std::chrono::seconds(5);
// Leaves 1 MiB beyond the largest model for the rest of the message, 513 MiB in all.
constexpr quint64 kMaximumMessageSize = kMaximumModelSize + (1 << 20);

} // namespace

// Other handlers run during the wait and may change the caller's state. A condition that holds at
// the start returns without handling events, and the last check counts one that came true just as
// time ran out.
bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (condition() || std::chrono::steady_clock::now() >= end)
            loop.quit();
    });
    if (condition())
        return true;
    poll.start(5);
    loop.exec();
    return condition();
}

std::string Client::Text(const json& object, const char* key) {
    const auto found = object.find(key);
    return found != object.end() && found->is_string() ? found->get<std::string>() : std::string();
}

// A missing key, text, a negative number or a fraction all give 0, so a malformed header does not
// throw.
std::uint64_t Client::Number(const json& object, const char* key) {
    const auto found = object.find(key);
    return found != object.end() && found->is_number_unsigned() ? found->get<std::uint64_t>() : 0;
}

// User "user" on peer 3 becomes "user#3".
std::string Client::SessionUserId(const std::string& userId, std::uint64_t peer) {
    return userId + "#" + std::to_string(peer);
}

Client::Client() {
    On(kChatEmit, [this](const std::pair<std::string, int>& chat) { SendChat(chat.first); });
    On(kSelectionsChanged, [this] { SendSelection(); });
    On(kCameraChanged, [this] { ScheduleCamera(); });
    const std::string login = qEnvironmentVariable("USER", "user").toStdString();
    localUser = {login, login, ""};
    cameraTimer.setSingleShot(true);
    QObject::connect(&cameraTimer, &QTimer::timeout, [this] { SendCamera(); });
    QObject::connect(&incomingTimer, &QTimer::timeout, [this] { ProcessIncoming(); });
}

bool Client::Connect(const std::string& link) {
    if (socket)
        return false;
    // Hides the member of the same name, which is set from the relay's welcome. A link without a
    // session id makes this client the host.
    const std::string sessionId = SessionLink::GetSessionId(link);
    isHost = sessionId.empty();
    sessionOwner = isHost;
    socket = std::make_unique<QWebSocket>();
    socket->setMaxAllowedIncomingMessageSize(kMaximumMessageSize);
    QWebSocket* raw = socket.get();
    QObject::connect(raw, &QWebSocket::binaryMessageReceived, raw,
                     [this](const QByteArray& bytes) { OnMessage(bytes); });
    QObject::connect(raw, &QWebSocket::textMessageReceived, raw, [this] { Fail(Reason::ByServer); });
    QObject::connect(raw, &QWebSocket::connected, raw, [this, sessionId] { SendHello(sessionId); });
    QObject::connect(raw, &QWebSocket::disconnected, raw, [this] { OnDisconnected(); });
    socket->open(QUrl(QString::fromStdString(SessionLink::GetRelayAddress(SessionLink::GetServerType(link)))));
    WaitUntil([this] { return connected || !socket; }, kConnectTimeout);
    if (!connected && socket)
        Fail(Reason::NotEstablished);
    return connected;
}

bool Client::Disconnect() {
    if (!socket)
        return false;
    // Set before closing, as OnDisconnected would otherwise report a network error.
    pendingReason = Reason::ByUser;
    socket->close();
    if (!WaitUntil([this] { return !socket; }, kDisconnectTimeout))
        OnDisconnected();
    return true;
}

void Client::SendHello(const std::string& session) {
    json user = {{"id", localUser.userId}, {"first", localUser.firstName}, {"last", localUser.lastName}};
    json header = {{"type", isHost ? "host" : "join"}, {"protocol", kProtocolVersion}, {"user", user}};
    if (!isHost)
        header["session"] = session;
    Send({header, {}});
}

void Client::Send(const Frame& frame) {
    if (socket)
        socket->sendBinaryMessage(frame.Serialize());
}

void Client::Fail(Reason reason) {
    if (!socket)
        return;
    pendingReason = reason;
    // The abort may already raise the disconnected signal and so run OnDisconnected; the check
    // below finishes the session only if it has not.
    socket->abort();
    if (socket)
        OnDisconnected();
}

void Client::OnDisconnected() {
    if (!socket)
        return;
    const bool wasConnected = connected;
    // Often runs inside a signal of this very socket, so the deletion is put off. Releasing it
    // also makes `socket` null first, and a nested call returns at the top.
    socket.release()->deleteLater();
    const Reason reason = pendingReason.value_or(wasConnected ? Reason::NetworkError : Reason::NotEstablished);
    // Clears `connected` and the pending reason, so the reason has to be worked out before.
    Reset();
    kCollabConnectionChange.Broadcast(static_cast<std::size_t>(reason));
    // Cleared only after the broadcast, so that listeners can still ask whether the session was
    // theirs.
    sessionOwner = false;
}

void Client::Reset() {
    observer.reset();
    incomingTimer.stop();
    incoming.clear();
    connected = false;
    awaitingModel = false;
    pendingReason.reset();
    sessionId.clear();
    users.clear();
    ClearSelections();
    knownPeers.clear();
    followed.clear();
    cameras.clear();
    modelPieces.clear();
    sequence = 0;
    localEdits.clear();
    lastEdits.clear();
    // Lifts the limit that OnWelcome put on the host's ids, going on from the next free one.
    if (isHost)
        Gryph::CurrentModel().SetIdRange(Gryph::CurrentModel().NextId());
}

void Client::Close() {
    if (socket) {
        // Keeps the abort from reaching OnDisconnected, so nothing is broadcast while the client
        // is being destroyed.
        socket->disconnect();
        socket->abort();
        socket.reset();
    }
    observer.reset();
}

void Client::OnMessage(const QByteArray& bytes) {
    std::optional<Frame> frame = Frame::Parse(bytes);
    if (!frame)
        return; // a message that is not a frame is dropped
    // Welcome, bye, users, chat and presence are handled even before the welcome; all other types
    // wait for `connected`. A bye only stores its reason for OnDisconnected, held within 1 to 7: a
    // missing one reads as 0 and becomes 1.
    const std::string type = Text(frame->header, "type");
    if (type == "welcome")
        OnWelcome(frame->header);
    else if (type == "bye")
        pendingReason = static_cast<Reason>(std::clamp<std::uint64_t>(Number(frame->header, "reason"), 1, 7));
    else if (type == "users")
        OnUsers(frame->header);
    else if (type == "chat")
        OnChat(frame->header);
    else if (type == "presence")
        OnPresence(frame->header);
    else if (!connected)
        return;
    else if (isHost && type == "joined")
        SendModel(Number(frame->header, "peer"));
    else if (isHost && type == "resync")
        SendModel(Number(frame->header, "peer"));
    else if (isHost && type == "left")
        lastEdits.erase(Number(frame->header, "peer"));
    else if (type == "patch" || type == "edit" || type == "model")
        Queue(std::move(*frame));
    else if (!isHost && type == "refused")
        OnRefused(Number(frame->header, "edit"));
}

void Client::OnWelcome(const json& header) {
    // A second welcome would move the id ranges in the middle of a session.
    if (connected)
        return;
    sessionId = Text(header, "session");
    peer = Number(header, "peer");
    connected = true;
    if (isHost) {
        // Guests' ranges lie above every id that the model has given out.
        Gryph::Model& model = Gryph::CurrentModel();
        // Rounds up to the next whole range. With a next id of 1000 the base is 0 + 1 = 1, so the
        // host keeps the ids from 1000 up to 2^36 and the guests' lie above.
        idBase = (model.NextId() >> kIdRangeBits) + 1;
        model.SetIdRange(model.NextId(), idBase << kIdRangeBits);
        Observe();
    } else {
        // Keeps IsSynchronized false until the host's model is in place.
        awaitingModel = true;
    }
    kCollabConnectionChange.Broadcast(static_cast<std::size_t>(Reason::Connected));
    if (isHost)
        kCollabSessionInit.Broadcast();
}

} // namespace Velmo::Collaboration
