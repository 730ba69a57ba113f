/*
 * Runs the server against real WebSocket clients in the same process, through one whole life of
 * the link. Two peers are refused, one for its Origin and one for its token; a third is linked,
 * has a call fail and then succeed, receives an import request and is hung up on by Stop().
 * Broadcast states are collected from the start, so the test also sees when nothing should be
 * said. The steps build on each other and on the single shared instance, so their order matters.
 */
#include "core/ipc/WebSocketPipe.h"
#include "core/scripting/MethodSets.h"
#include "gryph/scripting/ScriptInstance.h"
#include "testing/ModelFixture.h"
#include "testing/TestApplication.h"

#include <QFile>
#include <QNetworkRequest>
#include <QWebSocket>

#include <sys/stat.h>

using namespace Velmo;
using namespace std::chrono_literals;
using Velmo::IPC::WebSocketPipe;

namespace {

/// Ardel's end of the link.
struct Peer {
    explicit Peer(std::uint16_t port, const QString& origin = {}) {
        // Connected before open(), so that no message can arrive unheard.
        QObject::connect(&socket, &QWebSocket::textMessageReceived,
                         [this](const QString& text) { messages.push_back(json::parse(text.toStdString())); });
        QNetworkRequest request(QUrl(QString("ws://127.0.0.1:%1").arg(port)));
        if (!origin.isEmpty())
            request.setRawHeader("Origin", origin.toUtf8());
        socket.open(request);
    }

    bool Opened() {
        return WaitFor([&] { return socket.state() == QAbstractSocket::ConnectedState; }, 10s);
    }
    bool Closed() {
        return WaitFor([&] { return socket.state() == QAbstractSocket::UnconnectedState; }, 10s);
    }
    void Send(const json& message) { socket.sendTextMessage(QString::fromStdString(message.dump())); }
    /// The next message that comes, or null.
    json Next() {
        // After a null, value() throws, so a missing answer fails the test instead of passing for
        // an empty one.
        if (!WaitFor([&] { return messages.size() > taken; }, 10s))
            return nullptr;
        return messages[taken++];
    }

    QWebSocket socket;
    std::vector<json> messages;
    // Index of the first message not yet handed out by Next(); messages stay in the list.
    std::size_t taken = 0;
};

std::string Token() {
    QFile file(QString::fromStdString(WebSocketPipe::GetTokenFilePath()));
    // The server ends the file with a line end, which is no part of the token and would make the
    // comparison fail.
    return file.open(QIODevice::ReadOnly) ? file.readAll().trimmed().toStdString() : std::string();
}

} // namespace

using WebSocketPipeTest = ModelFixture;

TEST_F(WebSocketPipeTest, ArdelWithTheTokenRunsScriptCallsAndOthersAreTurnedAway) {
    std::vector<std::size_t> states;
    MessageListener listener;
    listener.On(kArdelConnectionChange, [&](std::size_t state) { states.push_back(state); });
    WebSocketPipe* pipe = WebSocketPipe::Instance();
    // Port 0 lets the system choose, so the test does not depend on a fixed port being free.
    const std::uint16_t port = pipe->Start(0);
    ASSERT_NE(port, 0);
    struct stat info {};
    ASSERT_EQ(stat(WebSocketPipe::GetTokenFilePath().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600);
    EXPECT_TRUE(states.empty()) << "starting says nothing";

    Peer page(port, "http://example.com");
    EXPECT_TRUE(page.Closed());
    Peer guesser(port);
    // A wrong token is only noticed in the hello, so this peer does get its connection first,
    // unlike the page above.
    ASSERT_TRUE(guesser.Opened());
    guesser.Send({{"type", "hello"}, {"token", "0000"}});
    EXPECT_TRUE(guesser.Closed());
    EXPECT_TRUE(states.empty());

    Peer ardel(port);
    ASSERT_TRUE(ardel.Opened());
    ardel.Send({{"type", "hello"}, {"token", Token()}, {"document", "Tower"}});
    EXPECT_EQ(ardel.Next().value("type", ""), "welcome");
    EXPECT_EQ(states, std::vector<std::size_t>{WebSocketPipe::kLinked});
    EXPECT_EQ(pipe->GetArdelDocumentName(), "Tower");

    // Calls wait for the script engine that runs them.
    const json addBox = {{"TestAPI", "Gryph.APIAddBox"}, {"history", root}, {"min", {0, 0, 0}}, {"max", {2, 1, 1}}};
    ardel.Send({{"type", "call"}, {"id", 6}, {"call", addBox}});
    const json early = ardel.Next();
    EXPECT_EQ(early.value("type", ""), "error") << early.dump();
    EXPECT_EQ(early.value("id", 0), 6);
    // The refused call must leave the model untouched, or the volume checked below would not be
    // the second call's alone.
    EXPECT_EQ(Volume(), 0);
    Gryph::ScriptInstance engine([](const std::string&) {}, [](const std::string&) { return std::string(); },
                                 [](const std::string&) {});
    Scripting::RegisterAllMethods(engine);
    // The pipe is never destroyed, while `engine` lives on this stack. The handler must therefore
    // be taken back before the test ends.
    pipe->SetCmdHandler([&engine](json& call) { return engine.CallAPI(call); });

    ardel.Send({{"type", "call"}, {"id", 7}, {"call", addBox}});
    const json answer = ardel.Next();
    EXPECT_EQ(answer.value("type", ""), "result") << answer.dump();
    EXPECT_EQ(answer.value("id", 0), 7);
    // The box measures 2 by 1 by 1.
    EXPECT_EQ(Volume(), 2);
    ardel.Send({{"type", "call"}, {"id", 8}, {"call", {{"TestAPI", "No.Such"}}}});
    // A failed call does not cost the link: the same peer gets the import request next.
    EXPECT_EQ(ardel.Next().value("type", ""), "error");
    pipe->SetCmdHandler(nullptr);

    EXPECT_TRUE(pipe->ArdelImportFromFile("/tmp/Velmo Geometry.vmd"));
    EXPECT_EQ(ardel.Next(), (json{{"type", "import"}, {"path", "/tmp/Velmo Geometry.vmd"}}));

    // Start() writes no port file, so an empty one is put there for Stop() to remove.
    QFile port_file(QString::fromStdString(WebSocketPipe::GetPortFilePath()));
    ASSERT_TRUE(port_file.open(QIODevice::WriteOnly));
    port_file.close();
    EXPECT_TRUE(pipe->Stop());
    EXPECT_TRUE(ardel.Closed());
    EXPECT_EQ(states.back(), WebSocketPipe::kDisconnected);
    EXPECT_FALSE(QFile::exists(QString::fromStdString(WebSocketPipe::GetPortFilePath())));
    EXPECT_FALSE(QFile::exists(QString::fromStdString(WebSocketPipe::GetTokenFilePath())));
    EXPECT_FALSE(pipe->ArdelImportFromFile("/tmp/x.vmd"));
}
