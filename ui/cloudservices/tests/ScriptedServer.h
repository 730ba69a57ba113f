/*
 * Gives tests a loopback server that answers from a script and keeps what it received, a helper
 * for JSON replies and a recorder of notifications. For each request the server cuts out the
 * request line, records it with the full text under a lock, then runs the script and returns its
 * reply. Tests read the records through accessors that take the same lock and return copies or
 * counts, so they may call them while requests still come in.
 */
#pragma once

#include "core/notifications/UI.h"
#include "gryph/Json.h"
#include "testing/LoopbackServer.h"

#include <algorithm>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

/// A server that answers each request from a script and records what it got. Scripts see the request line
/// ("PUT /path?query") and how many requests with that path came before.
class ScriptedServer {
public:
    using Reply = LoopbackServer::Reply;
    using Script = std::function<std::optional<Reply>(const std::string& line, int count)>;

    explicit ScriptedServer(Script script) : script(std::move(script)) {}

    const std::string& GetUrl() const { return server.GetUrl(); }

    std::vector<std::string> Lines() const {
        const std::lock_guard lock(mutex);
        return lines;
    }

    std::vector<std::string> Requests() const {
        const std::lock_guard lock(mutex);
        return requests;
    }

    /// How many requests began with `prefix`.
    int Count(const std::string& prefix) const {
        const std::lock_guard lock(mutex);
        // Any longer path with this start counts too: "POST /a" also matches "POST /ab".
        return static_cast<int>(std::count_if(lines.begin(), lines.end(),
                                              [&](const std::string& line) { return line.starts_with(prefix); }));
    }

    /// The bodies of the requests that began with `prefix`, parsed as JSON.
    std::vector<json> JsonBodies(const std::string& prefix) const {
        std::vector<json> bodies;
        const std::lock_guard lock(mutex);
        for (size_t i = 0; i < lines.size(); ++i) {
            // Both vectors grow together under the lock, so an index means the same request in
            // each. A body that is not JSON gives a discarded value and no exception, which keeps
            // one entry for each match.
            if (lines[i].starts_with(prefix))
                bodies.push_back(json::parse(Body(requests[i]), nullptr, false));
        }
        return bodies;
    }

    // The request must contain the blank line that ends its headers; the 4 skips its two line
    // breaks.
    static std::string Body(const std::string& request) { return request.substr(request.find("\r\n\r\n") + 4); }

    /// The value of a request's header; empty when it has none.
    static std::string Header(const std::string& request, const std::string& name) {
        // The search runs on a lower-case copy and the value is cut from the original, so names
        // match in any case and values keep theirs. Both have the same length, so positions carry
        // over.
        std::string lower = request;
        std::transform(lower.begin(), lower.end(), lower.begin(), ::tolower);
        // The line break in front keeps a name from matching the end of another: "Type" does not
        // find "Content-Type".
        std::string key = "\r\n" + name + ":";
        std::transform(key.begin(), key.end(), key.begin(), ::tolower);
        const size_t start = lower.find(key);
        // A match past the blank line belongs to the body and is no header.
        if (start == std::string::npos || start > request.find("\r\n\r\n"))
            return {};
        const size_t value = request.find_first_not_of(' ', start + key.size());
        return request.substr(value, request.find("\r\n", value) - value);
    }

private:
    Script script;
    mutable std::mutex mutex;
    std::vector<std::string> lines;
    std::vector<std::string> requests;
    std::map<std::string, int> counts;
    // Declared last, so that it starts after the script, the lock and the records that its handler
    // uses, and stops before they go.
    LoopbackServer server{[this](const std::string& request) {
        const std::string line = request.substr(0, request.find(" HTTP/"));
        int count;
        {
            const std::lock_guard lock(mutex);
            lines.push_back(line);
            requests.push_back(request);
            // The query is left out of the key: "GET /a?x=1" and then "GET /a?x=2" get the counts
            // 0 and 1.
            count = counts[line.substr(0, line.find('?'))]++;
        }
        // Runs outside the lock, so a script may block or read the records without holding up the
        // accessors.
        return this->script(line, count);
    }};
};

inline std::optional<LoopbackServer::Reply> JsonReply(const std::string& body, int status = 200) {
    return LoopbackServer::Reply{status, body, "Content-Type: application/json\r\n"};
}

/// Collects the notifications shown meanwhile.
class ShownNotifications {
public:
    ShownNotifications() {
        // The handler keeps this object's address, so the destructor has to replace it before the
        // object goes.
        Velmo::UI::SetNativeShowNotification(
            [this](const std::string& text, Velmo::NotificationType, int, Velmo::UI::LinkCallback) {
                const std::lock_guard lock(mutex);
                texts.push_back(text);
                return Velmo::NotificationHandle();
            });
    }
    ~ShownNotifications() { Velmo::UI::SetNativeShowNotification({}); }

    std::vector<std::string> Texts() const {
        const std::lock_guard lock(mutex);
        return texts;
    }

    void Clear() {
        const std::lock_guard lock(mutex);
        texts.clear();
    }

private:
    mutable std::mutex mutex;
    std::vector<std::string> texts;
};
