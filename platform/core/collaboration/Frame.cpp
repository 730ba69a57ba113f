#include "core/collaboration/Frame.h"

#include "core/system/BoundedJson.h"

#include <QtEndian>

#include <string_view>

namespace Velmo::Collaboration {
namespace {

constexpr int kLengthSize = 4;
/// Headers carry names and ids; geometry goes in the body.
constexpr quint32 kMaximumHeaderSize = 64 * 1024;

} // namespace

std::optional<Frame> Frame::Parse(const QByteArray& bytes) {
    if (bytes.size() < kLengthSize)
        return std::nullopt;
    const quint32 length = qFromBigEndian<quint32>(bytes.constData());
    if (length > kMaximumHeaderSize || length > quint32(bytes.size() - kLengthSize))
        return std::nullopt;
    // The parser refuses control characters in strings and ill-formed UTF-8, so a header that the relay passes on
    // reaches its receiver meaning what the sender wrote; the bound keeps a deeply nested one from overflowing the
    // stack when it is written again.
    nlohmann::json header = ParseBoundedJson(std::string_view(bytes.constData() + kLengthSize, length));
    if (!header.is_object())
        return std::nullopt;
    const int bodyStart = kLengthSize + int(length);
    return Frame{std::move(header), std::string(bytes.constData() + bodyStart, bytes.size() - bodyStart)};
}

QByteArray Frame::Serialize() const {
    // Strings that are no UTF-8 become replacement characters instead of throwing.
    const std::string text = header.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    QByteArray bytes(kLengthSize, '\0');
    qToBigEndian<quint32>(quint32(text.size()), bytes.data());
    bytes.append(text.data(), int(text.size()));
    bytes.append(body.data(), int(body.size()));
    return bytes;
}

} // namespace Velmo::Collaboration
