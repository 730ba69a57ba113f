/*
 * Runs sessions through a relay in a process of its own, and checks that the copies of the model
 * end alike and that the relay keeps to its protocol. A Session starts the relay and then its
 * participants, which are this same test program run again for the one test
 * CollaborationPeer.Plays. A test writes commands to a participant's input, one a line, and awaits
 * the answering lines on its output, in the order in which they are written. Tests of the relay
 * itself speak to it in frames through RawPeer, or in bare bytes through RawClient.
 */
#include "core/cameras/Cameras.h"
#include "core/collaboration/Collaboration.h"
#include "core/collaboration/Frame.h"
#include "core/collaboration/SessionLink.h"
#include "core/selection/Selection.h"
#include "core/undo/UndoManagement.h"
#include "gryph/Objects.h"
#include "gryph/model/Model.h"
#include "gryph/storage/Codec.h"
#include "testing/ModelFixture.h"
#include "testing/TestApplication.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QWebSocket>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <functional>
#include <iostream>
#include <memory>
#include <mutex>
#include <random>
#include <thread>

using namespace Velmo;
using namespace std::chrono_literals;

namespace {

// A wait ends as soon as its condition holds, so this length is felt only when something fails to
// come.
constexpr auto kTimeout = 60s;

/// What all copies of a model share: every record of every history.
std::string Digest() {
    std::uint64_t hash = 14695981039346656037ull;
    // Xor followed by a multiplication makes the order count, so two copies agree only when they
    // list the same histories and records in the same order.
    const auto mix = [&hash](std::uint64_t value) { hash = (hash ^ value) * 1099511628211ull; };
    std::size_t records = 0;
    for (const Gryph::HistoryID history : Gryph::CurrentModel().HistoryIds()) {
        mix(history);
        for (const Gryph::Record* record : Gryph::CurrentModel().Get(history).Records()) {
            Gryph::Encoder out({});
            out.OptionalRecord(record);
            mix(record->id);
            // The checksum covers the encoded record, so copies whose ids agree but whose contents
            // differ get different digests.
            mix(Gryph::Checksum(out.Finish()));
            ++records;
        }
    }
    // The count after the space lets a test tell an empty model, whose digest ends in " 0", from
    // one with records.
    return std::to_string(hash) + " " + std::to_string(records);
}

void Say(const std::string& line) {
    // The output of a participant is a pipe, which would hold lines back in a buffer; endl
    // flushes, so the waiting test sees the line at once.
    std::cout << line << std::endl;
}

/// The lines that the test writes to a participant. They are read on a thread of their own, which cannot be woken
/// from its wait for the next line, so it shares what it reads rather than holding the object, which may go first.
class Commands {
public:
    Commands() {
        std::thread([read = read] {
            for (std::string line; std::getline(std::cin, line);) {
                const std::lock_guard lock(read->mutex);
                read->lines.push_back(line);
            }
            const std::lock_guard lock(read->mutex);
            // Lets Next() return an empty line once the lines read before the end are used up,
            // rather than wait on.
            read->ended = true;
        }).detach();
    }

    /// Empty at the end of the input.
    std::string Next() {
        // Waiting with WaitFor rather than reading the input here leaves this thread able to
        // handle the session's messages between two commands. Since an empty result means the end,
        // a blank line among the commands would end the participant too.
        std::string line;
        static_cast<void>(WaitFor(
            [&] {
                const std::lock_guard lock(read->mutex);
                if (read->lines.empty())
                    return read->ended;
                line = read->lines.front();
                read->lines.erase(read->lines.begin());
                return true;
            },
            std::chrono::hours(1)));
        return line;
    }

private:
    struct Read {
        std::mutex mutex;
        std::vector<std::string> lines;
        bool ended = false;
    };
    const std::shared_ptr<Read> read = std::make_shared<Read>();
};

/// Adds, moves, undoes and redoes at random, letting the others' edits in between.
void EditAtRandom(int count, unsigned seed) {
    // The seed fixes the random numbers but not the outcome, which also depends on when the edits
    // of others arrive.
    std::mt19937 random(seed);
    const Gryph::HistoryID root = Model::GetHistoryID();
    for (int step = 0; step < count; ++step) {
        // Of five equally likely values two add a box, and one each undoes, redoes and moves, so
        // that there tends to be something to undo and move.
        switch (random() % 5) {
        case 0:
        case 1: {
            // Corners lie on a grid of 3 from 0 to 57 and boxes are 1 wide, so two boxes either
            // share their footprint or stand at least 2 apart.
            const double x = double(random() % 20) * 3;
            const double y = double(random() % 20) * 3;
            Gryph::ObjectID body = Gryph::INVALID_ID;
            EXPECT_TRUE(Gryph::APIAddBox(root, {x, y, 0}, {x + 1, y + 1, 1 + double(random() % 3)}, body));
            break;
        }
        case 2: UndoManagement::Undo(); break;
        case 3: UndoManagement::Redo(); break;
        default: {
            Gryph::ObjectIDs elements;
            EXPECT_TRUE(Gryph::APIGetAllElementsReadOnly(root, elements));
            // Without elements the modulus below would divide by zero.
            if (!elements.empty())
                EXPECT_TRUE(Gryph::APITransformObjects(root, {elements[random() % elements.size()]},
                                                       Gryph::Transf3d::translation({0, 0, double(random() % 5) + 1})));
        }
        }
        // Between none and three rounds of events let patches from others in at irregular points,
        // so that local edits are made both before and after them.
        for (int turn = int(random() % 4); turn > 0; --turn)
            QCoreApplication::processEvents();
    }
}

/// Says what the session tells this participant.
class Reporter : public MessageListener {
public:
    Reporter() {
        On(kCollabConnectionChange, [](std::size_t reason) {
            // 0 reports a connection that was made, not one that ended, and writes no line.
            if (reason)
                Say("reason " + std::to_string(reason));
        });
        On(kChatReceived, [this](const Collaboration::ChatMessage& chat) {
            // Kept besides being printed, because the "barrier" and "settle" commands count the
            // messages that have come so far.
            chats.push_back(chat.text);
            Say("chat " + chat.senderName + ": " + chat.text);
        });
        On(kCollaborationInitProgressUpdated, [](double progress) {
            if (progress >= 1.0)
                Say("loaded");
        });
    }

