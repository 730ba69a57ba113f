// The example plug-in's native add-in. It needs only the installed header gryph/scripting/IScriptInstance.h, which
// brings nlohmann::json as `json`, and is built as a shared object:
//
//     g++ -std=c++20 -shared -fPIC -I<Velmo's include folder> ExampleAddIn.cpp -o libexample-addin.so

#include "gryph/scripting/IScriptInstance.h"

#include <string>

namespace {

/// Example.Greet(name): a greeting, to show that the add-in answers.
json Greet(IScriptInstance*, json& arguments) {
    const auto name = arguments.find("name");
    const std::string who = name != arguments.end() && name->is_string() ? name->get<std::string>() : "stranger";
    return "Hello, " + who + ", from the example add-in";
}

} // namespace

/// Velmo calls this once the add-in is loaded. It must keep this plain, undecorated name.
extern "C" __attribute__((visibility("default"))) void RegisterAPIMethods(IScriptInstance* instance) {
    instance->RegisterFunction("Example", "Greet", "name", Greet);
}
