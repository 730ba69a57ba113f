/*
 * Works as a two-state reader: while payloadLeft is above zero, bytes are only counted off;
 * otherwise they gather in the header until it is whole. Take and SkipPayload advance the same
 * state, so between them they must account for each byte once and in order.
 */
#include "ClientFrames.h"

#include <algorithm>

namespace {

constexpr unsigned char kMasked = 0x80;
constexpr unsigned char kLengthBits = 0x7f;

/// The header's size once its second byte is known: the extended length follows, then the key.
std::size_t HeaderSize(unsigned char second) {
    const unsigned char length = second & kLengthBits;
    return 2 + (length == 126 ? 2 : length == 127 ? 8 : 0) + ((second & kMasked) != 0 ? 4 : 0);
}

} // namespace

std::uint64_t ClientFrames::SkipPayload(std::uint64_t count) {
    // Stops at the end of the payload, so the caller must give the rest to Take.
    const std::uint64_t skipped = isRefused ? 0 : std::min(payloadLeft, count);
    payloadLeft -= skipped;
    return skipped;
}

bool ClientFrames::Take(std::string_view bytes) {
    while (!isRefused && !bytes.empty()) {
        if (payloadLeft > 0) {
            const std::size_t skipped = std::size_t(std::min<std::uint64_t>(payloadLeft, bytes.size()));
            payloadLeft -= skipped;
            bytes.remove_prefix(skipped);
            continue;
        }
        header[headerSize++] = static_cast<unsigned char>(bytes.front());
        bytes.remove_prefix(1);
        if (headerSize < 2)
            continue;
        if ((header[1] & kMasked) == 0) {
            isRefused = true;
            break;
        }
        if (headerSize < HeaderSize(header[1]))
            continue;
        const unsigned char length = header[1] & kLengthBits;
        const std::size_t extended = length == 126 ? 2 : length == 127 ? 8 : 0;
        // A length below 126 is the size itself; otherwise big-endian bytes follow: 126, then 1
        // and 0, gives 256.
        payloadLeft = extended == 0 ? length : 0;
        for (std::size_t index = 0; index < extended; ++index)
            payloadLeft = payloadLeft << 8 | header[2 + index];
        headerSize = 0;
    }
    return !isRefused;
}