    long Count(const std::string& text) const { return std::ranges::count(chats, text); }

private:
    std::vector<std::string> chats;
};

/// One participant in a process of its own, started by the tests below.
class Participant {
public:
    /// Known to the others by its role, unless a user id is given.
    Participant(const QString& role, quint16 port, const QString& session = {}, const QString& user = {}) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // A home of its own, so that the participants' settings stay apart.
        environment.insert("HOME", home.path());
        environment.insert("XDG_CONFIG_HOME", home.path() + "/.config");
        environment.insert("VELMO_PEER", role);
        environment.insert("VELMO_PEER_PORT", QString::number(port));
        environment.insert("VELMO_PEER_SESSION", session);
        // SetLocalUser gets this as user id and first name, so a guest without a user of its own
        // chats as "guest".
        environment.insert("VELMO_PEER_USER", user.isEmpty() ? role : user);
        process.setProcessEnvironment(environment);
        // Errors of the participant show up in the test's own output, while its standard output
        // stays apart as the channel that Await() reads.
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // The role in the environment is what makes that test play a participant; in an ordinary
        // run it finds none and skips itself.
        process.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=CollaborationPeer.Plays"});
    }

    ~Participant() {
        process.kill();
        process.waitForFinished();
    }

    void Tell(const std::string& line) {
        process.write((line + "\n").c_str());
        // Pushes the line out now, as the caller may not return to the event loop before it waits
        // for something else.
        process.waitForBytesWritten();
    }

    /// The rest of the first line that starts with the word; empty when none comes in time.
    std::string Await(const std::string& word) {
        // Lines that do not match are used up on the way, so answers must be awaited in the order
        // in which they are written: after waiting for "left", an earlier "reason" can no longer
        // be found.
        std::string found;
        static_cast<void>(WaitFor(
            [&] {
                while (process.canReadLine()) {
                    const std::string line = process.readLine().trimmed().toStdString();
                    seen.push_back(line);
                    if (line == word || line.starts_with(word + " ")) {
                        // A line of the word alone gives a single space, since an empty result
                        // already means that nothing came. Hence the tests compare "synced" or
                        // "settled" with " ".
                        found = line == word ? " " : line.substr(word.size() + 1);
                        return true;
                    }
                }
                // A participant that has ended writes nothing more, so the wait stops here instead
                // of running to the timeout. Its last lines have been read by then.
                return process.state() == QProcess::NotRunning;
            },
            kTimeout));
        return found;
    }

    void Kill() {
        // Unlike the "leave" command, this gives the participant no chance to say goodbye, so the
        // others see only a connection that breaks.
        process.kill();
        process.waitForFinished();
    }

private:
    // Declared before the process, so the directory is removed only after the process that uses it
    // is gone.
    QTemporaryDir home;
    QProcess process;
    std::vector<std::string> seen;
};

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VELMO_ADDRESS_SANITIZED
#endif
#endif
#if defined(VELMO_ADDRESS_SANITIZED) || defined(__SANITIZE_ADDRESS__)
// Clang tells of the sanitizer through __has_feature, GCC through the macro __SANITIZE_ADDRESS__,
// so both are asked above.
constexpr bool kIsAddressSanitized = true;
#else
constexpr bool kIsAddressSanitized = false;
#endif

/// The relay, on a free port.
class RelayProcess {
public:
    /// One whose memory is `measured` holds no freed memory back for the address sanitizer's checks.
    explicit RelayProcess(const QStringList& options = {}, bool measured = false) {
        if (measured && kIsAddressSanitized) {
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            const QString given = environment.value("ASAN_OPTIONS");
            // Freed blocks in the sanitizer's quarantine would count as resident memory and hide
            // what the relay itself holds. Options already given are kept, joined with a colon.
            environment.insert("ASAN_OPTIONS", given + (given.isEmpty() ? "" : ":") + "quarantine_size_mb=0");
            process.setProcessEnvironment(environment);
        }
        // Port 0 lets the system choose a free port, so that several test runs do not collide.
        process.start(QCoreApplication::applicationDirPath() + "/velmo-relay", QStringList{"--port", "0"} + options);
        if (!WaitFor([&] { return process.canReadLine() || process.state() == QProcess::NotRunning; }, kTimeout))
            return;
        const QString line = QString::fromUtf8(process.readLine()).trimmed();
        // The last word of the relay's first line is the port that it got. Should the relay end or
        // stay silent, the port is 0.
        port = quint16(line.section(' ', -1).toUInt());
    }

    ~RelayProcess() { Kill(); }

    void Kill() {
        process.kill();
        process.waitForFinished();
    }

    /// What the relay holds in memory, in bytes.
    qint64 Resident() const {
        // Linux lists the resident size as "VmRSS:" followed by a number in units of 1024 bytes.
        // Without that line, as when the process is gone, the result is 0.
        std::ifstream status("/proc/" + std::to_string(process.processId()) + "/status");
        for (std::string key; status >> key;)
            if (key == "VmRSS:") {
                qint64 kilobytes = 0;
                status >> kilobytes;
                return kilobytes * 1024;
            }
        return 0;
    }

    quint16 port = 0;

private:
    QProcess process;
};

