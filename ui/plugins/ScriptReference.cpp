/*
 * Builds the Markdown from the argument lists of the instance, the Qt meta-object of ScriptQtAPI
 * and one entry added by hand. All of them are merged by namespace in sorted maps and sets, so the
 * text does not depend on the order of registration and a repeated line appears once.
 */
#include "ui/plugins/ScriptReference.h"

#include "gryph/scripting/ScriptInstance.h"
#include "ui/plugins/ScriptQtAPI.h"

#include <QMetaMethod>

#include <map>
#include <set>

namespace {

constexpr char kIntroduction[] =
    "# Script reference\n"
    "\n"
    "Every function that Velmo gives scripts and plug-ins, by namespace, with its arguments. [Scripting](scripting.md)\n"
    "explains the conventions, and [plug-ins](plugins.md) the objects of plug-in pages. This file is generated from\n"
    "the registered functions: after changing them, run `VELMO_WRITE_SCRIPT_REFERENCE=1 ctest -R ScriptReference`.\n";

/// The invokable methods of the object `Velmo` itself, once each, with their parameter names.
std::set<std::string> DescribeVelmoMethods() {
    std::map<std::string, std::string> longest;
    const QMetaObject& meta = ScriptQtAPI::staticMetaObject;
    // Starting at methodOffset leaves out the methods inherited from QObject.
    for (int index = meta.methodOffset(); index < meta.methodCount(); ++index) {
        const QMetaMethod method = meta.method(index);
        if (method.methodType() != QMetaMethod::Method || method.access() != QMetaMethod::Public)
            continue;
        const QString parameters = QString::fromUtf8(method.parameterNames().join(", "));
        // Qt lists a method with default arguments once for each shorter form too. For f(a, b = 1)
        // it gives "a, b" and "a"; the longest list wins, whichever comes first.
        std::string& entry = longest[method.name().toStdString()];
        if (parameters.size() >= static_cast<int>(entry.size()))
            entry = parameters.toStdString();
    }
    std::set<std::string> lines;
    for (const auto& [name, parameters] : longest)
        lines.insert("`" + name + "(" + parameters + ")`");
    return lines;
}

} // namespace

std::string DescribeScriptFunctions(const Gryph::ScriptInstance& instance) {
    std::map<std::string, std::set<std::string>> namespaces;
    for (const auto& [dottedName, argumentList] : instance.GetArgumentLists()) {
        // The last dot separates the function: "Velmo.Testing.UpdateUI" becomes UpdateUI(bUpdate)
        // under Velmo.Testing. A name without a dot would serve as both, since npos + 1 is 0.
        const std::size_t dot = dottedName.rfind('.');
        namespaces[dottedName.substr(0, dot)].insert("`" + dottedName.substr(dot + 1) + "(" + argumentList + ")`");
    }
    for (const std::string& method : DescribeVelmoMethods())
        namespaces["Velmo"].insert(method);
    // InstallMessageListenerFactory sets this function on the engine directly, so the instance has
    // no argument list for it.
    namespaces["Velmo.Messaging"].insert("`NewMessageListener()`");

    std::string text = kIntroduction;
    for (const auto& [name, functions] : namespaces) {
        text += "\n## " + name + "\n\n";
        for (const std::string& function : functions)
            text += "- " + function + "\n";
    }
    return text;
}
