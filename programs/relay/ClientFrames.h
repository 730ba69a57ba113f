#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

/// Follows the WebSocket frames that a client sends, byte by byte as they arrive, and tells whether each of them is
/// masked, as the protocol requires of a client. It reads only the headers and skips the payloads.
class ClientFrames {
public:
    /// Takes the next bytes of the stream. False from the header of the first frame without a mask on.
    bool Take(std::string_view bytes);
    /// Takes that many bytes of the stream if they are all payload, unseen: the bytes that it took.
    std::uint64_t SkipPayload(std::uint64_t count);

private:
    unsigned char header[14] = {};
    std::size_t headerSize = 0;
    std::uint64_t payloadLeft = 0;
    bool isRefused = false;
};
