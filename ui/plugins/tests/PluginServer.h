/*
 * Turns each request into a noted path and a reply: offered files come first, then a few files
 * read from disk or from Qt's resources, and otherwise 404. Tests and the reply handler share the
 * files and the noted paths, so a mutex guards both.
 */
#pragma once

#include "testing/LoopbackServer.h"

#include <QFile>

#include <map>
#include <mutex>
#include <regex>
#include <string>
#include <vector>

/// Serves the example plug-in under /example, and any other files that a test offers, from this machine. It notes
/// the paths that were asked for.
class PluginServer {
public:
    PluginServer()
        : server([this](const std::string& request) -> std::optional<LoopbackServer::Reply> {
              std::smatch line;
              // Anything but a GET gets 400 and is not noted.
              if (!std::regex_search(request, line, std::regex("^GET ([^ ]+) ")))
                  return LoopbackServer::Reply{400};
              return Answer(line[1]);
          }) {}

    std::string Url(const std::string& path = "") const { return server.GetUrl() + path; }

    // Offering a path again replaces its earlier body.
    void Offer(const std::string& path, const std::string& body) {
        const std::scoped_lock lock(mutex);
        files[path] = body;
    }

    std::vector<std::string> Requests() const {
        const std::scoped_lock lock(mutex);
        return requests;
    }

private:
    static std::string Read(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string();
    }

    LoopbackServer::Reply Answer(const std::string& path) {
        const std::scoped_lock lock(mutex);
        requests.push_back(path);
        // An offered file counts even when its body is empty, while an empty body further down
        // means 404.
        if (const auto offered = files.find(path); offered != files.end())
            return {200, offered->second};
        // For the example, substr(8) drops "/example" but keeps the slash:
        // "/example/manifest.json" becomes "/manifest.json" below the plug-in's folder.
        std::string body;
        // Qt's client of the web channel, which plug-in pages bring along.
        if (path.ends_with("/qwebchannel.js"))
            body = Read(":/qtwebchannel/qwebchannel.js");
        else if (path.ends_with("/libexample-addin.so"))
            body = Read(VELMO_EXAMPLE_ADDIN);
        else if (path.starts_with("/example/") && path.find("..") == std::string::npos)
            body = Read(QString(VELMO_EXAMPLE_PLUGIN) + QString::fromStdString(path.substr(8)));
        return body.empty() ? LoopbackServer::Reply{404} : LoopbackServer::Reply{200, body};
    }

    mutable std::mutex mutex;
    std::map<std::string, std::string> files;
    std::vector<std::string> requests;
    // Must stay last: its handler uses the members above, so they have to exist before it starts
    // and outlast it.
    LoopbackServer server;
};
