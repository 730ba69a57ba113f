#include "Relay.h"

#include <QMetaObject>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>
#include <QWebSocket>

#include <malloc.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string_view>

using nlohmann::json;

namespace {

/// The reasons of the "bye" message, as clients show them.
enum Reason { kByServer = 1, kHostEnded = 4, kRemovedByHost = 5, kInvalidSession = 6 };

constexpr qint64 kMaximumRequestSize = 16 * 1024;
/// A model of many thousand objects goes to a joining guest in one message.
constexpr quint64 kMaximumMessageSize = 512ull * 1024 * 1024;
/// What the relay reads ahead from one connection, which bounds what it takes from a peer that it holds back.
constexpr qint64 kReadAhead = 256 * 1024;
/// A peer sent away for being behind gets this long to take its "bye" before its connection is cut.
constexpr int kByeTime = 1000;
/// In characters.
constexpr std::size_t kMaximumChatLength = 4000;
constexpr std::size_t kMaximumNameLength = 200;

/// Participants' colours, red, green and blue from 0 to 1, given out in turn. None is the blue of one's own selection,
/// so that others' selections never pass for it.
constexpr double kColors[][3] = {{0.90, 0.30, 0.24}, {0.30, 0.70, 0.35}, {0.95, 0.60, 0.10}, {0.60, 0.35, 0.75},
                                 {0.10, 0.65, 0.65}, {0.85, 0.35, 0.60}, {0.55, 0.45, 0.30}, {0.75, 0.70, 0.15}};

/// The string under the key, or an empty one.
std::string Text(const json& object, const char* key) {
    const auto found = object.find(key);
    return found != object.end() && found->is_string() ? found->get<std::string>() : std::string();
}

/// Whether the hello's user is an object whose names, where given, are strings.
bool IsUser(const json& user) {
    return user.is_object() && std::ranges::all_of(std::array{"id", "first", "last"}, [&](const char* key) {
               return !user.contains(key) || user[key].is_string();
           });
}

/// The whole number under the key, or nothing.
std::optional<int> WholeNumber(const json& object, const char* key) {
    const auto found = object.find(key);
    if (found == object.end() || !found->is_number())
        return std::nullopt;
    const double value = found->get<double>();
    if (value != std::floor(value) || std::abs(value) > std::numeric_limits<int>::max())
        return std::nullopt;
    return int(value);
}

/// The text cut after that many characters. It is UTF-8, as the parser has made sure.
std::string Limited(std::string text, std::size_t characters) {
    std::size_t end = 0;
    for (std::size_t count = 0; end < text.size(); ++end)
        if ((quint8(text[end]) & 0xc0) != 0x80 && count++ == characters)
            break;
    text.resize(end);
    return text;
}

QString Escaped(const QString& text) {
    return text.toHtmlEscaped();
}

QByteArray InvitationPage(const QString& session) {
    const QString page =
        "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>Velmo collaboration</title></head><body>"
        "<h1>You are invited to a Velmo collaboration session</h1>"
        "<p>Sessions are joined from Velmo itself: open Velmo, choose <b>Collaboration &gt; Join existing "
        "session</b>, and paste the link of this page (or the session ID below).</p>" +
        (session.isEmpty() ? QString() : "<p>Session ID: <code>" + Escaped(session) + "</code></p>") + "</body></html>";
    return page.toUtf8();
}

void Reply(QTcpSocket* socket, int status, const QByteArray& type, const QByteArray& body) {
    const QByteArray statusText = status == 200 ? "OK" : status == 404 ? "Not Found" : "Bad Request";
    socket->write("HTTP/1.1 " + QByteArray::number(status) + " " + statusText + "\r\nContent-Type: " + type +
                  "\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
    socket->disconnectFromHost();
}

} // namespace

Relay::Relay(Limits limits, QObject* parent)
    : QObject(parent), limits(limits), server(QStringLiteral("Velmo relay"), QWebSocketServer::NonSecureMode) {
    connect(&tcp, &QTcpServer::newConnection, this, &Relay::OnTcpConnection);
    connect(&server, &QWebSocketServer::newConnection, this, &Relay::OnWebSocket);
}

Relay::~Relay() {
    for (auto& [socket, peer] : peers)
        socket->disconnect(this);
}

bool Relay::Listen(const QHostAddress& address, quint16 port) {
    return tcp.listen(address, port);
}

void Relay::OnTcpConnection() {
    while (QTcpSocket* socket = tcp.nextPendingConnection()) {
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { OnRequest(socket); });
    }
}

