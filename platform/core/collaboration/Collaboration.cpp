#include "core/collaboration/Collaboration.h"

#include "core/cameras/Cameras.h"
#include "core/collaboration/Frame.h"
#include "core/collaboration/SessionLink.h"
#include "core/document/Document.h"
#include "core/messages/MessageListener.h"
#include "core/notifications/UI.h"
#include "core/selection/Selection.h"
#include "gryph/storage/Patch.h"
#include "gryph/storage/Serialization.h"
#include "lingvel/I18N.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>
#include <QWebSocket>

#include <chrono>
#include <map>
#include <memory>
#include <set>

namespace Velmo {

VELMO_DEFINE_MESSAGE(kCollabConnectionChange);
VELMO_DEFINE_MESSAGE(kCollabSessionInit);
VELMO_DEFINE_MESSAGE(kCollaborationInitProgressUpdated);
VELMO_DEFINE_MESSAGE(kCollaborationLoadProgressUpdated);
VELMO_DEFINE_MESSAGE(kCollaborationUserListUpdated);
VELMO_DEFINE_MESSAGE(kChatEmit, [](const MessagePayloadStruct& payload) {
    return json(decltype(kChatEmit)::extract(payload).first);
});
VELMO_DEFINE_MESSAGE(kChatReceived, [](const MessagePayloadStruct& payload) {
    const auto& message = decltype(kChatReceived)::extract(payload);
    return json{{"userId", message.userId}, {"senderName", message.senderName}, {"text", message.text}};
});
VELMO_DEFINE_MESSAGE(kCollaborationSelectionsChanged);

namespace Collaboration {
namespace {

constexpr int kProtocolVersion = 1;
constexpr auto kConnectTimeout = std::chrono::seconds(15);
constexpr auto kDisconnectTimeout = std::chrono::seconds(5);
constexpr auto kVersionTimeout = std::chrono::seconds(10);
/// A joining guest gets the model in pieces of this size, to show its progress.
constexpr std::size_t kModelPieceSize = 1 << 20;
/// The largest model that a guest accepts.
constexpr std::size_t kMaximumModelSize = 512ull << 20;
constexpr quint64 kMaximumMessageSize = kMaximumModelSize + (1 << 20);
/// Each peer's ids are a range this wide, above everything the host's model held when the session started.
constexpr int kIdRangeBits = 36;
/// Cameras go out at most this often.
constexpr auto kCameraInterval = std::chrono::milliseconds(50);

std::array<double, 3> ColorOf(const json& user) {
    std::array<double, 3> color{};
    const json& values = user.value("color", json::array());
    for (std::size_t index = 0; index < 3 && index < values.size(); ++index)
        if (values[index].is_number())
            color[index] = values[index].get<double>();
    return color;
}

std::string Text(const json& object, const char* key) {
    const auto found = object.find(key);
    return found != object.end() && found->is_string() ? found->get<std::string>() : std::string();
}

std::uint64_t Number(const json& object, const char* key) {
    const auto found = object.find(key);
    return found != object.end() && found->is_number_unsigned() ? found->get<std::uint64_t>() : 0;
}

/// Waits, handling events, until the condition holds or the time is up.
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

/// The client end of one session.
class Client : public MessageListener {
public:
    Client() {
        On(kChatEmit, [this](const std::pair<std::string, int>& chat) { SendChat(chat.first); });
        On(kSelectionsChanged, [this] { SendSelection(); });
        On(kCameraChanged, [this] { ScheduleCamera(); });
        const std::string login = qEnvironmentVariable("USER", "user").toStdString();
        localUser = {login, login, ""};
        cameraTimer.setSingleShot(true);
        QObject::connect(&cameraTimer, &QTimer::timeout, [this] { SendCamera(); });
        QObject::connect(&incomingTimer, &QTimer::timeout, [this] { ProcessIncoming(); });
    }

    ~Client() override { Close(); }

