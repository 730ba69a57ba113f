/*
 * Offers the collaboration session to the rest of the program as free functions over one shared
 * client, and defines the messages that go with it. Connecting, disconnecting, naming the local
 * user and following a camera create the client if there is none. Queries do not: without a client
 * they answer false or empty. The area creates the client up front and destroys it at the end.
 */
#include "core/collaboration/Collaboration.h"

#include "core/collaboration/Client.h"
#include "core/collaboration/SessionLink.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>

#include <chrono>
#include <memory>

namespace Velmo {

VELMO_DEFINE_MESSAGE(kCollabConnectionChange);
VELMO_DEFINE_MESSAGE(kCollabSessionInit);
VELMO_DEFINE_MESSAGE(kCollaborationInitProgressUpdated);
VELMO_DEFINE_MESSAGE(kCollaborationLoadProgressUpdated);
VELMO_DEFINE_MESSAGE(kCollaborationUserListUpdated);
// Only the text of the pair goes into the JSON; the number is left out.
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

constexpr auto kVersionTimeout = std::chrono::seconds(10);

// Returns the pointer itself by reference, so that Get can fill it and the area's terminate can
// empty it.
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

// The first value tells whether the relay gave a usable answer, the second whether this client is
// new enough. With protocol 1, a minimum of 1 gives {true, true}, a minimum of 2 gives {true,
// false}, and a timeout gives {false, false}.
std::pair<bool, bool> IsClientCompatibleWithCollaborationServer(const std::string& link) {
    QNetworkAccessManager network;
    const std::string address = SessionLink::GetRelayHttpAddress(SessionLink::GetServerType(link)) + "/version";
    QNetworkReply* reply = network.get(QNetworkRequest(QUrl(QString::fromStdString(address))));
    WaitUntil([reply] { return reply->isFinished(); }, kVersionTimeout);
    const bool finished = reply->isFinished() && reply->error() == QNetworkReply::NoError;
    // Parsing with exceptions off turns bad JSON into a value that is not an object, so it fails
    // the same check below as no answer.
    const json answer = finished ? json::parse(reply->readAll().toStdString(), nullptr, false) : json();
    // Stops a request that ran out of time.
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

// The hello carries these names, so they have to be set before Connect for the others to see them.
void SetLocalUser(const std::string& userId, const std::string& firstName, const std::string& lastName) {
    Get().SetLocalUser({userId, firstName, lastName, {}});
}

void FollowCamera(const std::string& userId) {
    Get().Follow(userId);
}

// An empty id stands for nobody, which is also what IsFollowingAnyCamera tests.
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
    // Destroying the client closes an open session without a broadcast. Queries then answer as if
    // there were none, but a call through Get would create a new client.
    area.terminate = [] { GetClient().reset(); };
    return area;
}

} // namespace Collaboration
} // namespace Velmo