void Relay::OnRequest(QTcpSocket* socket) {
    const QByteArray head = socket->peek(kMaximumRequestSize);
    const int end = head.indexOf("\r\n\r\n");
    if (end < 0) {
        if (socket->bytesAvailable() >= kMaximumRequestSize)
            socket->abort();
        return;
    }
    if (head.left(end).toLower().contains("upgrade: websocket")) {
        // The WebSocket server reads the handshake itself, so it was only peeked at.
        socket->disconnect(this);
        disconnect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        std::erase_if(upgrading, [](const QPointer<QTcpSocket>& connection) { return connection.isNull(); });
        upgrading.insert(socket);
        // Connected before the WebSocket server connects its own, so that it comes first.
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { CheckIncoming(socket); });
        connect(socket, &QObject::destroyed, this, [this, socket] { incoming.erase(socket); });
        // A fresh entry: a connection may lie where one that has gone lay, and its frames start anew.
        incoming[socket] = {};
        server.handleConnection(socket);
        return;
    }
    socket->disconnect(this);
    socket->read(end + 4);
    const QList<QByteArray> line = head.left(head.indexOf("\r\n")).split(' ');
    if (line.size() != 3 || line[0] != "GET")
        return Reply(socket, 400, "text/plain", "Only GET is served here.\n");
    const QUrl url(QString::fromLatin1(line[1]));
    if (url.path() == "/version") {
        const QByteArray body = "{\"protocol\":" + QByteArray::number(kProtocolVersion) +
                                ",\"minimumProtocol\":" + QByteArray::number(kMinimumProtocolVersion) + "}";
        return Reply(socket, 200, "application/json", body);
    }
    if (url.path() != "/")
        return Reply(socket, 404, "text/plain", "Not found.\n");
    const QString session = QUrlQuery(url).queryItemValue("session");
    static const QRegularExpression kSessionId("^[0-9a-z]{8}$");
    Reply(socket, 200, "text/html; charset=utf-8", InvitationPage(kSessionId.match(session).hasMatch() ? session : ""));
}

void Relay::OnWebSocket() {
    while (QWebSocket* socket = server.nextPendingConnection()) {
        socket->setParent(this);
        socket->setMaxAllowedIncomingMessageSize(kMaximumMessageSize);
        Peer& peer = peers[socket];
        peer.socket = socket;
        for (const QPointer<QTcpSocket>& connection : upgrading)
            if (connection && connection->peerPort() == socket->peerPort() &&
                connection->peerAddress() == socket->peerAddress())
                peer.connection = connection;
        upgrading.erase(peer.connection);
        if (const auto found = incoming.find(peer.connection); found != incoming.end()) {
            // What came with the handshake is the start of the frames.
            found->second.socket = socket;
            CheckIncoming(peer.connection);
            connect(
                peer.connection, &QTcpSocket::readyRead, this,
                [this, connection = peer.connection] {
                    if (const auto after = incoming.find(connection); after != incoming.end())
                        after->second.checked = connection->bytesAvailable();
                },
                Qt::QueuedConnection);
        }
        connect(socket, &QWebSocket::bytesWritten, this, [this, socket] { CheckBacklog(socket); });
        connect(socket, &QWebSocket::binaryMessageReceived, this,
                [this, socket](const QByteArray& bytes) { OnMessage(socket, bytes); });
        connect(socket, &QWebSocket::textMessageReceived, this, [this, socket] { Drop(socket, kByServer); });
        connect(socket, &QWebSocket::disconnected, this, [this, socket] { OnClosed(socket); });
    }
}

void Relay::CheckIncoming(QTcpSocket* connection) {
    const auto found = incoming.find(connection);
    if (found == incoming.end() || !found->second.socket)
        return;
    Incoming& in = found->second;
    const qint64 available = connection->bytesAvailable();
    const qint64 arrived = std::max<qint64>(available - in.checked, 0);
    in.checked = available;
    // The WebSocket takes a frame's payload only once all of it has come, so a large one fills the buffer: the
    // buffer is looked at only where a header may lie.
    const qint64 skipped = qint64(in.frames.SkipPayload(quint64(arrived)));
    if (skipped == arrived)
        return;
    const QByteArray buffered = connection->peek(available);
    const qint64 from = available - arrived + skipped;
    if (in.frames.Take(std::string_view(buffered.constData() + from, std::size_t(available - from))))
        return;
    // Nothing of it, nor of what follows, reaches the WebSocket.
    connection->read(available);
    in.checked = 0;
    QWebSocket* const socket = in.socket;
    const auto peer = peers.find(socket);
    if (peer == peers.end() || std::exchange(peer->second.dropped, true))
        return;
    // Closing may forget the peer, and its entry with it, at once.
    socket->close(QWebSocketProtocol::CloseCodeProtocolError, QStringLiteral("A client frame must be masked."));
    // The closing handshake would wait for a frame that is no longer read.
    QTimer::singleShot(kByeTime, socket, [socket] { socket->abort(); });
}

