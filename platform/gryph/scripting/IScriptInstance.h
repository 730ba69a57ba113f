#pragma once

#include "gryph/Json.h"

#include <functional>
#include <string>

/// Where script functions are registered. Native add-ins see only this interface.
class IScriptInstance {
public:
    /// Gets the call object: the arguments by name, and the function's dotted name under "TestAPI".
    using Function = std::function<json(IScriptInstance* instance, json& arguments)>;

    /// Makes sure that the script object of this dotted name exists.
    virtual void DeclareNamespace(const std::string& dottedName) = 0;
    /// Evaluates script text and answers its result as text.
    virtual std::string RunScript(const std::string& text) = 0;
    /// Makes `nameSpace.name(...)` callable. `argumentList` names the arguments in order: "key, value".
    virtual void RegisterFunction(const std::string& nameSpace, const std::string& name,
                                  const std::string& argumentList, Function function) = 0;

    virtual ~IScriptInstance() = default;
};