/// A WebSocket message as a client sends it: one binary frame, masked unless told otherwise.
std::string WebSocketMessage(const std::string& payload, bool masked = true) {
    // 0x82 is the bit for a final fragment together with opcode 2, a binary message.
    std::string frame{char(0x82)};
    const std::uint64_t size = payload.size();
    const char mask = masked ? char(0x80) : char(0);
    if (size < 126) {
        frame += char(mask | char(size));
    } else {
        // A payload of 126 bytes or more gets the eight-byte length, highest byte first: 300 is
        // written as six zero bytes, then 1 and 44. The mask bit shares the byte with the marker
        // 127.
        frame += char(mask | 127);
        for (int shift = 56; shift >= 0; shift -= 8)
            frame += char(size >> shift);
    }
    // The receiver reads the key from the frame and applies the same xor again, so a fixed key
    // serves as well as a random one and keeps the bytes repeatable.
    const char key[] = {0x1b, 0x2c, 0x3d, 0x4e};
    if (!masked)
        return frame + payload;
    frame.append(key, 4);
    for (std::size_t index = 0; index < payload.size(); ++index)
        frame += char(payload[index] ^ key[index % 4]);
    return frame;
}

/// A frame as the relay writes it.
std::string Wire(const std::string& header, const std::string& body = {}) {
    // Put together by hand rather than with Frame, so that what the relay writes is compared with
    // an independent layout and header texts can be sent that Serialize would not produce.
    const quint32 length = quint32(header.size());
    return std::string{char(length >> 24), char(length >> 16), char(length >> 8), char(length)} + header + body;
}

/// A client that speaks WebSocket on a plain socket, so that it may send what a WebSocket would not, and read as
/// slowly as it likes, through a receive buffer as small as the system allows.
class RawClient {
public:
    /// Sends the handshake and whatever follows it at once.
    explicit RawClient(quint16 port, const std::string& following = {}) {
        // Set before connecting, because TCP settles the scaling of its receive window while the
        // connection is made. A small buffer makes a client that does not read push back early.
        const int smallest = 4096;
        setsockopt(socket, SOL_SOCKET, SO_RCVBUF, &smallest, sizeof smallest);
        sockaddr_in address{.sin_family = AF_INET, .sin_port = htons(port), .sin_addr = {htonl(INADDR_LOOPBACK)}};
        // The request and what follows it go out in one write, so the server may find the first
        // frames right behind the request's blank line. A failed connect skips the write and
        // leaves isSent false.
        isSent = connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
                 Send("GET /session HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\n"
                      "Connection: Upgrade\r\nSec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n"
                      "Sec-WebSocket-Version: 13\r\n\r\n" +
                      following);
    }
    ~RawClient() { close(socket); }

    // A write that takes only part of the bytes counts as failed.
    bool Send(const std::string& bytes) { return write(socket, bytes.data(), bytes.size()) == ssize_t(bytes.size()); }

    /// Whether the server has answered the handshake.
    bool AwaitUpgrade() {
        return Receive([&] { return received.find("\r\n\r\n") != std::string::npos; });
    }

    /// The status code of the close frame that the server sends after the messages before it; 0 when the
    /// connection ends first, or nothing comes in time.
    int AwaitCloseCode() {
        int code = 0;
        static_cast<void>(Receive([&] {
            // The received bytes are walked again from the start whenever more have come: past the
            // answer to the handshake, then frame by frame. Returning false asks for more bytes,
            // so a frame that is cut off is looked at again once it is longer.
            std::size_t at = received.find("\r\n\r\n");
            if (at == std::string::npos)
                return false;
            for (at += 4; received.size() - at >= 2;) {
                const auto byte = [&](std::size_t index) { return std::uint8_t(received[at + index]); };
                // The low seven bits are the length itself up to 125; 126 says that two bytes of
                // length follow, and 127 eight. A server's frames carry no mask, so the payload
                // starts right after the length.
                const std::uint64_t length7 = byte(1) & 0x7f;
                const std::size_t extended = length7 == 126 ? 2 : length7 == 127 ? 8 : 0;
                if (received.size() - at < 2 + extended)
                    return false;
                std::uint64_t length = extended == 0 ? length7 : 0;
                for (std::size_t index = 0; index < extended; ++index)
                    length = length << 8 | byte(2 + index);
                if (received.size() - at < 2 + extended + length)
                    return false;
                // Opcode 8 closes the connection, and its payload starts with the status code,
                // highest byte first: 0x03 and 0xea make 1002.
                if ((byte(0) & 0x0f) == 0x8 && length >= 2) {
                    code = byte(2 + extended) << 8 | byte(3 + extended);
                    return true;
                }
                at += 2 + extended + length;
            }
            return false;
        }));
        return code;
    }

    bool isSent = false;

private:
    /// Reads until the condition holds of what was received; false when the connection ends or time runs out.
    bool Receive(const std::function<bool()>& condition) {
        const auto deadline = std::chrono::steady_clock::now() + kTimeout;
        while (!condition()) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            // Each poll gets only the time that is left, so a server that sends a little now and
            // then cannot stretch the wait past the deadline.
            pollfd wait{.fd = socket, .events = POLLIN};
            char buffer[4096];
            if (left.count() <= 0 || poll(&wait, 1, int(left.count())) <= 0)
                return false;
            const ssize_t count = read(socket, buffer, sizeof buffer);
            // 0 means that the server has closed the connection, and a negative count that reading
            // failed.
            if (count <= 0)
                return false;
            received.append(buffer, std::size_t(count));
        }
        return true;
    }

    // The member hides the system function of the same name, hence the leading colons.
    // SOCK_CLOEXEC keeps processes started meanwhile from inheriting the socket and holding the
    // connection open.
    int socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    std::string received;
};

/// A peer of the relay that speaks in frames itself.
class RawPeer {
public:
    RawPeer(quint16 port, const json& hello) {
        QObject::connect(&socket, &QWebSocket::binaryMessageReceived, [this](const QByteArray& bytes) {
            // The flood test sends this peer hundreds of large patches; counting them keeps the
            // test's own memory small.
            if (bytes.size() > kLargest)
                ++largeCount;
            else
                received.push_back(bytes);
        });
        socket.open(QUrl(QString("ws://127.0.0.1:%1/session").arg(port)));
        // A null hello leaves the connection silent, so that a test can send a first message of
        // its own making with SendRaw().
        if (WaitFor([&] { return socket.state() == QAbstractSocket::ConnectedState; }, kTimeout) && !hello.is_null())
            Send({hello, {}});
    }

