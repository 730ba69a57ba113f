/*
 * Serves script calls from one linked WebSocket peer on loopback, and sends that peer requests to
 * import or update a file. Start() makes a new token, writes it to a private file and listens.
 * Each accepted socket feeds OnMessage(), where a first hello with that token makes it the linked
 * peer, `ardel`; calls from then on go to the handler and come back as a result or an error.
 * Linking and unlinking are broadcast through kArdelConnectionChange. Stop() undoes all of it, and
 * also removes the port file, which Start() does not write.
 */
#include "core/ipc/WebSocketPipe.h"

#include "core/system/FileSystem.h"

#include <QCoreApplication>
#include <QFile>
#include <QHostAddress>
#include <QRandomGenerator>
#include <QWebSocket>
#include <QWebSocketServer>

#include <stdexcept>

#include <fcntl.h>
#include <unistd.h>

namespace Velmo {

VELMO_DEFINE_MESSAGE(kArdelConnectionChange);

namespace IPC {
namespace {

constexpr quint64 kMaximumMessageSize = 16 << 20;
constexpr int kTokenBytes = 32;

// Each random byte becomes two hex digits, so the token has 64 characters: 175 gives 175 >> 4 =
// 10, "a", and 175 & 15 = 15, "f".
std::string NewToken() {
    std::string token;
    constexpr char kHex[] = "0123456789abcdef";
    for (int index = 0; index < kTokenBytes; ++index) {
        const quint32 byte = QRandomGenerator::system()->bounded(256);
        token += kHex[byte >> 4];
        token += kHex[byte & 15];
    }
    return token;
}

/// Written so that only this user can ever read it.
bool WritePrivateFile(const std::string& path, const std::string& text) {
    ::unlink(path.c_str());
    // O_EXCL makes the open fail if anything, even a symbolic link, has appeared at the path since
    // the unlink. The mode applies from creation, so there is no moment with wider access.
    const int file = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (file < 0)
        return false;
    // A short write counts as failure. The file is closed in either case, because close() stands
    // first in the condition below.
    const bool written = ::write(file, text.data(), text.size()) == ssize_t(text.size());
    return ::close(file) == 0 && written;
}

} // namespace

struct WebSocketPipe::Server {
    QWebSocketServer listener{QStringLiteral("Velmo"), QWebSocketServer::NonSecureMode};
    std::string token;
    /// The one linked peer; others wait for their hello.
    QWebSocket* ardel = nullptr;
    // Neither a disconnect nor Stop() clears this, so it keeps the last name given until the next
    // hello.
    std::string documentName;
    CmdHandler handler;

    void OnConnection() {
        while (QWebSocket* socket = listener.nextPendingConnection()) {
            // Stop() finds the sockets, linked or still waiting, as children of the listener.
            socket->setParent(&listener);
            // A browser always sends an Origin; Ardel never does.
            if (!socket->origin().isEmpty()) {
                socket->abort();
                socket->deleteLater();
                continue;
            }
            socket->setMaxAllowedIncomingMessageSize(kMaximumMessageSize);
            QObject::connect(socket, &QWebSocket::textMessageReceived, socket,
                             [this, socket](const QString& text) { OnMessage(socket, text.toStdString()); });
            QObject::connect(socket, &QWebSocket::binaryMessageReceived, socket, [socket] { socket->close(); });
            QObject::connect(socket, &QWebSocket::disconnected, socket, [this, socket] {
                // This runs inside the socket's own signal, so the socket may only be deleted
                // later.
                socket->deleteLater();
                // A peer that was never linked leaves without a broadcast.
                if (socket == ardel) {
                    ardel = nullptr;
                    kArdelConnectionChange.Broadcast(kDisconnected);
                }
            });
        }
    }

    void Send(QWebSocket* socket, const json& message) {
        socket->sendTextMessage(QString::fromStdString(message.dump()));
    }

