#pragma once

#include "core/messages/Message.h"
#include "gryph/Json.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

/// The link to Ardel: a WebSocket server on loopback that Ardel finds through the port file, and that runs the script
/// calls it sends. A peer proves itself with the token of a file that only this user can read; a handshake with an
/// Origin header (a web page) is refused. The protocol is in docs/ardel-link.md.
namespace Velmo::IPC {

class WebSocketPipe {
public:
    /// Runs one script call, {"TestAPI": name, arguments...}, and answers its result as JSON text; throws when the
    /// call fails.
    using CmdHandler = std::function<std::string(json& call)>;

    /// Connection states of kArdelConnectionChange: only kLinked means that Ardel is there.
    static constexpr std::size_t kDisconnected = 0;
    static constexpr std::size_t kLinked = 2;

    static WebSocketPipe* Instance();
    ~WebSocketPipe();

    /// Listens on the loopback port (0: a free one) and writes the token file; answers the port, 0 on failure.
    /// It broadcasts nothing until Ardel has said hello.
    std::uint16_t Start(std::uint16_t port);
    /// Hangs up and removes the port and token files; false when it was not running.
    bool Stop();
    bool IsRunning() const;

    /// "<temporary folder>/Velmo_<process id>.port", and the token file beside it.
    static std::string GetPortFilePath();
    static std::string GetTokenFilePath();

    /// The name of Ardel's open document, as its hello or a later message gave it.
    std::string GetArdelDocumentName() const;
    /// Asks Ardel to import the file; false when Ardel is not linked.
    bool ArdelImportFromFile(const std::string& path);
    /// Asks Ardel to update its link to the saved sketch; false when Ardel is not linked.
    bool ArdelUpdateVMDFile(const std::string& path);

    /// Who runs the calls that arrive: the window's script engine, which gives itself when it is made and takes
    /// itself back when it goes. Until then a call is answered with an error.
    void SetCmdHandler(CmdHandler handler);

private:
    WebSocketPipe();
    struct Server;
    std::unique_ptr<Server> server;
};

} // namespace Velmo::IPC

namespace Velmo {

/// The link's state, one of WebSocketPipe's connection states.
extern const Message<std::size_t> kArdelConnectionChange;

} // namespace Velmo
