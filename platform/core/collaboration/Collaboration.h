#pragma once

#include "core/app/Area.h"
#include "core/messages/Message.h"
#include "gryph/GroupInstancePath.h"

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

/// Real-time collaboration: one host and its guests edit one model through the relay. The host orders all edits;
/// each peer sends what its edits (undo and redo included) did to the kernel's tables, and the host refuses one that
/// no longer applies. Guests draw new ids from ranges that the host gives out. The protocol is in
/// docs/collaboration.md.
namespace Velmo::Collaboration {

/// Why a session ended: the payload of kCollabConnectionChange, where 0 means connected.
enum class Reason : std::size_t {
    Connected = 0,
    ByServer = 1,       ///< the relay sent us away
    ByUser = 2,         ///< Disconnect() was called
    NetworkError = 3,   ///< the connection broke
    HostEnded = 4,      ///< the host left
    RemovedByHost = 5,  ///< the host removed this guest
    InvalidSession = 6, ///< no such session
    NotEstablished = 7, ///< the relay could not be reached
};

/// Colours are red, green and blue from 0 to 1.
struct UserInfo {
    std::string userId;
    std::string firstName;
    std::string lastName;
    std::array<double, 3> color{};
};

/// Colours are red, green and blue from 0 to 255. A message of the system has no sender name.
struct ChatMessage {
    std::string userId;
    std::string senderName;
    std::string text;
    std::array<double, 3> color{};
};

/// What another participant has selected. Ids are alike in all copies of the model, but a path may no longer lead
/// anywhere here.
struct RemoteSelection {
    std::string userId;
    std::array<double, 3> color{};
    Gryph::GroupInstancePaths paths;
};

/// {server reachable, this client compatible}. Asks the relay that the link's server type stands for.
std::pair<bool, bool> IsClientCompatibleWithCollaborationServer(const std::string& link);

/// Hosts a new session when the link names none (or the placeholder), else joins the one it names. Waits for the
/// relay's answer; true when connected. A guest then receives the model, with kCollaborationInitProgressUpdated.
bool Connect(const std::string& link);
/// Leaves the session; true when there was one and it has ended.
bool Disconnect();

bool IsConnected();
/// True for a host from the start attempt until after the message of its disconnection.
bool IsSessionOwner();
/// Empty until the relay has given one.
std::string GetSessionId();
std::string GetSessionUserId();
std::vector<UserInfo> GetUserList();
/// Who this user is to the others; until it is set, the login name.
void SetLocalUser(const std::string& userId, const std::string& firstName, const std::string& lastName);

/// The local view then tracks that participant's camera.
void FollowCamera(const std::string& userId);
void UnFollowCamera();
bool IsFollowingAnyCamera();
/// One for each other participant who has told a selection; a participant's goes when they leave.
std::vector<RemoteSelection> GetRemoteSelections();
/// Forgets them all, until the others select again.
void ClearAllRemoteUserSelections();

/// Whether a guest holds the whole model and takes part in the edits.
bool IsSynchronized();

Area GetArea();

} // namespace Velmo::Collaboration

namespace Velmo {

extern const Message<std::size_t> kCollabConnectionChange;
/// The session id is known (host) or the model has arrived (guest).
extern const Message<> kCollabSessionInit;
/// How much of the model a joining guest has, from 0 to 1, for the start dialog of the session and for the window.
extern const Message<double> kCollaborationInitProgressUpdated;
extern const Message<double> kCollaborationLoadProgressUpdated;
extern const Message<> kCollaborationUserListUpdated;
/// The chat panel's text, and 0.
extern const Message<std::pair<std::string, int>> kChatEmit;
extern const Message<Collaboration::ChatMessage> kChatReceived;
/// Other participants' selections changed.
extern const Message<> kCollaborationSelectionsChanged;

} // namespace Velmo
