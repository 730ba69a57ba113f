/*
 * Makes and uses Unix stream sockets that lie as files in a folder, and hands them out as owning
 * descriptors. Listen() and Connect() both go through Attach(), which turns a pipe name into a
 * socket address. A connection, whether accepted or opened, then passes AdmitPeer(), which drops
 * it when the other end runs as a different user. Failure is told by an empty descriptor, so a
 * half-made socket closes itself on the way out.
 */
#include "core/ipc/Pipe.h"

#include "core/system/FileSystem.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace Velmo::IPC {
namespace {

constexpr timeval kSendTimeout{.tv_sec = 10, .tv_usec = 0};

Descriptor MakeSocket() {
    return Descriptor(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
}

/// Calls bind() or connect() with the pipe's address.
bool Attach(const Descriptor& socket, const std::string& name, const std::string& in,
            int (*call)(int, const sockaddr*, socklen_t)) {
    sockaddr_un address{.sun_family = AF_UNIX};
    std::string path = GetPipePath(name, in);
    // An address holds about a hundred bytes; a deeper folder is reached through a descriptor.
    const Descriptor folder(open((in.empty() ? FileSystem::GetRuntimeFolder() : in).c_str(), O_PATH | O_CLOEXEC));
    // The path through /proc resolves only while `folder` is open, so that descriptor must live
    // until `call` has returned.
    if (path.size() >= sizeof address.sun_path)
        path = "/proc/self/fd/" + std::to_string(folder.Get()) + "/" + name;
    if (!IsValidPipeName(name) || path.size() >= sizeof address.sun_path)
        return false;
    // The address starts zeroed, so a path shorter than the array stays zero-terminated: at most
    // 107 characters in Linux's 108.
    path.copy(address.sun_path, path.size());
    return call(socket.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
}

Descriptor AdmitPeer(Descriptor socket) {
    ucred peer{};
    socklen_t size = sizeof peer;
    // A failed accept arrives here as -1; getsockopt() then fails too and the answer is empty.
    if (getsockopt(socket.Get(), SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0 || peer.uid != geteuid())
        return Descriptor();
    setsockopt(socket.Get(), SOL_SOCKET, SO_SNDTIMEO, &kSendTimeout, sizeof kSendTimeout);
    return socket;
}

} // namespace

Descriptor::~Descriptor() {
    if (number >= 0)
        close(number);
}

bool IsValidPipeName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find_first_of(std::string("/\\") + '\0') == name.npos;
}

std::string GetPipePath(const std::string& name, const std::string& folder) {
    return (folder.empty() ? FileSystem::GetRuntimeFolder() : folder) + name;
}

Descriptor Listen(const std::string& name, const std::string& folder) {
    if (!IsValidPipeName(name) || Connect(name, folder))
        return Descriptor();
    // bind() refuses a path that exists. The file may go only now that the probe above has reached
    // nobody behind it.
    unlink(GetPipePath(name, folder).c_str());
    Descriptor listener = MakeSocket();
    // Nobody can connect before listen(), so the file's mode is already narrowed when the first
    // peer comes.
    const bool listening = Attach(listener, name, folder, bind) &&
                           chmod(GetPipePath(name, folder).c_str(), S_IRUSR | S_IWUSR) == 0 &&
                           listen(listener.Get(), SOMAXCONN) == 0;
    return listening ? std::move(listener) : Descriptor();
}

Descriptor Accept(const Descriptor& listener) {
    return AdmitPeer(Descriptor(accept4(listener.Get(), nullptr, nullptr, SOCK_CLOEXEC)));
}

Descriptor Connect(const std::string& name, const std::string& folder) {
    Descriptor socket = MakeSocket();
    return Attach(socket, name, folder, connect) ? AdmitPeer(std::move(socket)) : Descriptor();
}

Descriptor TryLock(const std::string& name) {
    Descriptor file(open((GetPipePath(name) + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, S_IRUSR | S_IWUSR));
    return flock(file.Get(), LOCK_EX | LOCK_NB) == 0 ? std::move(file) : Descriptor();
}

bool SendLine(const Descriptor& socket, const std::string& line) {
    const std::string text = line + '\n';
    for (std::size_t sent = 0; sent < text.size();) {
        const ssize_t count = send(socket.Get(), text.data() + sent, text.size() - sent, MSG_NOSIGNAL);
        if (count < 0 && errno != EINTR) {
            // Part of the line may be out already. Ending the stream keeps a later line from being
            // joined to that fragment.
            shutdown(socket.Get(), SHUT_WR);
            return false;
        }
        // An interrupted send counts as -1 and adds nothing, so the loop tries the same bytes
        // again.
        sent += std::max<ssize_t>(count, 0);
    }
    return true;
}

bool HasHungUp(const Descriptor& socket) {
    pollfd request{.fd = socket.Get(), .events = POLLRDHUP};
    return poll(&request, 1, 0) > 0;
}

bool HasClosed(const Descriptor& socket) {
    pollfd request{.fd = socket.Get(), .events = 0};
    // poll() reports these three unasked. A peer that has only shut its sending side raises
    // POLLRDHUP, which HasHungUp() sees and this does not.
    return poll(&request, 1, 0) > 0 && (request.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
}

} // namespace Velmo::IPC
