// Who is in the session, and what they say, select and look at.

#include "core/collaboration/Client.h"

#include "core/cameras/Cameras.h"
#include "core/selection/Selection.h"

#include <algorithm>

namespace Velmo::Collaboration {
namespace {

/// Cameras go out at most this often.
constexpr auto kCameraInterval = std::chrono::milliseconds(50);

} // namespace

// A missing or non-numeric component stays 0, and values after the third are ignored.
std::array<double, 3> Client::ColorOf(const json& user) {
    std::array<double, 3> color{};
    const json& values = user.value("color", json::array());
    for (std::size_t index = 0; index < 3 && index < values.size(); ++index)
        if (values[index].is_number())
            color[index] = values[index].get<double>();
    return color;
}

void Client::ClearSelections() {
    if (!selections.empty()) {
        selections.clear();
        kCollaborationSelectionsChanged.Broadcast();
    }
}

std::vector<RemoteSelection> Client::GetSelections() const {
    std::vector<RemoteSelection> list;
    for (const auto& [peer, selection] : selections)
        list.push_back(selection);
    return list;
}

void Client::OnUsers(const json& header) {
    users.clear();
    std::set<std::uint64_t> peers;
    for (const json& user : header.value("users", json::array())) {
        if (!user.is_object())
            continue;
        users.push_back({SessionUserId(Text(user, "id"), Number(user, "peer")), Text(user, "first"), Text(user, "last"),
                         ColorOf(user)});
        peers.insert(Number(user, "peer"));
        // The user's own entry in the list is where the local colour comes from; Sender() then
        // puts it into outgoing presence messages.
        if (Number(user, "peer") == peer && connected)
            localUser.color = users.back().color;
    }
    kCollaborationUserListUpdated.Broadcast();
    // Who left takes their selection along; who came has seen nobody's yet.
    if (std::erase_if(selections, [&](const auto& entry) { return !peers.contains(entry.first); }) > 0)
        kCollaborationSelectionsChanged.Broadcast();
    const std::set<std::uint64_t> before = std::exchange(knownPeers, peers);
    // The sets also differ when somebody has only left, so the selection is sent then as well; the
    // camera below goes out only for a newcomer.
    if (before != peers && !Selection::GetSelections().empty())
        SendSelection();
    // So that who came can follow this user's view before it moves.
    if (std::ranges::any_of(peers, [&](std::uint64_t other) { return other != peer && !before.contains(other); }))
        SendCamera();
}

void Client::OnChat(const json& header) {
    const json user = header.value("user", json::object());
    std::array<double, 3> color = ColorOf(user);
    // Participants' colours run from 0 to 1 but chat colours to 255: 0.9 becomes 229.5.
    for (double& component : color)
        component *= 255;
    std::string name = Text(user, "first");
    if (const std::string last = Text(user, "last"); !last.empty())
        name += " " + last;
    kChatReceived.Broadcast(
        {SessionUserId(Text(user, "id"), Number(header, "peer")), name, Text(header, "text"), color});
}

// One message may carry a selection, a camera or both. Selections are kept by peer number, which
// lets OnUsers drop those of peers who left; cameras are kept by user id, because Follow looks
// them up by it, so a camera without a sender is ignored.
void Client::OnPresence(const json& header) {
    const std::uint64_t from = Number(header, "peer");
    std::string userId;
    std::array<double, 3> color{};
    if (const auto sender = header.find("sender"); sender != header.end() && sender->is_object()) {
        userId = SessionUserId(Text(*sender, "id"), from);
        color = ColorOf(*sender);
    }
    if (const auto paths = header.find("selection"); paths != header.end() && paths->is_array()) {
        RemoteSelection& selection = selections[from];
        // The new selection replaces the old one whole. An empty list thus leaves an entry without
        // paths rather than removing it.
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
    if (const auto camera = header.find("camera"); camera != header.end() && !userId.empty()) {
        try {
            const Camera view = camera->get<Camera>();
            // Kept even when nobody follows this participant, so that Follow can take the view at
            // once instead of waiting for the next move.
            cameras[userId] = view;
            if (userId == followed)
                TakeCamera(view);
        } catch (const std::exception&) {
            // a bad camera is ignored
        }
    }
}

void Client::Follow(const std::string& userId) {
    followed = userId;
    if (const auto camera = cameras.find(userId); camera != cameras.end())
        TakeCamera(camera->second);
}

void Client::TakeCamera(const Camera& camera) {
    // ScheduleCamera does nothing while this is set, so a view taken from another participant is
    // not sent on as this user's own. Without it, two who follow each other could pass views back
    // and forth.
    followingUpdate = true;
    Cameras::SetCamera(camera);
    followingUpdate = false;
}

json Client::Sender() const {
    return {{"id", localUser.userId}, {"color", {localUser.color[0], localUser.color[1], localUser.color[2]}}};
}

void Client::SendChat(const std::string& text) {
    if (connected)
        Send({{{"type", "chat"}, {"text", text}}, {}});
}

void Client::SendSelection() {
    if (!connected)
        return;
    Send({{{"type", "presence"}, {"sender", Sender()}, {"selection", Selection::GetSelections()}}, {}});
}

void Client::ScheduleCamera() {
    // A move while the timer runs does not restart it, so steady movement cannot put off the
    // sending. SendCamera reads the camera when it runs and so sends the latest view, not the one
    // that started the timer.
    if (connected && !followingUpdate && !cameraTimer.isActive())
        cameraTimer.start(kCameraInterval);
}

void Client::SendCamera() {
    if (connected)
        Send({{{"type", "presence"}, {"sender", Sender()}, {"camera", Cameras::GetCamera()}}, {}});
}

} // namespace Velmo::Collaboration