void Relay::OnMessage(QWebSocket* socket, const QByteArray& bytes) {
    const auto found = peers.find(socket);
    if (found == peers.end() || found->second.dropped)
        return;
    Peer& peer = found->second;
    std::optional<Frame> frame = Frame::Parse(bytes);
    if (!frame)
        return Drop(socket, kByServer);
    if (peer.session.isEmpty())
        return OnHello(peer, *frame);

    Session& session = sessions.at(peer.session);
    const std::string type = Text(frame->header, "type");
    const bool isHost = socket == session.host;
    frame->header["peer"] = peer.number;
    if (type == "chat") {
        const std::string text = Limited(Text(frame->header, "text"), kMaximumChatLength);
        SendToAll(session, {{{"type", "chat"}, {"peer", peer.number}, {"user", peer.user}, {"text", text}}});
    } else if (type == "presence") {
        SendToAll(session, *frame, socket);
    } else if (type == "remove" && isHost) {
        const auto guest = session.guests.find(WholeNumber(frame->header, "guest").value_or(-1));
        if (guest != session.guests.end())
            Drop(guest->second, kRemovedByHost);
    } else if (isHost) {
        if (!frame->header.contains("to"))
            return SendToAll(session, *frame, socket);
        const auto guest = session.guests.find(WholeNumber(frame->header, "to").value_or(-1));
        frame->header.erase("to");
        if (guest != session.guests.end())
            Send(guest->second, *frame);
    } else if (!type.empty() && type != "welcome" && type != "bye") {
        Send(session.host, *frame);
    }
}

void Relay::OnHello(Peer& peer, const Frame& frame) {
    const std::string type = Text(frame.header, "type");
    const int protocol = WholeNumber(frame.header, "protocol").value_or(0);
    if ((type != "host" && type != "join") || protocol < kMinimumProtocolVersion || !frame.header.contains("user") ||
        !IsUser(frame.header["user"]))
        return Drop(peer.socket, kByServer);
    QWebSocket* socket = peer.socket;
    Session* session = nullptr;
    if (type == "host") {
        QString id = NewSessionId();
        session = &sessions[id];
        session->id = id;
        session->host = socket;
        peer.number = 0;
    } else {
        const auto found = sessions.find(QString::fromStdString(Text(frame.header, "session")));
        if (found == sessions.end())
            return Drop(socket, kInvalidSession);
        session = &found->second;
        peer.number = session->nextGuest++;
        session->guests[peer.number] = socket;
        HoldBackOrResume(*session);
    }
    peer.session = session->id;
    peer.user = NewUser(*session, frame.header["user"]);
    peer.user["peer"] = peer.number;
    Send(socket, {{{"type", "welcome"},
                   {"session", session->id.toStdString()},
                   {"peer", peer.number},
                   {"protocol", kProtocolVersion},
                   {"user", peer.user}}});
    if (peer.number != 0)
        Send(session->host, {{{"type", "joined"}, {"peer", peer.number}, {"user", peer.user}}});
    SendUsers(*session);
}

void Relay::OnClosed(QWebSocket* socket) {
    const auto found = peers.find(socket);
    if (found == peers.end())
        return;
    const Peer peer = found->second;
    ForgetPeer(socket);
    const auto session = sessions.find(peer.session);
    if (session == sessions.end())
        return;
    if (session->second.host == socket) {
        const std::map<int, QWebSocket*> guests = session->second.guests;
        sessions.erase(session);
        for (const auto& [number, guest] : guests) {
            Peer& left = peers.at(guest);
            left.session.clear();
            Resume(left);
            Drop(guest, kHostEnded);
        }
        return;
    }
    session->second.guests.erase(peer.number);
    Send(session->second.host, {{{"type", "left"}, {"peer", peer.number}}});
    SendUsers(session->second);
    HoldBackOrResume(session->second);
}

void Relay::ForgetPeer(QWebSocket* socket) {
    peers.erase(socket);
    std::erase_if(incoming, [socket](const auto& entry) { return entry.second.socket == socket; });
    socket->disconnect(this);
    socket->deleteLater();
    // What a flood left in the write buffers is free once the socket is gone; without this the allocator keeps it.
    QTimer::singleShot(0, this, [] { malloc_trim(0); });
}