    void Send(const Collaboration::Frame& frame) { socket.sendBinaryMessage(frame.Serialize()); }
    void SendRaw(const std::string& bytes) { socket.sendBinaryMessage(QByteArray::fromStdString(bytes)); }
    // What waits in the socket's own queue; the flood test watches it so as not to pile up its
    // patches here.
    qint64 Unsent() const { return socket.bytesToWrite(); }

    /// Messages larger than this are counted, not kept.
    static constexpr int kLargest = 64 * 1024;
    std::size_t largeCount = 0;

    /// The bytes of the next message of that type, skipping others; empty when none comes in time.
    std::string Next(const std::string& type) {
        std::string found;
        static_cast<void>(WaitFor(
            [&] {
                // The position only moves forward, so a message skipped in search of another type
                // cannot be found later. Tests must ask in the order in which the messages arrive.
                while (taken < received.size()) {
                    const QByteArray& bytes = received[taken++];
                    const auto frame = Collaboration::Frame::Parse(bytes);
                    if (frame && frame->header.value("type", "") == type) {
                        found = bytes.toStdString();
                        return true;
                    }
                }
                return false;
            },
            kTimeout));
        return found;
    }

private:
    QWebSocket socket;
    std::vector<QByteArray> received;
    std::size_t taken = 0;
};

std::string Repeated(const std::string& text, int count) {
    std::string repeated;
    for (int index = 0; index < count; ++index)
        repeated += text;
    return repeated;
}

/// A session of a host and guests.
struct Session {
    /// Everyone under one user id, when it is given.
    explicit Session(int guestCount, const QString& user = {}) {
        host = std::make_unique<Participant>("host", relay.port, QString(), user);
        // The guests can start only after this, since their links need the id that the relay gave
        // the host.
        id = host->Await("session");
        for (int index = 0; index < guestCount; ++index)
            guests.push_back(std::make_unique<Participant>("guest", relay.port, QString::fromStdString(id), user));
        // Waiting begins when the last guest has been started, so the guests load the model side
        // by side.
        for (auto& guest : guests)
            EXPECT_EQ(guest->Await("synced"), " ");
    }

    std::vector<Participant*> All() {
        std::vector<Participant*> all{host.get()};
        for (auto& guest : guests)
            all.push_back(guest.get());
        return all;
    }

    /// Waits until every edit has reached everyone.
    void Settle() {
        // Relies on messages of one connection staying in order. A guest's "done" chat follows its
        // edits, so when the host has counted one from each guest it has handled their edits too.
        // Its "final" chat then follows the patches for them, and whoever sees it has those
        // patches. The chats are counted from the start of the process, so a session can be
        // settled only once.
        for (auto& guest : guests)
            guest->Tell("done");
        host->Tell("barrier " + std::to_string(guests.size()));
        for (Participant* participant : All())
            participant->Tell("settle");
        // ASSERT_EQ returns from this method only; the calling test goes on.
        for (Participant* participant : All())
            ASSERT_EQ(participant->Await("settled"), " ");
    }

    std::vector<std::string> Digests() {
        std::vector<std::string> digests;
        for (Participant* participant : All()) {
            participant->Tell("digest");
            digests.push_back(participant->Await("digest"));
        }
        return digests;
    }

    // Declared first and therefore destroyed last, so the relay still runs while the participants
    // are stopped.
    RelayProcess relay;
    std::unique_ptr<Participant> host;
    std::vector<std::unique_ptr<Participant>> guests;
    std::string id;
};

} // namespace

/// A participant of the tests below, which start it in a process of its own; on its own it does nothing.
using CollaborationPeer = ModelFixture;

