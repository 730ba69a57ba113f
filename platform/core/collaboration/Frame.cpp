#include "core/collaboration/Frame.h"

#include <QtEndian>

namespace Velmo::Collaboration {
namespace {

constexpr int kLengthSize = 4;
constexpr quint32 kMaximumHeaderSize = 64 * 1024;

} // namespace

std::optional<Frame> Frame::Parse(const QByteArray& bytes) {
    if (bytes.size() < kLengthSize)
        return std::nullopt;
    const quint32 length = qFromBigEndian<quint32>(bytes.constData());
    if (length > kMaximumHeaderSize || length > quint32(bytes.size() - kLengthSize))
        return std::nullopt;
    json header =
        json::parse(bytes.constData() + kLengthSize, bytes.constData() + kLengthSize + length, nullptr, false);
    if (!header.is_object())
        return std::nullopt;
    const int bodyStart = kLengthSize + int(length);
    return Frame{std::move(header), std::string(bytes.constData() + bodyStart, bytes.size() - bodyStart)};
}

QByteArray Frame::Serialize() const {
    const std::string text = header.dump();
    QByteArray bytes(kLengthSize, '\0');
    qToBigEndian<quint32>(quint32(text.size()), bytes.data());
    bytes.append(text.data(), int(text.size()));
    bytes.append(body.data(), int(body.size()));
    return bytes;
}

} // namespace Velmo::Collaboration
