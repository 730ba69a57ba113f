#pragma once

#include <QByteArray>
#include <QJsonObject>

#include <optional>

/// One message of the collaboration protocol: a binary WebSocket message that holds a four-byte big-endian length,
/// that many bytes of a JSON object (the header), and an opaque body, which the relay never reads.
struct Frame {
    QJsonObject header;
    QByteArray body;

    /// Nothing when the bytes are not a frame, or its header is not a JSON object.
    static std::optional<Frame> Parse(const QByteArray& bytes);
    QByteArray Serialize() const;
};