TEST_F(CollaborationPeer, Plays) {
    const std::string role = qEnvironmentVariable("VELMO_PEER").toStdString();
    if (role.empty())
        GTEST_SKIP() << "started by the session tests";
    // Goes into the settings below the participant's own home, and must be there before Connect
    // looks up the relay.
    QSettings().setValue("Services/Collaboration", "http://127.0.0.1:" + qEnvironmentVariable("VELMO_PEER_PORT"));
    // Created before connecting, so that a failure or the loading of the model during Connect is
    // already reported.
    Reporter reporter;
    Commands commands;
    const std::string session = qEnvironmentVariable("VELMO_PEER_SESSION").toStdString();
    const std::string user = qEnvironmentVariable("VELMO_PEER_USER").toStdString();
    Collaboration::SetLocalUser(user, user, "");
    const bool isHost = role == "host";
    if (!Collaboration::Connect(Collaboration::SessionLink::Build(
            "local", isHost ? Collaboration::SessionLink::kPlaceholderSessionId : session))) {
        // The reason was written while Connect ran, so a test must await "reason" before "failed".
        Say("failed");
        return;
    }
    if (isHost)
        Say("session " + Collaboration::GetSessionId());
    Say(WaitFor(Collaboration::IsSynchronized, kTimeout) ? "synced" : "not synced");
    // Ends when the test closes the input.
    for (std::string line; !(line = commands.Next()).empty();) {
        std::istringstream words(line);
        std::string command;
        words >> command;
        if (command == "edit") {
            int count = 0;
            unsigned seed = 0;
            words >> count >> seed;
            EditAtRandom(count, seed);
            Say("edited");
        } else if (command == "chat" || command == "done") {
            // Drops "chat " and keeps the rest as it stands, spaces included, which reading word
            // by word would lose.
            std::string text = command == "done" ? "done" : line.substr(5);
            kChatEmit.Broadcast({text, 0});
        } else if (command == "barrier") {
            long guests = 0;
            words >> guests;
            // The number must match exactly, which rules out a second barrier in the same session.
            if (!WaitFor([&] { return reporter.Count("done") == guests; }, kTimeout))
                Say("missing guests");
            kChatEmit.Broadcast({"final", 0});
        } else if (command == "settle") {
            // Having seen "final" is not enough: a patch that clashed makes the guest ask for the
            // whole model, and it is in step again only when that has come.
            Say(WaitFor([&] { return reporter.Count("final") == 1 && Collaboration::IsSynchronized(); }, kTimeout)
                    ? "settled"
                    : "unsettled");
        } else if (command == "digest") {
            Say("digest " + Digest());
        } else if (command == "connected") {
            Say(Collaboration::IsConnected() ? "connected yes" : "connected no");
        } else if (command == "box") {
            Gryph::ObjectID body = Gryph::INVALID_ID;
            EXPECT_TRUE(Gryph::APIAddBox(Model::GetHistoryID(), {0, 0, 0}, {1, 1, 1}, body));
        } else if (command == "select") {
            Gryph::ObjectIDs elements;
            EXPECT_TRUE(Gryph::APIGetAllElementsReadOnly(Model::GetHistoryID(), elements));
            Gryph::GroupInstancePaths paths;
            // The path to an element is the root history followed by the element, as the boxes lie
            // directly in the root.
            for (const Gryph::ObjectID element : elements)
                paths.push_back(Gryph::GroupInstancePath({Model::GetHistoryID(), element}));
            Selection::SetSelections(paths);
        } else if (command == "remote") {
            // Sums the paths of the other participants. An entry without paths adds nothing, so 0
            // does not tell an empty selection from none.
            std::size_t count = 0;
            for (const Collaboration::RemoteSelection& selection : Collaboration::GetRemoteSelections())
                count += selection.paths.size();
            Say("remote " + std::to_string(count));
        } else if (command == "follow") {
            // The first other participant of the list, as the Users panel offers it.
            for (const Collaboration::UserInfo& other : Collaboration::GetUserList())
                if (other.userId != Collaboration::GetSessionUserId()) {
                    Collaboration::FollowCamera(other.userId);
                    break;
                }
        } else if (command == "users") {
            // Each participant, and a star for the one that is this participant.
            std::string users = "users";
            for (const Collaboration::UserInfo& listed : Collaboration::GetUserList())
                users += listed.userId == Collaboration::GetSessionUserId() ? " *" : " -";
            Say(users);
        } else if (command == "look") {
            double x = 0;
            words >> x;
            // Starts from the current camera, so that only x changes and the test has one number
            // to recognise the view by.
            Camera camera = Cameras::GetCamera();
            camera.position.x = x;
            Cameras::SetCamera(camera);
        } else if (command == "position") {
            // Cut to a whole number so that 42.0 is written as "42"; the tests therefore look at
            // whole positions.
            Say("position " + std::to_string(int(Cameras::GetCamera().position.x)));
        } else if (command == "leave") {
            Say(Collaboration::Disconnect() ? "left" : "not-left");
        }
    }
}

TEST(CollaborationSession, ThreeParticipantsEditAndUndoAtOnceAndEndAlike) {
    Session session(2);
    unsigned seed = 7;
    // The participants are told before any answer is awaited, so that their edits overlap. Seeds
    // 7, 8 and 9 give each a different course.
    for (Participant* participant : session.All())
        participant->Tell("edit 80 " + std::to_string(seed++));
    for (Participant* participant : session.All())
        ASSERT_EQ(participant->Await("edited"), " ");
    session.Settle();
    const std::vector<std::string> digests = session.Digests();
    EXPECT_NE(digests[0], "");
    // From the space on, the digest is the number of records. Three empty models would agree as
    // well, so the comparison below proves something only when there are some.
    EXPECT_NE(digests[0].substr(digests[0].find(' ')), " 0") << "the random edits left something";
    EXPECT_EQ(digests[1], digests[0]);
    EXPECT_EQ(digests[2], digests[0]);
}

TEST(CollaborationSession, ChatIsEchoedToItsSenderAndReachesEveryone) {
    Session session(1);
    session.guests[0]->Tell("chat <b>hello</b>");
    // The sender too gets the line through the session, and the markup comes back as plain
    // characters, neither removed nor escaped.
    EXPECT_EQ(session.guests[0]->Await("chat"), "guest: <b>hello</b>");
    EXPECT_EQ(session.host->Await("chat"), "guest: <b>hello</b>");
}

/// Whether a participant that follows another's camera comes to the given position.
bool FollowsTo(Participant& follower, const std::string& position) {
    return WaitFor(
        [&] {
            // Asked anew on each turn, because the first requests may come before the list of
            // users or the other's camera has arrived.
            follower.Tell("follow");
            follower.Tell("position");
            return follower.Await("position") == position;
        },
        kTimeout);
}

TEST(CollaborationSession, OthersSeeWhatOneSelectsAndCanFollowItsCamera) {
    Session session(1);
    session.host->Tell("box");
    session.host->Tell("select");
    session.host->Tell("look 42");
    // Following takes the host's view at once: the host does not move again.
    EXPECT_TRUE(FollowsTo(*session.guests[0], "42"));
    // From here on the guest is asked only for its position, so the new view must reach it by
    // itself through the following that is already in place.
    session.host->Tell("look 17");
    EXPECT_TRUE(WaitFor(
        [&] {
            session.guests[0]->Tell("position");
            return session.guests[0]->Await("position") == "17";
        },
        kTimeout));
    // The selection went out before the camera, on the same connection.
    session.guests[0]->Tell("remote");
    EXPECT_NE(session.guests[0]->Await("remote"), "0");

    // A guest's selection goes with the guest.
    const auto hostSees = [&](const auto& expected) {
        // The host may be asked before the guest's message has reached it, so the question is
        // repeated until the answer fits.
        return WaitFor(
            [&] {
                session.host->Tell("remote");
                return expected(session.host->Await("remote"));
            },
            kTimeout);
    };
    session.guests[0]->Tell("select");
    // The model holds the one box that the host added, so selecting everything gives one path.
    EXPECT_TRUE(hostSees([](const std::string& count) { return count == "1"; }));
    session.guests[0]->Tell("leave");
    EXPECT_TRUE(hostSees([](const std::string& count) { return count == "0"; }));
}

