#include "Frame.h"

#include <QJsonDocument>
#include <QtEndian>

#include <algorithm>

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
    const QByteArray text = bytes.mid(kLengthSize, int(length));
    // JSON allows no control characters but white space; Qt's parser lets them through in strings, and then writes
    // the header out otherwise than it came in.
    if (std::ranges::any_of(text, [](char c) { return quint8(c) < 0x20 && c != '\t' && c != '\n' && c != '\r'; }))
        return std::nullopt;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    return Frame{document.object(), bytes.mid(kLengthSize + int(length))};
}

QByteArray Frame::Serialize() const {
    const QByteArray json = QJsonDocument(header).toJson(QJsonDocument::Compact);
    QByteArray bytes(kLengthSize, '\0');
    qToBigEndian<quint32>(quint32(json.size()), bytes.data());
    return bytes + json + body;
}
