/*
 * Converts between numbers and text, with both parsers sharing one template that trims blanks and
 * refuses text that is not used up to its end.
 */
#include "core/system/Numbers.h"

#include <QString>

#include <charconv>
#include <cmath>

namespace Velmo::Numbers {
namespace {

template <class Number>
std::optional<Number> ParseWhole(std::string_view text) {
    constexpr std::string_view kBlanks = " \t\r\n";
    text.remove_prefix(std::min(text.find_first_not_of(kBlanks), text.size()));
    text = text.substr(0, text.find_last_not_of(kBlanks) + 1);
    // from_chars accepts no leading plus, so one is dropped. "+-5" keeps its plus and is refused,
    // where dropping it would read -5.
    if (text.starts_with('+') && !text.starts_with("+-"))
        text.remove_prefix(1);
    Number value{};
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (error != std::errc() || stop != end)
        return std::nullopt;
    return value;
}

} // namespace

std::string Format(double value) {
    char buffer[32];
    return {buffer, std::to_chars(std::begin(buffer), std::end(buffer), value).ptr};
}

std::string FormatFixed(double value, int decimals) {
    return QString::number(value, 'f', decimals).toStdString();
}

std::optional<double> Parse(std::string_view text) {
    const std::optional<double> value = ParseWhole<double>(text);
    // from_chars also accepts "inf" and "nan", which are turned away here.
    return value && std::isfinite(*value) ? value : std::nullopt;
}

std::optional<std::int64_t> ParseInteger(std::string_view text) {
    return ParseWhole<std::int64_t>(text);
}

} // namespace Velmo::Numbers