TEST(CollaborationSession, ParticipantsOfOneUserIdAreToldApartAndCanFollowEachOther) {
    // Two who are signed out under one login name, or one account in two windows. Before, each took every
    // participant for itself, and none could follow another.
    Session session(2, "same");
    for (Participant* participant : session.All())
        EXPECT_TRUE(WaitFor(
            [&] {
                participant->Tell("users");
                const std::string users = participant->Await("users");
                // Three entries, one of them the participant itself. If the shared user id were
                // compared alone, there would be three stars.
                return std::ranges::count(users, '*') == 1 && std::ranges::count(users, '-') == 2;
            },
            kTimeout));
    session.host->Tell("look 23");
    EXPECT_TRUE(FollowsTo(*session.guests[1], "23"));
}

TEST(CollaborationSession, TheHostKeepsItsModelWhenAGuestOrTheRelayGoes) {
    Session session(2);
    session.host->Tell("edit 30 3");
    ASSERT_EQ(session.host->Await("edited"), " ");
    session.Settle();
    // Taken once the session is settled; an edit still under way would change the host's model
    // after this and spoil the comparison at the end.
    const std::string before = session.Digests()[0];

    session.guests[0]->Kill();
    session.host->Tell("connected");
    // Losing one guest must not end the session for the host.
    EXPECT_EQ(session.host->Await("connected"), "yes");
    session.relay.Kill();
    // 3 is NetworkError: a relay that is killed cannot say why, so host and guest alike see a
    // broken connection.
    EXPECT_EQ(session.host->Await("reason"), "3");
    EXPECT_EQ(session.guests[1]->Await("reason"), "3");
    session.host->Tell("digest");
    EXPECT_EQ(session.host->Await("digest"), before);
}

TEST(CollaborationSession, GuestsLearnWhyTheSessionEnded) {
    {
        Session session(1);
        session.host->Kill();
        // 4 is HostEnded. The host was killed and told nobody, so the relay itself has to notice
        // and pass on that reason.
        EXPECT_EQ(session.guests[0]->Await("reason"), "4");
    }
    {
        Session session(1);
        session.guests[0]->Tell("leave");
        // 2 is ByUser. It is broadcast while Disconnect() is still running and thus written before
        // "left", which sets the order of these two waits.
        EXPECT_EQ(session.guests[0]->Await("reason"), "2");
        EXPECT_EQ(session.guests[0]->Await("left"), " ");
    }
    RelayProcess relay;
    Participant stranger("guest", relay.port, "zzzzzzzz");
    // The id has the right form, but this relay has no session yet, so the answer is 6,
    // InvalidSession.
    EXPECT_EQ(stranger.Await("reason"), "6");
    EXPECT_EQ(stranger.Await("failed"), " ");
    relay.Kill();
    Participant lost("guest", relay.port, "zzzzzzzz");
    // Nothing listens on that port any more, so the same link now gives 7, NotEstablished, in
    // place of 6.
    EXPECT_EQ(lost.Await("reason"), "7");
}

TEST(CollaborationSession, BadMessagesOfAGuestLeaveTheHostsModelAlone) {
    Session session(0);
    session.host->Tell("edit 20 5");
    ASSERT_EQ(session.host->Await("edited"), " ");
    session.host->Tell("digest");
    const std::string before = session.host->Await("digest");

    QWebSocket intruder;
    std::vector<json> received;
    QObject::connect(&intruder, &QWebSocket::binaryMessageReceived, [&](const QByteArray& bytes) {
        if (const auto frame = Collaboration::Frame::Parse(bytes))
            received.push_back(frame->header);
    });
    intruder.open(QUrl(QString("ws://127.0.0.1:%1/session").arg(session.relay.port)));
    ASSERT_TRUE(WaitFor([&] { return intruder.state() == QAbstractSocket::ConnectedState; }, kTimeout));
    // Joins with a proper hello, so that the messages after it reach the host as those of an
    // accepted guest.
    intruder.sendBinaryMessage(Collaboration::Frame{
        {{"type", "join"}, {"protocol", 1}, {"session", session.id}, {"user", {{"id", "x"}}}},
        {}}.Serialize());
    const auto has = [&](const std::string& type) {
        return std::ranges::any_of(received, [&](const json& header) { return header.value("type", "") == type; });
    };
    // The model shows that the host has taken the guest in, so the edits below are judged on their
    // own merits.
    ASSERT_TRUE(WaitFor([&] { return has("model"); }, kTimeout));
    // An edit that is not a patch, one out of order, and a stale one.
    intruder.sendBinaryMessage(Collaboration::Frame{{{"type", "edit"}, {"edit", 2}}, "garbage"}.Serialize());
    // The host has already seen number 2, so number 1 is dropped without an answer. The refusal
    // awaited next is therefore the one for the garbage.
    intruder.sendBinaryMessage(Collaboration::Frame{{{"type", "edit"}, {"edit", 1}}, "GRYPHPAT"}.Serialize());
    ASSERT_TRUE(WaitFor([&] { return has("refused"); }, kTimeout));
    // Then bytes that are no frame at all, for which the relay drops the guest.
    intruder.sendBinaryMessage(QByteArray("\xff\xff\xff\xff{", 5));
    // The first four bytes announce a header of 4294967295 bytes, far over the limit, so the
    // message cannot be parsed as a frame.
    EXPECT_TRUE(WaitFor([&] { return intruder.state() == QAbstractSocket::UnconnectedState; }, kTimeout));
    EXPECT_TRUE(has("bye"));

    session.host->Tell("connected");
    EXPECT_EQ(session.host->Await("connected"), "yes");
    session.host->Tell("digest");
    EXPECT_EQ(session.host->Await("digest"), before);
}

