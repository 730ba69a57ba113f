/*
 * Keeps the script functions of one engine and runs the calls that come back from it. Registering
 * stores the C++ function under its dotted name and evaluates a stub in the engine; the stub packs
 * its arguments into a JSON object and passes it to `CallAPI`, which looks the function up and
 * answers JSON text. The count of running calls is shared by all instances and threads, while the
 * outermost call is kept for each thread.
 */
#include "gryph/scripting/ScriptInstance.h"

#include <atomic>
#include <stdexcept>

namespace Gryph {
namespace {

using Scripting::ToStringLiteral;

std::atomic<int> callsUnderWay = 0;
/// The outermost call of this thread, while it runs.
thread_local const std::string* outermostCall = nullptr;

std::string NamespaceOf(const std::string& dottedName) {
    return dottedName.substr(0, dottedName.rfind('.'));
}

/// A script function that maps its arguments to their names. An answer that is no JSON is returned as text.
std::string MakeStub(const std::string& dottedName, const std::string& argumentList) {
    // For "history, face" the stub sends `"history": arguments[0], "face": arguments[1]`.
    // `JSON.stringify` drops undefined members, so an argument that the script leaves out is
    // absent from the call.
    std::string call = std::string(Scripting::kFunctionKey) + ": " + ToStringLiteral(dottedName);
    int position = 0;
    for (const auto& parameter : Scripting::ParseParameters(argumentList))
        call += ", " + ToStringLiteral(parameter.name) + ": arguments[" + std::to_string(position++) + "]";
    return dottedName + " = function() { var answer = " + NamespaceOf(dottedName) + ".CallAPI(JSON.stringify({" + call +
           "})); try { return JSON.parse(answer); } catch (error) { return answer; } }; undefined;";
}

} // namespace

ScriptInstance::ScriptInstance(NamespaceHook namespaceHook, Evaluator evaluator, Logger logger)
    : namespaceHook(std::move(namespaceHook)), evaluator(std::move(evaluator)), logger(std::move(logger)) {}

void ScriptInstance::DeclareNamespace(const std::string& dottedName) {
    // `insert` reports whether the name is new, so the hook runs once for each namespace.
    if (namespaces.insert(dottedName).second)
        namespaceHook(dottedName);
}

std::string ScriptInstance::RunScript(const std::string& text) {
    return evaluator(text);
}

void ScriptInstance::RegisterFunction(const std::string& nameSpace, const std::string& name,
                                      const std::string& argumentList, Function function) {
    Register(nameSpace + "." + name, argumentList, std::move(function));
}

void ScriptInstance::Register(const std::string& dottedName, const std::string& argumentList, Function function) {
    // The namespace comes first, because the stub is assigned to a member of it. Registering a
    // name again replaces both function and stub.
    DeclareNamespace(NamespaceOf(dottedName));
    functions[dottedName] = std::make_shared<const Function>(std::move(function));
    argumentLists[dottedName] = argumentList;
    RunScript(MakeStub(dottedName, argumentList));
}

void ScriptInstance::BindEnum(const std::string& dottedName, std::initializer_list<Enumerator> enumerators) {
    json values = json::object();
    for (const Enumerator& enumerator : enumerators)
        values[enumerator.name] = enumerator.value;
    BindConstant(dottedName, values);
}

void ScriptInstance::BindConstant(const std::string& dottedName, const json& value) {
    DeclareNamespace(NamespaceOf(dottedName));
    RunScript(dottedName + " = " + value.dump(-1, ' ', true) + ";");
}

std::string ScriptInstance::CallAPI(json& call) {
    ++callsUnderWay;
    // A destructor counts down, so the count is also right after an exception.
    const struct Done {
        ~Done() { --callsUnderWay; }
    } done;
    try {
        const std::string name = call.at(Scripting::kFunctionKey);
        const bool outermost = outermostCall == nullptr;
        if (outermost)
            outermostCall = &name;
        // `outermostCall` points at the local `name`. This guard is declared after it and so is
        // destroyed first, which clears the pointer before the text goes. A nested call finds the
        // pointer set and leaves it alone.
        const struct Outermost {
            bool active;
            ~Outermost() {
                if (active)
                    outermostCall = nullptr;
            }
        } outer{outermost};
        const auto found = functions.find(name);
        if (found == functions.end())
            throw std::invalid_argument("There is no function " + name);
        const auto function = found->second; // An add-in may replace it while it runs.
        return (*function)(this, call).dump(-1, ' ', false, json::error_handler_t::replace);
    } catch (const std::exception& error) {
        logger(std::string("API call failed: ") + error.what());
        throw;
    }
}

bool ScriptInstance::IsCallUnderWay() {
    return callsUnderWay > 0;
}

std::string ScriptInstance::GetOutermostCallName() {
    return outermostCall ? *outermostCall : std::string();
}

std::string ScriptInstance::CallAPI(const std::string& callText) {
    // Text that is no JSON throws here, before the call is counted and outside the block that logs
    // errors.
    json call = json::parse(callText);
    return CallAPI(call);
}

} // namespace Gryph
