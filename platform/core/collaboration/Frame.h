#pragma once

#include "gryph/Json.h"

#include <QByteArray>

#include <optional>
#include <string>

namespace Velmo::Collaboration {

/// One message to or from the relay: a four-byte big-endian length, a JSON object of that many bytes (the header),
/// and the body, which holds model data.
struct Frame {
    json header;
    std::string body;

    /// Nothing when the bytes are no frame.
    static std::optional<Frame> Parse(const QByteArray& bytes);
    QByteArray Serialize() const;
};

} // namespace Velmo::Collaboration
