/*
 * Reads the JSON values of a script call into C++ types and writes text as script literals. The
 * vector and optional templates of the header come back to these overloads for their elements.
 * Both integer overloads go through `ToBits`, so they cut and wrap numbers alike.
 */
#include "gryph/scripting/ScriptArguments.h"

#include "gryph/Ids.h"

#include <cmath>

namespace Gryph::Scripting {
namespace {

/// A number cut toward zero, as 64 bits of two's complement.
std::optional<std::uint64_t> ToBits(const json& value) {
    if (value.is_number_integer())
        return value.get<std::uint64_t>();
    // The comparison is negated so that NaN, which fails every comparison, is turned away together
    // with numbers that are too large.
    if (!value.is_number_float() || !(std::abs(value.get<double>()) <= 0x1p64))
        return std::nullopt;
    const double number = value.get<double>();
    // The id of all ones is 2^64 once it has been a script's number.
    const std::uint64_t size = std::abs(number) == 0x1p64 ? INVALID_ID : static_cast<std::uint64_t>(std::abs(number));
    // Negating an unsigned number wraps: -1.5 has size 1 and gives 2^64 - 1, the bits of -1.
    return number < 0 ? -size : size;
}

} // namespace

std::string ToStringLiteral(const std::string& text) {
    // In ASCII, since U+2028 and U+2029 end a script's line.
    return json(text).dump(-1, ' ', true, json::error_handler_t::replace);
}

bool Convert(const json& value, bool& out) {
    if (value.is_boolean())
        out = value.get<bool>();
    return value.is_boolean();
}

bool Convert(const json& value, int& out) {
    // Unlike the 64-bit overload, this one also takes true as 1 and false as 0.
    const auto bits = value.is_boolean() ? std::optional<std::uint64_t>(value.get<bool>()) : ToBits(value);
    if (bits)
        out = static_cast<int>(*bits);
    // `int` keeps the low 32 bits, so 4294967295 arrives as -1.
    return bits.has_value();
}

bool Convert(const json& value, std::uint64_t& out) {
    const auto bits = ToBits(value);
    if (bits)
        out = *bits == kScriptInvalidID ? INVALID_ID : *bits;
    return bits.has_value();
}

bool Convert(const json& value, double& out) {
    if (value.is_number())
        out = value.get<double>();
    return value.is_number();
}

bool Convert(const json& value, std::string& out) {
    if (value.is_string())
        out = value.get<std::string>();
    return value.is_string();
}

bool Convert(const json& value, json& out) {
    out = value;
    return true;
}

} // namespace Gryph::Scripting

void ReportBadScriptArg(IScriptInstance& instance, const json& arguments, const std::string& name,
                        const std::string& typeWord) {
    const std::string call = arguments.at(Gryph::Scripting::kFunctionKey);
    const std::string line = "ERROR: " + call + " unable to retrieve " + name + " of type " + typeWord;
    instance.RunScript("console.log(" + Gryph::Scripting::ToStringLiteral(line) + ");");
}
