#pragma once

#include "core/cameras/Cameras.h"
#include "core/collaboration/Collaboration.h"
#include "core/collaboration/Frame.h"
#include "core/messages/MessageListener.h"
#include "gryph/Json.h"
#include "gryph/ModelChangeData.h"
#include "gryph/model/Model.h"

#include <QTimer>
#include <QWebSocket>

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace Velmo::Collaboration {

constexpr int kProtocolVersion = 1;
/// The largest model that a guest accepts.
constexpr std::size_t kMaximumModelSize = 512ull << 20;
/// Each peer's ids are a range this wide, above everything the host's model held when the session started.
constexpr int kIdRangeBits = 36;

/// Waits, handling events, until the condition holds or the time is up.
bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout);

/// The client end of one session. Its connection is in Client.cpp, who is there and what they select and see in
/// Presence.cpp, and the shared model in ModelSync.cpp.
class Client : public MessageListener {
public:
    Client();
    ~Client() override { Close(); }

    bool Connect(const std::string& link);
    bool Disconnect();

    bool IsConnected() const { return connected; }
    bool IsSessionOwner() const { return sessionOwner; }
    bool IsSynchronized() const { return connected && (isHost || (observer && !awaitingModel)); }
    const std::string& GetSessionId() const { return sessionId; }
    const UserInfo& GetLocalUser() const { return localUser; }
    std::string GetSessionUserId() const { return connected ? SessionUserId(localUser.userId, peer) : std::string(); }
    const std::vector<UserInfo>& GetUsers() const { return users; }
    void SetLocalUser(UserInfo user) { localUser = std::move(user); }

    /// Takes the user's camera at once when one has come, and each one that comes after.
    void Follow(const std::string& userId);
    const std::string& Followed() const { return followed; }
    void ClearSelections();
    std::vector<RemoteSelection> GetSelections() const;

private:
    static std::string Text(const json& object, const char* key);
    static std::uint64_t Number(const json& object, const char* key);
    /// Who a participant is in this session. Users may share an id, as two who are signed out with one login name
    /// or one account in two windows do, so the relay's peer number tells them apart.
    static std::string SessionUserId(const std::string& userId, std::uint64_t peer);

    // The connection.
    void SendHello(const std::string& session);
    void Send(const Frame& frame);
    /// Ends the session at once, for the reason given.
    void Fail(Reason reason);
    void OnDisconnected();
    void Reset();
    void Close();
    void OnMessage(const QByteArray& bytes);
    void OnWelcome(const json& header);

    // Presence: the users, their chat, selections and cameras.
    static std::array<double, 3> ColorOf(const json& user);
    void OnUsers(const json& header);
    void OnChat(const json& header);
    void OnPresence(const json& header);
    json Sender() const;
    void SendChat(const std::string& text);
    void SendSelection();
    void ScheduleCamera();
    void SendCamera();

    // The model. Remote edits wait while a local one is open, and are then handled in the order they came.
    void Queue(Frame frame);
    void ProcessIncoming();
    void Observe();
    static bool IsLasting(const std::vector<Gryph::ModelChangeData>& changes);
    void OnModelChange(const std::vector<Gryph::ModelChangeData>& changes);
    /// The host applies a guest's edit, and its observer passes it on to everyone in order.
    void OnEdit(const Frame& frame);
    /// A guest applies the host's ordered edits, except its own, which it already has.
    void OnPatch(const Frame& frame);
    void OnRefused(std::uint64_t edit);
    /// Drops what this guest has and asks the host for the whole model.
    void RequestModel();
    void SendModel(std::uint64_t guest);
    static void ReportProgress(double progress);
    void OnModelPiece(const Frame& frame);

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
    /// The last camera of each user, so that following one moves at once.
    std::map<std::string, Camera> cameras;
    bool followingUpdate = false;
    void TakeCamera(const Camera& camera);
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

} // namespace Velmo::Collaboration
