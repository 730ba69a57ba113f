/*
 * Both case conversions go through QString, so they follow Unicode rules whatever the C locale is,
 * beyond plain ASCII letters.
 */
#include "core/system/Text.h"

#include <QString>

namespace Velmo::Utils {

std::string ToLower(const std::string& text) {
    return QString::fromStdString(text).toLower().toStdString();
}

std::string ToUpper(const std::string& text) {
    return QString::fromStdString(text).toUpper().toStdString();
}

std::string ToNarrowString(const std::wstring& text) {
    return QString::fromStdWString(text).toStdString();
}

} // namespace Velmo::Utils
