#pragma once

#include <QByteArray>

#include <nlohmann/json.hpp>

#include <optional>
#include <string>

namespace Velmo::Collaboration {

/// One message between a participant and the relay, which both parse and write with this: a binary WebSocket message
/// of a four-byte big-endian length, a JSON object of that many bytes (the header), and the body, which holds model
/// data and which the relay passes on unread.
struct Frame {
    nlohmann::json header;
    std::string body;

    /// Nothing when the bytes are no frame: too short, a header longer than the bytes or than 64 KiB, or one that is
    /// no JSON object.
    static std::optional<Frame> Parse(const QByteArray& bytes);
    /// The header is written compact, its keys in order.
    QByteArray Serialize() const;
};

} // namespace Velmo::Collaboration
