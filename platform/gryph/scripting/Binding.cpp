/*
 * Holds the parts of script binding that need no templates: reading a parameter list such as
 * "path, scope = 0", logging a bad Result, and shaping a call's outcome.
 */
#include "gryph/scripting/Binding.h"

#include <sstream>
#include <stdexcept>

namespace Gryph::Scripting {

// Commas split first, so a fallback cannot contain one: "[]" works, "[1, 2]" would be torn apart.
// Reading the name with >> strips the spaces around it, and an empty list gives no parameters.
std::vector<Parameter> ParseParameters(const std::string& list) {
    std::vector<Parameter> parameters;
    std::istringstream items(list);
    for (std::string item; std::getline(items, item, ',');) {
        Parameter parameter;
        const std::size_t equals = item.find('=');
        std::istringstream(item.substr(0, equals)) >> parameter.name;
        if (equals != std::string::npos)
            parameter.fallback.emplace(json::parse(item.substr(equals + 1)));
        parameters.push_back(std::move(parameter));
    }
    return parameters;
}

std::vector<Parameter> ParseParameters(const std::string& function, const std::string& list, std::size_t count) {
    auto parameters = ParseParameters(list);
    if (parameters.size() != count)
        throw std::logic_error(function + " has " + std::to_string(count) + " inputs, but is bound with: " + list);
    return parameters;
}

bool CheckResult(IScriptInstance& instance, const Result& result) {
    // Through the script's own console, which knows the running script.
    if (!result.IsGood())
        instance.RunScript("console.log(\"Gryph.Result\", " + ToStringLiteral(result.GetErrorString()) + ");");
    return result.IsGood();
}

json PackResults(json values, json ifNone) {
    if (values.empty())
        return ifNone;
    return values.size() == 1 ? std::move(values[0]) : std::move(values);
}

} // namespace Gryph::Scripting