TEST(CollaborationSession, TheRelayWritesItsMessagesAsDocumentedAndPassesHeadersOnAsSent) {
    RelayProcess relay;
    // Names are cut after 200 characters, not bytes.
    RawPeer host(
        relay.port,
        {{"type", "host"}, {"protocol", 1}, {"user", {{"id", "h"}, {"first", Repeated("😀", 201)}, {"last", "Ö"}}}});
    const std::string welcome = host.Next("welcome");
    const auto parsed = Collaboration::Frame::Parse(QByteArray::fromStdString(welcome));
    ASSERT_TRUE(parsed);
    // The relay makes up the id, so it is read from the message; the rest of the expected text is
    // fixed.
    const std::string session = parsed->header.value("session", "");
    // The first name has 201 characters of four bytes each and comes back with 200, or 800 bytes,
    // so a cut by bytes would show here.
    const std::string hostUser =
        R"({"color":[0.9,0.3,0.24],"first":")" + Repeated("😀", 200) + R"(","id":"h","last":"Ö","peer":0})";
    EXPECT_EQ(welcome, Wire(R"({"peer":0,"protocol":1,"session":")" + session + R"(","type":"welcome","user":)" +
                            hostUser + "}"));

    RawPeer guest(relay.port, {{"type", "join"}, {"protocol", 1}, {"session", session}, {"user", {{"id", "g"}}}});
    const std::string guestUser = R"({"color":[0.3,0.7,0.35],"first":"","id":"g","last":"","peer":1})";
    EXPECT_EQ(guest.Next("welcome"), Wire(R"({"peer":1,"protocol":1,"session":")" + session +
                                          R"(","type":"welcome","user":)" + guestUser + "}"));
    // Asking for "joined" first skips a list of users that may have come while the host was alone;
    // the list after it must hold both.
    EXPECT_EQ(host.Next("joined"), Wire(R"({"peer":1,"type":"joined","user":)" + guestUser + "}"));
    EXPECT_EQ(host.Next("users"), Wire(R"({"type":"users","users":[)" + hostUser + "," + guestUser + "]}"));

    // What the relay passes on keeps every value as the sender wrote it, numbers too.
    host.Send({{{"type", "state"}, {"to", 1}, {"scale", 2.0}, {"id", 12345678901234567890ull}}, "BODY"});
    // The relay takes out "to" and puts in the sender's number as "peer". 2.0 must not turn into
    // 2, nor the large integer into a rounded double.
    EXPECT_EQ(guest.Next("state"), Wire(R"({"id":12345678901234567890,"peer":0,"scale":2.0,"type":"state"})", "BODY"));
    guest.Send({{{"type", "chat"}, {"text", Repeated("é", 4001)}}, {}});
    // The text is cut from 4001 to 4000 characters of two bytes each, and the relay adds the
    // sender's number and user.
    EXPECT_EQ(host.Next("chat"),
              Wire(R"({"peer":1,"text":")" + Repeated("é", 4000) + R"(","type":"chat","user":)" + guestUser + "}"));
}

TEST(CollaborationSession, AGuestThatDoesNotReadHoldsBackTheHostUntilItIsSentAwayAndTheRelayStaysSmall) {
    constexpr qint64 kMegabyte = 1 << 20;
    RelayProcess relay({"--peer-buffer", "4", "--peer-grace", "1"}, true);
    RawPeer host(relay.port, {{"type", "host"}, {"protocol", 1}, {"user", {{"id", "h"}}}});
    const auto welcome = Collaboration::Frame::Parse(QByteArray::fromStdString(host.Next("welcome")));
    ASSERT_TRUE(welcome);
    const std::string session = welcome->header.value("session", "");
    RawPeer reader(relay.port, {{"type", "join"}, {"protocol", 1}, {"session", session}, {"user", {{"id", "r"}}}});
    // Waiting for the welcome makes sure that this guest becomes peer 1 and the stalled one peer
    // 2, the number expected in "left" at the end.
    ASSERT_FALSE(reader.Next("welcome").empty());
    // A guest that joins and never reads again.
    const RawClient stalled(
        relay.port,
        WebSocketMessage(
            Wire(json{{"type", "join"}, {"protocol", 1}, {"session", session}, {"user", {{"id", "s"}}}}.dump())));
    ASSERT_TRUE(stalled.isSent);
    // One message for each of the two guests. Both are in before the relay's memory is first
    // measured, so their joining does not count as growth.
    ASSERT_FALSE(host.Next("joined").empty());
    ASSERT_FALSE(host.Next("joined").empty());
    const qint64 before = relay.Resident();

    // The host sends as fast as its own connection takes: 1 MB patches, 300 of them.
    constexpr int kPatches = 300;
    const std::string body(kMegabyte, 'p');
    qint64 peak = 0;
    int sent = 0;
    const bool flooded = WaitFor(
        [&] {
            // A new patch is handed over only while less than 4 MB wait in the host's socket, so
            // the flood queues up in the relay or not at all, and not in this test.
            if (sent < kPatches && host.Unsent() < 4 * kMegabyte) {
                host.Send({{{"type", "patch"}, {"seq", ++sent}, {"author", 0}, {"edit", 0}}, body});
                // Memory is sampled after every eighth patch, while the flood is running, because
                // it could have been given back by the end.
                if (sent % 8 == 0)
                    peak = std::max(peak, relay.Resident());
            }
            // The reading guest must get the full 300 patches although the other one takes none:
            // the stalled guest may slow the session but not stop it.
            return sent == kPatches && reader.largeCount == kPatches;
        },
        kTimeout);
    EXPECT_TRUE(flooded) << sent << " sent, " << reader.largeCount << " received";
    // The stalled guest went with reason 1, and what the relay held for it stayed near its bound.
    EXPECT_EQ(host.Next("left"), Wire(R"({"peer":2,"type":"left"})"));
    // Holding the whole flood for the stalled guest would take about 300 MB, so growth below 48 MB
    // shows that the relay's buffer is bounded, with room for the allocator.
    EXPECT_LT(peak - before, 48 * kMegabyte) << "from " << before << " to " << peak;
}

