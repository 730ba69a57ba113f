#pragma once

#include "core/collaboration/Frame.h"

#include <QObject>
#include <QTcpServer>
#include <QWebSocketServer>

#include <map>
#include <memory>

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

    explicit Relay(QObject* parent = nullptr);
    ~Relay() override;

    bool Listen(const QHostAddress& address, quint16 port);
    quint16 Port() const { return tcp.serverPort(); }

private:
    struct Peer {
        QWebSocket* socket = nullptr;
        QString session; ///< empty until the peer has said hello
        int number = 0;  ///< the host is 0, guests count up from 1
        nlohmann::json user;
        bool dropped = false; ///< told to go: what it still sends is ignored
    };
    struct Session {
        QString id;
        QWebSocket* host = nullptr;
        std::map<int, QWebSocket*> guests;
        int nextGuest = 1;
        int nextColor = 0;
    };

    void OnTcpConnection();
    void OnRequest(QTcpSocket* socket);
    void OnWebSocket();
    void OnMessage(QWebSocket* socket, const QByteArray& bytes);
    void OnHello(Peer& peer, const Frame& frame);
    void OnClosed(QWebSocket* socket);

    QString NewSessionId() const;
    nlohmann::json NewUser(Session& session, const nlohmann::json& given);
    void SendUsers(const Session& session);
    void Send(QWebSocket* socket, const Frame& frame);
    void SendToAll(const Session& session, const Frame& frame, const QWebSocket* except = nullptr);
    /// Tells the peer why, then closes its connection.
    void Drop(QWebSocket* socket, int reason);

    QTcpServer tcp;
    QWebSocketServer server;
    std::map<QWebSocket*, Peer> peers;
    std::map<QString, Session> sessions;
};
