#pragma once

#include "ClientFrames.h"
#include "core/collaboration/Frame.h"

#include <QObject>
#include <QPointer>
#include <QTcpServer>
#include <QWebSocketServer>

#include <chrono>
#include <map>
#include <memory>
#include <set>

class QTcpSocket;
class QWebSocket;

using Velmo::Collaboration::Frame;

/// Passes the messages of collaboration sessions between their host and guests. It knows sessions and users, and
/// nothing of what the bodies of the messages hold. Plain HTTP requests on the same port get the version and the page
/// that an invitation link opens in a browser. The protocol is described in docs/collaboration.md.
class Relay : public QObject {
    Q_OBJECT

public:
    /// The version of the protocol, and the oldest that a client may speak.
    static constexpr int kProtocolVersion = 1;
    static constexpr int kMinimumProtocolVersion = 1;

    /// What the relay holds for one peer that reads more slowly than it is sent to.
    struct Limits {
        /// Bytes waiting to go to one peer, past which the relay stops reading from those who send to it.
        qint64 peerBuffer = 8 << 20;
        /// How long a peer may stay past the bound before it is sent away.
        std::chrono::milliseconds grace = std::chrono::seconds(4);
    };

    explicit Relay(QObject* parent = nullptr) : Relay(Limits(), parent) {}
    Relay(Limits limits, QObject* parent = nullptr);
    ~Relay() override;

    bool Listen(const QHostAddress& address, quint16 port);
    quint16 Port() const { return tcp.serverPort(); }

private:
    struct Peer {
        QWebSocket* socket = nullptr;
        QString session; ///< empty until the peer has said hello
        int number = 0;  ///< the host is 0, guests count up from 1
        nlohmann::json user;
        bool dropped = false;            ///< told to go: what it still sends is ignored
        bool behind = false;             ///< more than the bound waits to go to it
        QPointer<QTcpSocket> connection; ///< under the WebSocket, which is paused by holding back its signals
    };
    struct Session {
        QString id;
        QWebSocket* host = nullptr;
        std::map<int, QWebSocket*> guests;
        int nextGuest = 1;
        int nextColor = 0;
        bool isHeldBack = false; ///< a peer is behind, and the others are not read from
        int holdBacks = 0;       ///< counts the times they were
    };

    void OnTcpConnection();
    void OnRequest(QTcpSocket* socket);
    void OnWebSocket();
    void OnMessage(QWebSocket* socket, const QByteArray& bytes);
    void OnHello(Peer& peer, const Frame& frame);
    void OnClosed(QWebSocket* socket);
    /// Before the WebSocket reads what has arrived: refuses a client frame without a mask, and what follows it.
    void CheckIncoming(QTcpSocket* connection);

    QString NewSessionId() const;
    nlohmann::json NewUser(Session& session, const nlohmann::json& given);
    void SendUsers(const Session& session);
    void Send(QWebSocket* socket, const Frame& frame);
    void SendToAll(const Session& session, const Frame& frame, const QWebSocket* except = nullptr);
    /// Tells the peer why, then closes its connection.
    void Drop(QWebSocket* socket, int reason);

    /// After a send to the peer, or when it has taken some: marks it behind, or no longer.
    void CheckBacklog(QWebSocket* socket);
    /// While any peer of the session is behind, the relay reads nothing from the others, who would send it more; those
    /// still behind after the grace are sent away.
    void HoldBackOrResume(Session& session);
    /// Reads from the peer again, if it was held back.
    void Resume(Peer& peer);
    std::vector<QWebSocket*> Members(const Session& session) const;
    /// Frees what the peer held; the allocator hands the pages back.
    void ForgetPeer(QWebSocket* socket);

    Limits limits;
    QTcpServer tcp;
    /// What the relay knows of the bytes that have come in on one connection. The WebSocket reads them later, on a
    /// queued call, and what it leaves is counted after it has read.
    struct Incoming {
        QWebSocket* socket = nullptr; ///< none while the WebSocket server reads the handshake
        ClientFrames frames;
        qint64 checked = 0; ///< bytes still in the connection's buffer that have been checked
    };
    std::map<const QTcpSocket*, Incoming> incoming;
    /// Connections handed to the WebSocket server, until it makes them sockets.
    std::set<QPointer<QTcpSocket>> upgrading;
    QWebSocketServer server;
    std::map<QWebSocket*, Peer> peers;
    std::map<QString, Session> sessions;
};
