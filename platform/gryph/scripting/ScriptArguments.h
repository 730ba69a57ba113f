#pragma once

#include "gryph/scripting/IScriptInstance.h"

#include <cstdint>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

namespace Gryph::Scripting {

/// The key of a call object that names the function.
inline constexpr char kFunctionKey[] = "TestAPI";
/// The answer of a function that has nothing to return.
inline constexpr char kEmptyResult[] = "{}";

/// Text as a script's string literal, with its quotes.
std::string ToStringLiteral(const std::string& text);

/// Each is false, and leaves `out` alone, for a value that its type does not accept.
bool Convert(const json& value, bool& out);
bool Convert(const json& value, int& out);
bool Convert(const json& value, std::uint64_t& out);
bool Convert(const json& value, double& out);
bool Convert(const json& value, std::string& out);
bool Convert(const json& value, json& out);
template <class T>
bool Convert(const json& value, std::vector<T>& out);
template <class T>
bool Convert(const json& value, std::optional<T>& out);

/// Any other type, through its from_json.
template <class T>
bool Convert(const json& value, T& out) {
    if constexpr (std::is_base_of_v<std::string, T>) {
        return Convert(value, static_cast<std::string&>(out));
    } else {
        try {
            out = value.get<T>();
            return true;
        } catch (const std::exception&) {
            return false;
        }
    }
}

/// An array, or a single element in place of one.
template <class T>
bool Convert(const json& value, std::vector<T>& out) {
    const auto readAll = [&out](const auto& items) {
        std::vector<T> elements;
        for (const json& item : items) {
            T element{};
            if (!Convert(item, element))
                return false;
            elements.push_back(std::move(element));
        }
        out = std::move(elements);
        return true;
    };
    if (value.is_string()) {
        const json parsed = json::parse(value.get_ref<const std::string&>(), nullptr, false);
        if (parsed.is_array())
            return readAll(parsed);
    }
    return value.is_array() ? readAll(value) : readAll(std::vector<json>(1, value));
}

template <class T>
bool Convert(const json& value, std::optional<T>& out) {
    T element{};
    if (!value.is_null() && !Convert(value, element))
        return false;
    out = value.is_null() ? std::nullopt : std::optional<T>(std::move(element));
    return true;
}

} // namespace Gryph::Scripting

/// Reads the member `name` of `value`, or `value` itself for an empty name. An absent one answers `optional`.
template <class T>
bool TryGetJsonValue(const json& value, const std::string& name, T& out, bool optional) {
    if (value.is_null() || (!name.empty() && !value.contains(name)))
        return optional;
    return Gryph::Scripting::Convert(name.empty() ? value : value[name], out);
}

/// Reads an argument of a call. One that fails and is a string gets a second try as JSON text, and an empty string
/// counts as an absent optional argument.
template <class T>
bool TryGetScriptArg(const json& arguments, const std::string& name, T& out, bool optional) {
    const auto member = arguments.find(name);
    const std::string* text = member == arguments.end() ? nullptr : member->template get_ptr<const std::string*>();
    if (optional && text && text->empty())
        return true;
    if (TryGetJsonValue(arguments, name, out, optional))
        return true;
    if (!text)
        return false;
    const json parsed = json::parse(*text, nullptr, false);
    return !parsed.is_discarded() && Gryph::Scripting::Convert(parsed, out);
}

/// Logs "ERROR: <call> unable to retrieve <name> of type <typeWord>". The function then answers null.
void ReportBadScriptArg(IScriptInstance& instance, const json& arguments, const std::string& name,
                        const std::string& typeWord);