TEST(CollaborationSession, TheRelaySendsAwayHellosAndNamesThatTheDocumentationRefuses) {
    RelayProcess relay;
    RawPeer host(relay.port, {{"type", "host"}, {"protocol", 1}, {"user", {{"id", "h"}}}});
    const auto welcome = Collaboration::Frame::Parse(QByteArray::fromStdString(host.Next("welcome")));
    ASSERT_TRUE(welcome);
    const std::string session = welcome->header.value("session", "");
    const auto join = [&](const json& user) {
        json hello = {{"type", "join"}, {"protocol", 1}, {"session", session}};
        // A null user leaves the key out altogether, which is the case of a join without one.
        if (!user.is_null())
            hello["user"] = user;
        return hello;
    };
    const struct {
        const char* what;
        std::string header;
    } cases[] = {
        {"a join without a user", join(nullptr).dump()},
        {"a host without a user", R"({"protocol":1,"type":"host"})"},
        {"a string as the user", join("me").dump()},
        {"a number as a name", join({{"id", "x"}, {"first", 7}}).dump()},
        {"an escaped escape in a name",
         R"({"protocol":1,"session":")" + session + R"(","type":"join","user":{"first":"\u001b[31mred"}})"},
        {"an escaped bell in a name",
         R"({"protocol":1,"session":")" + session + R"(","type":"join","user":{"last":"\u0007"}})"},
        {"an integer past 64 bits",
         R"({"protocol":1,"session":")" + session + R"(","type":"join","user":{},"n":123456789012345678901234567890})"},
    };
    for (const auto& [what, header] : cases) {
        RawPeer guest(relay.port, nullptr);
        // Sent as text because Frame would change the cases: a parsed header no longer shows how
        // an escape was written, and the long integer would become a double.
        guest.SendRaw(Wire(header));
        // Here the hello itself is refused, so "bye" with reason 1 is what the peer gets in place
        // of a welcome.
        EXPECT_EQ(guest.Next("bye"), Wire(R"({"reason":1,"type":"bye"})")) << what;
    }
    // None of them joined; a well-formed guest does, as the first guest of the session.
    RawPeer guest(relay.port, join({{"id", "g"}}));
    const auto joined = Collaboration::Frame::Parse(QByteArray::fromStdString(host.Next("joined")));
    ASSERT_TRUE(joined);
    EXPECT_EQ(joined->header["peer"], 1);
}

TEST(CollaborationSession, TheRelayClosesAClientThatSendsAFrameWithoutAMask) {
    RelayProcess relay;
    RawPeer host(relay.port, {{"type", "host"}, {"protocol", 1}, {"user", {{"id", "h"}}}});
    const auto welcome = Collaboration::Frame::Parse(QByteArray::fromStdString(host.Next("welcome")));
    ASSERT_TRUE(welcome);
    const std::string join =
        Wire(json{{"type", "join"}, {"protocol", 1}, {"session", welcome->header["session"]}, {"user", json::object()}}
                 .dump());
    const std::string chat = Wire(R"({"text":"unmasked","type":"chat"})");
    // A large frame comes in many reads, and the frames after it must still be found.
    const std::string large = Wire(R"({"type":"presence"})", std::string(300 * 1024, 'p'));

    // The frame travels in the same write as the request, so the relay must check the mask even of
    // bytes that it read together with the handshake.
    RawClient first(relay.port, WebSocketMessage(join, false));
    // 1002 is the WebSocket status for a protocol error.
    EXPECT_EQ(first.AwaitCloseCode(), 1002) << "an unmasked hello along with the handshake";

    RawClient second(relay.port);
    ASSERT_TRUE(second.AwaitUpgrade());
    ASSERT_TRUE(second.Send(WebSocketMessage(join) + WebSocketMessage(large)));
    // The body of 300 KiB is over RawPeer's limit, so it shows up in the count rather than among
    // the kept messages.
    ASSERT_TRUE(WaitFor([&] { return host.largeCount == 1; }, kTimeout)) << "the masked frames pass";
    // The second chat is masked properly but comes behind the bad frame in the same write; it must
    // not get through either.
    ASSERT_TRUE(second.Send(WebSocketMessage(chat, false) + WebSocketMessage(Wire(R"({"type":"chat"})"))));
    EXPECT_EQ(second.AwaitCloseCode(), 1002) << "an unmasked chat after them";
    EXPECT_EQ(host.Next("left"), Wire(R"({"peer":1,"type":"left"})"));
    // Neither chat was passed on: the next chat the host sees is its own.
    host.Send({{{"type", "chat"}, {"text", "mine"}}, {}});
    // Next() returns the oldest chat not yet taken, so one passed on from the guest would be found
    // before the host's own echo.
    EXPECT_NE(host.Next("chat").find("mine"), std::string::npos);
}

TEST(CollaborationSession, TheRelayAnswersVersionAndInvitationRequests) {
    RelayProcess relay;
    // Both services point to the one relay, since it answers the version request and serves the
    // invitation page as well.
    for (const char* service : {"Services/Collaboration", "Services/CollaborationWebApp"})
        QSettings().setValue(service, QString("http://127.0.0.1:%1").arg(relay.port));
    const std::string link = Collaboration::SessionLink::Build("local", "ab12cd34");
    EXPECT_EQ(Collaboration::IsClientCompatibleWithCollaborationServer(link), std::pair(true, true));

    QNetworkAccessManager network;
    QNetworkReply* page = network.get(QNetworkRequest(QUrl(QString::fromStdString(link))));
    ASSERT_TRUE(WaitFor([&] { return page->isFinished(); }, kTimeout));
    const QString html = QString::fromUtf8(page->readAll());
    EXPECT_TRUE(html.contains("Join existing session")) << html.toStdString();
    // The page shows the id from the link's query. No such session was started, so the page does
    // not depend on one.
    EXPECT_TRUE(html.contains("ab12cd34"));
    page->deleteLater();

    relay.Kill();
    // A relay that cannot be reached also counts as not compatible, so both values are false.
    EXPECT_EQ(Collaboration::IsClientCompatibleWithCollaborationServer(link), std::pair(false, false));
}
