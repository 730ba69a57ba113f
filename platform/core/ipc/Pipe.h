#pragma once

#include <string>
#include <utility>

/// Named pipes are Unix sockets in the user's runtime folder, open to processes of the same user only.
namespace Velmo::IPC {

/// Owns a file descriptor.
class Descriptor {
public:
    explicit Descriptor(int number = -1) : number(number) {}
    Descriptor(Descriptor&& other) noexcept : number(std::exchange(other.number, -1)) {}
    Descriptor& operator=(Descriptor other) noexcept {
        std::swap(number, other.number);
        return *this;
    }
    ~Descriptor();

    int Get() const { return number; }
    explicit operator bool() const { return number >= 0; }

private:
    int number;
};

/// Whether the name is a plain file name, and so cannot lead out of the runtime folder.
bool IsValidPipeName(const std::string& name);
/// A folder, ending in "/", keeps the pipe out of the runtime folder, as for a link that only two processes share.
std::string GetPipePath(const std::string& name, const std::string& folder = {});

/// Each answers an empty descriptor on failure. Listen() takes the place of a socket that a dead process left behind.
Descriptor Listen(const std::string& name, const std::string& folder = {});
Descriptor Accept(const Descriptor& listener);
Descriptor Connect(const std::string& name, const std::string& folder = {});
/// The named lock, held until the descriptor closes or the process ends.
Descriptor TryLock(const std::string& name);

/// Sends the text and a line end. A peer that has gone, or has long stopped reading, is hung up on.
bool SendLine(const Descriptor& socket, const std::string& line);
bool HasHungUp(const Descriptor& socket);
/// Whether the peer has closed its end altogether, so that it neither sends nor takes anything more.
bool HasClosed(const Descriptor& socket);

} // namespace Velmo::IPC