std::vector<QWebSocket*> Relay::Members(const Session& session) const {
    std::vector<QWebSocket*> members{session.host};
    for (const auto& [number, guest] : session.guests)
        members.push_back(guest);
    return members;
}

void Relay::CheckBacklog(QWebSocket* socket) {
    const auto found = peers.find(socket);
    if (found == peers.end() || found->second.dropped)
        return;
    Peer& peer = found->second;
    const bool behind = socket->bytesToWrite() > limits.peerBuffer;
    if (behind == peer.behind)
        return;
    peer.behind = behind;
    if (const auto session = sessions.find(peer.session); session != sessions.end())
        HoldBackOrResume(session->second);
}

void Relay::HoldBackOrResume(Session& session) {
    const std::vector<QWebSocket*> members = Members(session);
    const bool anyBehind = std::ranges::any_of(members, [&](QWebSocket* member) {
        const Peer& peer = peers.at(member);
        return peer.behind && !peer.dropped;
    });
    for (QWebSocket* member : members) {
        Peer& peer = peers.at(member);
        // A peer held back still reads ahead up to the bound, and then leaves the rest to the sender's side. The
        // WebSocket reads a message only once it has all of it, so the connection reads without bound otherwise.
        if (anyBehind && !peer.behind && !peer.dropped && peer.connection) {
            peer.connection->setReadBufferSize(kReadAhead);
            peer.connection->blockSignals(true);
        } else {
            Resume(peer);
        }
    }
    if (!anyBehind || std::exchange(session.isHeldBack, anyBehind))
        return;
    // The WebSocket gives up on a message that makes no progress for a few seconds, so the others are held back for
    // at most the grace: then those still behind go.
    QTimer::singleShot(limits.grace, this, [this, id = session.id, period = ++session.holdBacks] {
        const auto found = sessions.find(id);
        if (found == sessions.end() || !found->second.isHeldBack || found->second.holdBacks != period)
            return;
        for (QWebSocket* member : Members(found->second)) {
            Peer& peer = peers.at(member);
            if (!peer.behind)
                continue;
            peer.behind = false;
            Drop(member, kByServer);
            // It does not read, so the "bye" and the closing handshake would wait behind what it has not taken.
            QTimer::singleShot(kByeTime, member, [member] { member->abort(); });
        }
        HoldBackOrResume(found->second);
    });
}

void Relay::Resume(Peer& peer) {
    QTcpSocket* connection = peer.connection;
    if (!connection || !connection->signalsBlocked())
        return;
    connection->blockSignals(false);
    connection->setReadBufferSize(0);
    // What arrived, or ended, while held back was not announced.
    QMetaObject::invokeMethod(connection, "readyRead", Qt::QueuedConnection);
    if (connection->state() == QAbstractSocket::UnconnectedState)
        QMetaObject::invokeMethod(connection, "disconnected", Qt::QueuedConnection);
}

QString Relay::NewSessionId() const {
    constexpr char kAlphabet[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    for (;;) {
        QString id;
        for (int index = 0; index < 8; ++index)
            id += QChar(kAlphabet[QRandomGenerator::system()->bounded(36)]);
        if (!sessions.contains(id))
            return id;
    }
}

json Relay::NewUser(Session& session, const json& given) {
    const double* color = kColors[session.nextColor++ % std::size(kColors)];
    return {{"id", Limited(Text(given, "id"), kMaximumNameLength)},
            {"first", Limited(Text(given, "first"), kMaximumNameLength)},
            {"last", Limited(Text(given, "last"), kMaximumNameLength)},
            {"color", {color[0], color[1], color[2]}}};
}

void Relay::SendUsers(const Session& session) {
    json users = json::array({peers.at(session.host).user});
    for (const auto& [number, guest] : session.guests)
        users.push_back(peers.at(guest).user);
    SendToAll(session, {{{"type", "users"}, {"users", users}}});
}

void Relay::Send(QWebSocket* socket, const Frame& frame) {
    socket->sendBinaryMessage(frame.Serialize());
    CheckBacklog(socket);
}

void Relay::SendToAll(const Session& session, const Frame& frame, const QWebSocket* except) {
    const QByteArray bytes = frame.Serialize();
    for (QWebSocket* member : Members(session))
        if (member != except) {
            member->sendBinaryMessage(bytes);
            CheckBacklog(member);
        }
}

void Relay::Drop(QWebSocket* socket, int reason) {
    if (const auto found = peers.find(socket); found != peers.end())
        found->second.dropped = true;
    Send(socket, {{{"type", "bye"}, {"reason", reason}}});
    socket->close(QWebSocketProtocol::CloseCodeNormal);
}