    bool Connect(const std::string& link) {
        if (socket)
            return false;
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

    bool Disconnect() {
        if (!socket)
            return false;
        pendingReason = Reason::ByUser;
        socket->close();
        if (!WaitUntil([this] { return !socket; }, kDisconnectTimeout))
            OnDisconnected();
        return true;
    }

    bool IsConnected() const { return connected; }
    bool IsSessionOwner() const { return sessionOwner; }
    bool IsSynchronized() const { return connected && (isHost || (observer && !awaitingModel)); }
    const std::string& GetSessionId() const { return sessionId; }
    const UserInfo& GetLocalUser() const { return localUser; }
    std::string GetSessionUserId() const { return connected ? localUser.userId : std::string(); }
    const std::vector<UserInfo>& GetUsers() const { return users; }
    void SetLocalUser(UserInfo user) { localUser = std::move(user); }

    void Follow(const std::string& userId) { followed = userId; }
    const std::string& Followed() const { return followed; }
    void ClearSelections() {
        if (!selections.empty()) {
            selections.clear();
            kCollaborationSelectionsChanged.Broadcast();
        }
    }
    std::vector<RemoteSelection> GetSelections() const {
        std::vector<RemoteSelection> list;
        for (const auto& [peer, selection] : selections)
            list.push_back(selection);
        return list;
    }

private:
    void SendHello(const std::string& session) {
        json user = {{"id", localUser.userId}, {"first", localUser.firstName}, {"last", localUser.lastName}};
        json header = {{"type", isHost ? "host" : "join"}, {"protocol", kProtocolVersion}, {"user", user}};
        if (!isHost)
            header["session"] = session;
        Send({header, {}});
    }

    void Send(const Frame& frame) {
        if (socket)
            socket->sendBinaryMessage(frame.Serialize());
    }

    /// Ends the session at once, for the reason given.
    void Fail(Reason reason) {
        if (!socket)
            return;
        pendingReason = reason;
        socket->abort();
        if (socket)
            OnDisconnected();
    }

    void OnDisconnected() {
        if (!socket)
            return;
        const bool wasConnected = connected;
        socket.release()->deleteLater();
        const Reason reason = pendingReason.value_or(wasConnected ? Reason::NetworkError : Reason::NotEstablished);
        Reset();
        kCollabConnectionChange.Broadcast(static_cast<std::size_t>(reason));
        sessionOwner = false;
    }

    void Reset() {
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
        modelPieces.clear();
        sequence = 0;
        localEdits.clear();
        lastEdits.clear();
        if (isHost)
            Gryph::CurrentModel().SetIdRange(Gryph::CurrentModel().NextId());
    }

    void Close() {
        if (socket) {
            socket->disconnect();
            socket->abort();
            socket.reset();
        }
        observer.reset();
    }

    void OnMessage(const QByteArray& bytes) {
        std::optional<Frame> frame = Frame::Parse(bytes);
        if (!frame)
            return; // a message that is not a frame is dropped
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

    void OnWelcome(const json& header) {
        if (connected)
            return;
        sessionId = Text(header, "session");
        peer = Number(header, "peer");
        connected = true;
        if (isHost) {
            // Guests' ranges lie above every id that the model has given out.
            Gryph::Model& model = Gryph::CurrentModel();
            idBase = (model.NextId() >> kIdRangeBits) + 1;
            model.SetIdRange(model.NextId(), idBase << kIdRangeBits);
            Observe();
        } else {
            awaitingModel = true;
        }
        kCollabConnectionChange.Broadcast(static_cast<std::size_t>(Reason::Connected));
        if (isHost)
            kCollabSessionInit.Broadcast();
    }

    void OnUsers(const json& header) {
        users.clear();
        std::set<std::uint64_t> peers;
        for (const json& user : header.value("users", json::array())) {
            if (!user.is_object())
                continue;
            users.push_back({Text(user, "id"), Text(user, "first"), Text(user, "last"), ColorOf(user)});
            peers.insert(Number(user, "peer"));
            if (Number(user, "peer") == peer && connected)
                localUser.color = users.back().color;
        }
        kCollaborationUserListUpdated.Broadcast();
        // Who left takes their selection along; who came has seen nobody's yet.
        if (std::erase_if(selections, [&](const auto& entry) { return !peers.contains(entry.first); }) > 0)
            kCollaborationSelectionsChanged.Broadcast();
        if (std::exchange(knownPeers, peers) != peers && !Selection::GetSelections().empty())
            SendSelection();
    }

    void OnChat(const json& header) {
        const json user = header.value("user", json::object());
        std::array<double, 3> color = ColorOf(user);
        for (double& component : color)
            component *= 255;
        std::string name = Text(user, "first");
        if (const std::string last = Text(user, "last"); !last.empty())
            name += " " + last;
        kChatReceived.Broadcast({Text(user, "id"), name, Text(header, "text"), color});
    }

    void OnPresence(const json& header) {
        const std::uint64_t from = Number(header, "peer");
        std::string userId;
        std::array<double, 3> color{};
        if (const auto sender = header.find("sender"); sender != header.end() && sender->is_object()) {
            userId = Text(*sender, "id");
            color = ColorOf(*sender);
        }
        if (const auto paths = header.find("selection"); paths != header.end() && paths->is_array()) {
            RemoteSelection& selection = selections[from];
            selection = {userId, color, {}};
            for (const json& path : *paths) {
                try {
                    selection.paths.push_back(path.get<Gryph::GroupInstancePath>());
                } catch (const std::exception&) {
                    // a path that is not one is left out
                }
            }
            kCollaborationSelectionsChanged.Broadcast();
        }
        if (const auto camera = header.find("camera");
            camera != header.end() && !followed.empty() && userId == followed) {
            try {
                Camera view = camera->get<Camera>();
                followingUpdate = true;
                Cameras::SetCamera(view);
                followingUpdate = false;
            } catch (const std::exception&) {
                followingUpdate = false; // a bad camera is ignored
            }
        }
    }

    json Sender() const {
        return {{"id", localUser.userId}, {"color", {localUser.color[0], localUser.color[1], localUser.color[2]}}};
    }

    void SendChat(const std::string& text) {
        if (connected)
            Send({{{"type", "chat"}, {"text", text}}, {}});
    }

    void SendSelection() {
        if (!connected)
            return;
        Send({{{"type", "presence"}, {"sender", Sender()}, {"selection", Selection::GetSelections()}}, {}});
    }

    void ScheduleCamera() {
        if (connected && !followingUpdate && !cameraTimer.isActive())
            cameraTimer.start(kCameraInterval);
    }

    void SendCamera() {
        if (connected)
            Send({{{"type", "presence"}, {"sender", Sender()}, {"camera", Cameras::GetCamera()}}, {}});
    }

    // The model. Remote edits wait while a local one is open, and are then handled in the order they came.

    void Queue(Frame frame) {
        incoming.push_back(std::move(frame));
        ProcessIncoming();
    }

    void ProcessIncoming() {
        while (!incoming.empty() && connected) {
            if (Gryph::CurrentModel().InTransaction()) {
                incomingTimer.start(10);
                return;
            }
            const Frame frame = std::move(incoming.front());
            incoming.erase(incoming.begin());
            const std::string type = Text(frame.header, "type");
            if (type == "model")
                OnModelPiece(frame);
            else if (type == "patch")
                OnPatch(frame);
            else if (type == "edit" && isHost)
                OnEdit(frame);
        }
        incomingTimer.stop();
    }

    void Observe() {
        observer = std::make_unique<Gryph::ModelObserver>(
            [this](const std::vector<Gryph::ModelChangeData>& changes) { OnModelChange(changes); });
    }

    static bool IsLasting(const std::vector<Gryph::ModelChangeData>& changes) {
        return std::ranges::any_of(changes, [](const Gryph::ModelChangeData& change) {
            return change.HasDeltas() || change.kind == Gryph::ChangeKind::HistoryCreated;
        });
    }

    void OnModelChange(const std::vector<Gryph::ModelChangeData>& changes) {
        if (applyingRemote || !connected || !IsLasting(changes))
            return;
        const std::string patch = Gryph::WritePatch(Gryph::CurrentModel(), changes);
        if (isHost) {
            ++sequence;
            Send({{{"type", "patch"}, {"seq", sequence}, {"author", author.first}, {"edit", author.second}}, patch});
        } else if (!awaitingModel) {
            localEdits.insert(++nextEdit);
            Send({{{"type", "edit"}, {"edit", nextEdit}}, patch});
        }
    }

    /// The host applies a guest's edit, and its observer passes it on to everyone in order.
    void OnEdit(const Frame& frame) {
        const std::uint64_t from = Number(frame.header, "peer");
        const std::uint64_t edit = Number(frame.header, "edit");
        if (from == 0 || edit <= lastEdits[from])
            return; // out of order: dropped
        lastEdits[from] = edit;
        author = {from, edit};
        const Gryph::Result result = Gryph::ApplyPatch(frame.body);
        author = {0, 0};
        if (!result)
            Send({{{"type", "refused"}, {"to", from}, {"edit", edit}}, {}});
    }

    /// A guest applies the host's ordered edits, except its own, which it already has.
    void OnPatch(const Frame& frame) {
        if (awaitingModel)
            return;
        const std::uint64_t seq = Number(frame.header, "seq");
        if (seq <= sequence)
            return;
        if (seq != sequence + 1)
            return RequestModel();
        sequence = seq;
        if (Number(frame.header, "author") == peer && localEdits.erase(Number(frame.header, "edit")))
            return;
        applyingRemote = true;
        const Gryph::Result result = Gryph::ApplyPatch(frame.body);
        applyingRemote = false;
        if (!result)
            RequestModel(); // it clashed with an edit of ours that the host has not yet seen
    }

    void OnRefused(std::uint64_t edit) {
        if (!localEdits.erase(edit))
            return;
        UI::ShowNotification(Tr("Your last edit no longer applied to the shared model, so it was undone."),
                             NotificationType::Warning);
        RequestModel();
    }

    /// Drops what this guest has and asks the host for the whole model.
    void RequestModel() {
        awaitingModel = true;
        localEdits.clear();
        modelPieces.clear();
        Send({{{"type", "resync"}}, {}});
    }

    void SendModel(std::uint64_t guest) {
        if (guest == 0)
            return;
        const std::string model = Gryph::WriteModel(Gryph::CurrentModel(), false);
        const std::size_t total = model.size();
        for (std::size_t offset = 0; offset == 0 || offset < total; offset += kModelPieceSize)
            Send({{{"type", "model"},
                   {"to", guest},
                   {"seq", sequence},
                   {"idBase", idBase},
                   {"offset", offset},
                   {"total", total}},
                  model.substr(offset, kModelPieceSize)});
    }

    static void ReportProgress(double progress) {
        kCollaborationInitProgressUpdated.Broadcast(progress);
        kCollaborationLoadProgressUpdated.Broadcast(progress);
    }

    void OnModelPiece(const Frame& frame) {
        if (!awaitingModel)
            return;
        const std::uint64_t offset = Number(frame.header, "offset");
        const std::uint64_t total = Number(frame.header, "total");
        if (offset != modelPieces.size() || total > kMaximumModelSize || offset + frame.body.size() > total) {
            modelPieces.clear();
            return RequestModel();
        }
        modelPieces += frame.body;
        if (modelPieces.size() < total) {
            ReportProgress(double(modelPieces.size()) / double(total));
            return;
        }
        Document::Content content;
        const std::string bytes = std::move(modelPieces);
        modelPieces.clear();
        if (!Gryph::ReadModel(bytes, content.model))
            return Fail(Reason::ByServer);
        const bool first = !observer;
        observer.reset();
        applyingRemote = true;
        Document::Replace(std::move(content));
        applyingRemote = false;
        idBase = Number(frame.header, "idBase");
        Gryph::CurrentModel().SetIdRange((idBase + peer) << kIdRangeBits, (idBase + peer + 1) << kIdRangeBits);
        sequence = Number(frame.header, "seq");
        awaitingModel = false;
        localEdits.clear();
        Observe();
        ReportProgress(1.0);
        if (first)
            kCollabSessionInit.Broadcast();
    }

    std::unique_ptr<QWebSocket> socket;
    std::unique_ptr<Gryph::ModelObserver> observer;
    UserInfo localUser;
    bool isHost = false;
    bool sessionOwner = false;
    bool connected = false;
    std::optional<Reason> pendingReason;
    std::string sessionId;
    std::uint64_t peer = 0;
    std::vector<UserInfo> users;
    std::map<std::uint64_t, RemoteSelection> selections;
    std::set<std::uint64_t> knownPeers;
    std::string followed;
    bool followingUpdate = false;
    QTimer cameraTimer;

    // Both ends: the last edit of the host that is in place.
    std::uint64_t sequence = 0;
    std::uint64_t idBase = 1;
    bool applyingRemote = false;
    std::vector<Frame> incoming;
    QTimer incomingTimer;

    // The host: the last edit of each guest, and the edit being applied.
    std::map<std::uint64_t, std::uint64_t> lastEdits;
    std::pair<std::uint64_t, std::uint64_t> author{0, 0};

    // A guest: its edits that the host has not yet ordered, and the model while it arrives.
    std::set<std::uint64_t> localEdits;
    std::uint64_t nextEdit = 0;
    bool awaitingModel = false;
    std::string modelPieces;
};

std::unique_ptr<Client>& GetClient() {
    static std::unique_ptr<Client> client;
    return client;
}

Client& Get() {
    if (!GetClient())
        GetClient() = std::make_unique<Client>();
    return *GetClient();
}

} // namespace

std::pair<bool, bool> IsClientCompatibleWithCollaborationServer(const std::string& link) {
    QNetworkAccessManager network;
    const std::string address = SessionLink::GetRelayHttpAddress(SessionLink::GetServerType(link)) + "/version";
    QNetworkReply* reply = network.get(QNetworkRequest(QUrl(QString::fromStdString(address))));
    WaitUntil([reply] { return reply->isFinished(); }, kVersionTimeout);
    const bool finished = reply->isFinished() && reply->error() == QNetworkReply::NoError;
    const json answer = finished ? json::parse(reply->readAll().toStdString(), nullptr, false) : json();
    reply->abort();
    reply->deleteLater();
    if (!answer.is_object() || !answer.contains("minimumProtocol"))
        return {false, false};
    const json& minimum = answer["minimumProtocol"];
    return {true, minimum.is_number_integer() && minimum.get<int>() <= kProtocolVersion};
}

bool Connect(const std::string& link) {
    return Get().Connect(link);
}

bool Disconnect() {
    return Get().Disconnect();
}

bool IsConnected() {
    return GetClient() && GetClient()->IsConnected();
}

bool IsSessionOwner() {
    return GetClient() && GetClient()->IsSessionOwner();
}

std::string GetSessionId() {
    return GetClient() ? GetClient()->GetSessionId() : std::string();
}

std::string GetSessionUserId() {
    return GetClient() ? GetClient()->GetSessionUserId() : std::string();
}

std::vector<UserInfo> GetUserList() {
    return GetClient() ? GetClient()->GetUsers() : std::vector<UserInfo>();
}

void SetLocalUser(const std::string& userId, const std::string& firstName, const std::string& lastName) {
    Get().SetLocalUser({userId, firstName, lastName, {}});
}

void FollowCamera(const std::string& userId) {
    Get().Follow(userId);
}

void UnFollowCamera() {
    Get().Follow({});
}

bool IsFollowingAnyCamera() {
    return GetClient() && !GetClient()->Followed().empty();
}

std::vector<RemoteSelection> GetRemoteSelections() {
    return GetClient() ? GetClient()->GetSelections() : std::vector<RemoteSelection>();
}

void ClearAllRemoteUserSelections() {
    if (GetClient())
        GetClient()->ClearSelections();
}

bool IsSynchronized() {
    return GetClient() && GetClient()->IsSynchronized();
}

Area GetArea() {
    Area area;
    area.name = "collaboration";
    area.initialize = [] { Get(); };
    area.terminate = [] { GetClient().reset(); };
    return area;
}

} // namespace Collaboration
} // namespace Velmo
