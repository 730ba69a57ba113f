/*
 * Derives from a C++ function's own signature how a script calls it. SignatureOf finds the return
 * and argument types, and Signature::Call makes a value for each argument, reads the inputs from
 * the call object by name, runs the function and packs what comes back. Non-const references are
 * outputs: they take no name in the parameter list and are returned instead. A failed read or a
 * bad Result ends the call with null.
 */
#pragma once

#include "gryph/Ids.h"
#include "gryph/Result.h"
#include "gryph/scripting/ScriptArguments.h"

#include <tuple>
#include <utility>

/// What ScriptInstance::Bind() is made of: turning a call object into C++ arguments, and the outcome into JSON.
namespace Gryph::Scripting {

struct Parameter {
    std::string name;
    std::optional<json> fallback;
};

/// Splits "path, scope = 0".
std::vector<Parameter> ParseParameters(const std::string& list);
/// The same, but throws std::logic_error unless it names `count` inputs.
std::vector<Parameter> ParseParameters(const std::string& function, const std::string& list, std::size_t count);

/// False for a bad result, whose text is then logged.
bool CheckResult(IScriptInstance& instance, const Result& result);

/// The result of a call from its return value and outputs: `ifNone`, the only one, or all as an array.
json PackResults(json values, json ifNone);

template <class T>
constexpr bool kIsOutput = std::is_lvalue_reference_v<T> && !std::is_const_v<std::remove_reference_t<T>>;

template <class T>
constexpr bool kIsOptional = false;
template <class T>
constexpr bool kIsOptional<std::optional<T>> = true;

// Names the expected type in the report of a bad argument. The order of the tests counts, as bool
// is also unsigned and integral.
template <class T>
constexpr const char* TypeWord() {
    if constexpr (std::is_same_v<T, bool>)
        return "bool";
    else if constexpr (std::is_floating_point_v<T>)
        return "double";
    else if constexpr (std::is_unsigned_v<T>)
        return "size_t";
    else if constexpr (std::is_integral_v<T> || std::is_enum_v<T>)
        return "int";
    else if constexpr (std::is_base_of_v<std::string, T>)
        return "std::string";
    else
        return "json";
}

// An empty optional becomes null. 64-bit unsigned values are taken for ids and go through
// IdToJson, and types derived from std::string are written as plain text.
template <class T>
json ToJson(const T& value) {
    if constexpr (kIsOptional<T>)
        return value ? ToJson(*value) : json();
    else if constexpr (std::is_base_of_v<std::string, T>)
        return static_cast<const std::string&>(value);
    else if constexpr (std::is_same_v<T, std::uint64_t>)
        return IdToJson(value);
    else
        return json(value);
}

// An argument left out and one given as null are treated alike: the fallback is used, or without
// one an optional keeps the empty value it came with. Anything else missing is reported, as is a
// value or fallback that does not convert.
template <class T>
bool ReadInput(IScriptInstance& instance, const json& arguments, const Parameter& parameter, T& out) {
    const auto given = arguments.find(parameter.name);
    if (given == arguments.end() || given->is_null()) {
        if (parameter.fallback ? Convert(*parameter.fallback, out) : kIsOptional<T>)
            return true;
    } else if (TryGetScriptArg(arguments, parameter.name, out, false)) {
        return true;
    }
    ReportBadScriptArg(instance, arguments, parameter.name, TypeWord<T>());
    return false;
}

template <class Return, class... Args>
struct Signature {
    static constexpr std::size_t kInputCount = (std::size_t{0} + ... + (kIsOutput<Args> ? 0 : 1));

    template <class Callable>
    static json Call(const Callable& callable, const std::vector<Parameter>& parameters, IScriptInstance& instance,
                     const json& arguments) {
        const auto run = [&](std::decay_t<Args>&... values) -> json {
            [[maybe_unused]] auto parameter = parameters.begin();
            // The fold goes from left to right and stops at the first input that fails, so one bad
            // argument is reported per call. Only inputs move `parameter` on, so the list must
            // hold kInputCount names in the order of the C++ inputs.
            if (!(Read<Args>(instance, arguments, parameter, values) && ...))
                return nullptr;

            json results = json::array();
            if constexpr (std::is_void_v<Return>)
                callable(values...);
            else if constexpr (std::is_same_v<Return, Result>) {
                if (!CheckResult(instance, callable(values...)))
                    return nullptr;
            } else
                results.push_back(ToJson(callable(values...)));

            (Collect<Args>(results, values), ...);
            // A Result itself is not among the values: with outputs key and value the script gets
            // [key, value], with one output that alone, and with none true.
            return PackResults(std::move(results), std::is_void_v<Return> ? json(kEmptyResult) : json(true));
        };
        std::tuple<std::decay_t<Args>...> values;
        return std::apply(run, values);
    }

private:
    template <class Arg, class Iterator>
    static bool Read(IScriptInstance& instance, const json& arguments, Iterator& parameter, std::decay_t<Arg>& value) {
        if constexpr (kIsOutput<Arg>)
            return true;
        else
            return ReadInput(instance, arguments, *parameter++, value);
    }

    template <class Arg>
    static void Collect(json& results, const std::decay_t<Arg>& value) {
        if constexpr (kIsOutput<Arg>)
            results.push_back(ToJson(value));
    }
};

// A callable object is matched by its one const operator(), so a mutable or generic lambda does
// not fit.
template <class Callable>
struct SignatureOf : SignatureOf<decltype(&Callable::operator())> {};

template <class Return, class... Args, bool kNoexcept>
struct SignatureOf<Return (*)(Args...) noexcept(kNoexcept)> {
    using Type = Signature<Return, Args...>;
};

template <class Class, class Return, class... Args, bool kNoexcept>
struct SignatureOf<Return (Class::*)(Args...) const noexcept(kNoexcept)> {
    using Type = Signature<Return, Args...>;
};

} // namespace Gryph::Scripting
