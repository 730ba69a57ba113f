/*
 * Listens on the loopback address and passes what each client sends to a handler, whose reply goes
 * back as an HTTP response. The constructor binds the socket before it starts the thread, so
 * clients can connect as soon as the object exists. The handler runs on the server's thread, so
 * state it shares with the test needs synchronising. Connections are served in turn, and a slow
 * handler delays the next one.
 */
#pragma once

#include <arpa/inet.h>
#include <unistd.h>

#include <functional>
#include <optional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

/// An HTTP server on a free port of this machine, which answers one request at a time on its own thread.
class LoopbackServer {
public:
    struct Reply {
        int status = 200;
        std::string body;
        std::string headers; ///< each ending in "\r\n"
    };

    /// Gets the whole request. Without a reply, the connection stays open and silent.
    using Handler = std::function<std::optional<Reply>(const std::string& request)>;

    explicit LoopbackServer(Handler handler) : handler(std::move(handler)) {
        // The port is left at 0, so the system picks a free one, which getsockname then reads back
        // for the URL.
        sockaddr_in address{.sin_family = AF_INET, .sin_addr = {htonl(INADDR_LOOPBACK)}};
        socklen_t size = sizeof address;
        auto* name = reinterpret_cast<sockaddr*>(&address);
        if (bind(listener, name, size) != 0 || listen(listener, SOMAXCONN) != 0 ||
            getsockname(listener, name, &size) != 0)
            throw std::runtime_error("No loopback port");
        url = "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port));
        thread = std::thread([this] { Serve(); });
    }

    ~LoopbackServer() {
        // Wakes the thread from accept, which then fails and ends its loop. The descriptor is
        // closed after the join, so its number cannot be reused while the thread still holds it.
        shutdown(listener, SHUT_RDWR);
        thread.join();
        close(listener);
    }

    const std::string& GetUrl() const { return url; }

private:
    static bool IsComplete(const std::string& request) {
        const size_t end = request.find("\r\n\r\n");
        const std::string head = request.substr(0, end);
        std::smatch length;
        std::regex_search(head, length, std::regex("Content-Length: *(\\d+)"));
        // With the blank line at offset 40 and a Content-Length of 5, the request is complete at
        // 40 + 4 + 5 = 49 bytes; without that header, at 44.
        return end != std::string::npos && request.size() >= end + 4 + (length.empty() ? 0 : std::stoul(length[1]));
    }

    void Serve() {
        // Held open until the loop ends, so a client left without a reply sees silence and not a
        // closed connection.
        std::vector<int> connections;
        for (int connection; (connection = accept(listener, nullptr, nullptr)) >= 0;) {
            connections.push_back(connection);
            std::string request;
            char buffer[4096];
            for (ssize_t size; !IsComplete(request) && (size = read(connection, buffer, sizeof buffer)) > 0;)
                request.append(buffer, size);
            if (const std::optional<Reply> reply = handler(request)) {
                const std::string text = "HTTP/1.1 " + std::to_string(reply->status) + " Status\r\n" + reply->headers +
                                         "Connection: close\r\nContent-Length: " + std::to_string(reply->body.size()) +
                                         "\r\n\r\n" + reply->body;
                // MSG_NOSIGNAL turns a send to a client that has gone into an error, where SIGPIPE
                // would end the test process.
                send(connection, text.data(), text.size(), MSG_NOSIGNAL);
            }
        }
        for (const int connection : connections)
            close(connection);
    }

    Handler handler;
    int listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    std::string url;
    std::thread thread;
};
