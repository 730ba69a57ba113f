#pragma once

#include <string>

/// Conversions of UTF-8 text.
namespace Velmo::Utils {

std::string ToLower(const std::string& text);
std::string ToUpper(const std::string& text);

/// Wide text as UTF-8.
std::string ToNarrowString(const std::wstring& text);

} // namespace Velmo::Utils
