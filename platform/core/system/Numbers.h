#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

/// Numbers for files and URLs: always with a decimal point and never grouped, whatever the locale.
namespace Velmo::Numbers {

/// The shortest text that reads back as the same value.
std::string Format(double value);

/// The value with exactly `decimals` digits after the point.
std::string FormatFixed(double value, int decimals);

/// The finite number that is the whole of `text`, blanks around it aside.
std::optional<double> Parse(std::string_view text);

/// The decimal integer that is the whole of `text`, blanks around it aside.
std::optional<std::int64_t> ParseInteger(std::string_view text);

} // namespace Velmo::Numbers
