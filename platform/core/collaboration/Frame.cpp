#include "core/collaboration/Frame.h"

#include "core/system/BoundedJson.h"

#include <QtEndian>

#include <algorithm>
#include <string_view>

namespace Velmo::Collaboration {
namespace {

constexpr int kLengthSize = 4;
/// Headers carry names and ids; geometry goes in the body.
constexpr quint32 kMaximumHeaderSize = 64 * 1024;

/// Whether a string holds a control character, which the parser lets through when it is written as an escape.
bool HasControlCharacter(const std::string& text) {
    return std::ranges::any_of(text, [](char c) { return quint8(c) < 0x20 || c == 0x7f; });
}

bool HasControlCharacterIn(const nlohmann::json& value) {
    if (value.is_string())
        return HasControlCharacter(value.get_ref<const std::string&>());
    if (value.is_array())
        return std::ranges::any_of(value, [](const nlohmann::json& item) { return HasControlCharacterIn(item); });
    if (value.is_object())
        for (const auto& [key, item] : value.items())
            if (HasControlCharacter(key) || HasControlCharacterIn(item))
                return true;
    return false;
}

/// Whether the text writes an integer that 64 bits do not hold: the parser would turn it into the nearest double,
/// and what went on would no longer be what the sender wrote.
bool HasIntegerPast64Bits(std::string_view text) {
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '"') {
            inString = !inString;
        } else if (inString) {
            i += c == '\\';
        } else if (c == '-' || (c >= '0' && c <= '9')) {
            const std::size_t start = i;
            while (i < text.size() && std::string_view("0123456789+-.eE").find(text[i]) != std::string_view::npos)
                ++i;
            const std::string_view number = text.substr(start, i - start);
            if (number.find_first_of(".eE") == std::string_view::npos) {
                const bool negative = number.starts_with('-');
                const std::string_view digits = number.substr(negative);
                const std::string_view limit = negative ? "9223372036854775808" : "18446744073709551615";
                if (digits.size() > limit.size() || (digits.size() == limit.size() && digits > limit))
                    return true;
            }
            --i;
        }
    }
    return false;
}

} // namespace

std::optional<Frame> Frame::Parse(const QByteArray& bytes) {
    if (bytes.size() < kLengthSize)
        return std::nullopt;
    const quint32 length = qFromBigEndian<quint32>(bytes.constData());
    if (length > kMaximumHeaderSize || length > quint32(bytes.size() - kLengthSize))
        return std::nullopt;
    // Control characters, written raw or escaped, and ill-formed UTF-8 are refused, so a header that the relay passes
    // on reaches its receiver meaning what the sender wrote and cannot steer a terminal; the bound keeps a deeply
    // nested one from overflowing the stack when it is written again.
    const std::string_view text(bytes.constData() + kLengthSize, length);
    nlohmann::json header = ParseBoundedJson(text);
    if (!header.is_object() || HasControlCharacterIn(header) || HasIntegerPast64Bits(text))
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