    void OnMessage(QWebSocket* socket, const std::string& text) {
        // Text that is no JSON gives a discarded value instead of an exception. Its type is then
        // empty, which closes an unlinked peer and earns a linked one "Unknown message".
        const json message = json::parse(text, nullptr, false);
        const std::string type = message.is_object() ? message.value("type", "") : "";
        if (socket != ardel) {
            // Only a hello with the token, and only while no other peer is linked.
            const bool valid = type == "hello" && message.value("token", "") == token && !token.empty() && !ardel;
            if (!valid)
                return socket->close(QWebSocketProtocol::CloseCodePolicyViolated);
            // Set before the broadcast, so that a listener can already send to the peer when it
            // hears of the link.
            ardel = socket;
            documentName = message.value("document", "");
            Send(socket, {{"type", "welcome"}});
            kArdelConnectionChange.Broadcast(kLinked);
            return;
        }
        if (type == "document") {
            documentName = message.value("name", "");
        } else if (type == "call" && message.contains("call") && message["call"].is_object()) {
            // The handler takes its call by non-const reference, so it gets a copy.
            json call = message["call"];
            json answer = {{"type", "result"}, {"id", message.value("id", json())}};
            try {
                if (!handler)
                    throw std::runtime_error("Velmo has no script engine yet");
                // A handler that throws and one whose answer is no JSON both end in the catch
                // below. The peer gets its id back either way, or null if it sent none.
                answer["result"] = json::parse(handler(call));
            } catch (const std::exception& error) {
                answer = {{"type", "error"}, {"id", message.value("id", json())}, {"message", error.what()}};
            }
            Send(socket, answer);
        } else {
            Send(socket, {{"type", "error"}, {"message", "Unknown message"}});
        }
    }
};

WebSocketPipe::WebSocketPipe() : server(std::make_unique<Server>()) {
    QObject::connect(&server->listener, &QWebSocketServer::newConnection, [this] { server->OnConnection(); });
}

WebSocketPipe::~WebSocketPipe() {
    Stop();
}

WebSocketPipe* WebSocketPipe::Instance() {
    // Never destroyed: its sockets must not outlive the application object. Stop() removes the files.
    static WebSocketPipe* pipe = new WebSocketPipe;
    return pipe;
}

std::uint16_t WebSocketPipe::Start(std::uint16_t port) {
    // A second start changes nothing: it answers the port in use, whatever port is asked for, and
    // the token stays valid.
    if (server->listener.isListening())
        return server->listener.serverPort();
    server->token = NewToken();
    // The token file is complete before the port opens, so whoever can connect can already read
    // the token.
    if (!WritePrivateFile(GetTokenFilePath(), server->token + "\n") ||
        !server->listener.listen(QHostAddress::LocalHost, port)) {
        ::unlink(GetTokenFilePath().c_str());
        server->token.clear();
        return 0;
    }
    return server->listener.serverPort();
}

bool WebSocketPipe::Stop() {
    ::unlink(GetPortFilePath().c_str());
    ::unlink(GetTokenFilePath().c_str());
    if (!server->listener.isListening())
        return false;
    const bool wasLinked = server->ardel;
    server->ardel = nullptr;
    for (QWebSocket* socket : server->listener.findChildren<QWebSocket*>()) {
        // Cutting the signals first keeps abort() from running the disconnected handler, which
        // would broadcast as well. The one broadcast is made below, once the server is down.
        socket->disconnect();
        socket->abort();
        socket->deleteLater();
    }
    server->listener.close();
    server->token.clear();
    if (wasLinked)
        kArdelConnectionChange.Broadcast(kDisconnected);
    return true;
}

bool WebSocketPipe::IsRunning() const {
    return server->listener.isListening();
}

// The process id in the name gives each running instance files of its own.
std::string WebSocketPipe::GetPortFilePath() {
    return FileSystem::PathJoin(
        {FileSystem::GetTemporaryFolder(), "Velmo_" + std::to_string(QCoreApplication::applicationPid()) + ".port"});
}

std::string WebSocketPipe::GetTokenFilePath() {
    return FileSystem::PathJoin(
        {FileSystem::GetTemporaryFolder(), "Velmo_" + std::to_string(QCoreApplication::applicationPid()) + ".token"});
}

std::string WebSocketPipe::GetArdelDocumentName() const {
    return server->documentName;
}

// True means that the request was handed to the socket, not that the import has succeeded.
bool WebSocketPipe::ArdelImportFromFile(const std::string& path) {
    if (!server->ardel)
        return false;
    server->Send(server->ardel, {{"type", "import"}, {"path", path}});
    return true;
}

bool WebSocketPipe::ArdelUpdateVMDFile(const std::string& path) {
    if (!server->ardel)
        return false;
    server->Send(server->ardel, {{"type", "update-link"}, {"path", path}});
    return true;
}

void WebSocketPipe::SetCmdHandler(CmdHandler handler) {
    server->handler = std::move(handler);
}

} // namespace IPC
} // namespace Velmo
