#pragma once

#include "gryph/scripting/Binding.h"
#include "gryph/scripting/IScriptInstance.h"

#include <initializer_list>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>

namespace Gryph {

/// The table of script functions of one script engine. It knows the engine only through three callbacks.
class ScriptInstance : public IScriptInstance {
public:
    /// Creates the script object of a namespace and gives it a CallAPI member that leads back to CallAPI() here.
    using NamespaceHook = std::function<void(const std::string& dottedName)>;
    using Evaluator = std::function<std::string(const std::string& scriptText)>;
    using Logger = std::function<void(const std::string& text)>;

    ScriptInstance(NamespaceHook namespaceHook, Evaluator evaluator, Logger logger);

    void DeclareNamespace(const std::string& dottedName) override;
    std::string RunScript(const std::string& text) override;
    void RegisterFunction(const std::string& nameSpace, const std::string& name, const std::string& argumentList,
                          Function function) override;

    /// Binds a function or lambda in one line:
    ///
    ///     instance.Bind("Velmo.Layers.AddLayer", "history, name, visible = true", Layers::AddLayer);
    ///
    /// The list names the inputs; a default is JSON without commas. Values convert by their from_json and to_json.
    /// Non-const references are outputs: one is the result, several form an array. A good Result without outputs
    /// answers true; a bad one is logged and answers null.
    template <class Callable>
    void Bind(const std::string& dottedName, const std::string& inputs, Callable callable) {
        using Signature = typename Scripting::SignatureOf<Callable>::Type;
        auto parameters = Scripting::ParseParameters(dottedName, inputs, Signature::kInputCount);
        Register(dottedName, inputs, [callable, parameters](IScriptInstance* instance, json& arguments) {
            return Signature::Call(callable, parameters, *instance, arguments);
        });
    }

    /// One name of an enumeration, with its C++ number.
    struct Enumerator {
        template <class Value>
        Enumerator(const char* name, Value value) : name(name), value(static_cast<int>(value)) {}

        const char* name;
        int value;
    };

    /// instance.BindEnum("Velmo.UnitType", {{"METRIC_METER", UnitType::MetricMeter}, ...});
    void BindEnum(const std::string& dottedName, std::initializer_list<Enumerator> enumerators);
    void BindConstant(const std::string& dottedName, const json& value);

    /// Runs one call, {"TestAPI": "<dotted name>", "<argument>": value, ...}, and answers JSON text. Every call of a
    /// script, a plug-in or the socket passes through here. Throws for an unknown function, or when the function does.
    std::string CallAPI(json& call);
    std::string CallAPI(const std::string& callText);
    /// Whether a call of any instance is under way.
    static bool IsCallUnderWay();
    /// The dotted name of the outermost call under way on this thread; empty when there is none.
    static std::string GetOutermostCallName();

    /// The argument list of every function, by dotted name; the script reference is made from it.
    const std::map<std::string, std::string>& GetArgumentLists() const { return argumentLists; }

private:
    void Register(const std::string& dottedName, const std::string& argumentList, Function function);

    NamespaceHook namespaceHook;
    Evaluator evaluator;
    Logger logger;
    std::set<std::string> namespaces;
    std::unordered_map<std::string, std::shared_ptr<const Function>> functions;
    std::map<std::string, std::string> argumentLists;
};

} // namespace Gryph
