/*
 * Supplies the native functions that scripts call: console output, test failure reports and a
 * `require` for modules. InstallScriptNatives puts them on the engine's global object, and the
 * engine then passes them the calling context, from which they work out the script they act for.
 * Require finds a path through FindModule, and LoadModule evaluates that file in a scope of its
 * own. The module cache lives on the global object, so it is replaced together with the engine.
 */
#include "ui/scripting/ScriptNatives.h"

#include "core/scripting/ConsoleLog.h"

#include <QDebug>
#include <QDir>
#include <QScriptContextInfo>
#include <QScriptEngine>

namespace {

constexpr char kModuleCache[] = "$MODULES";

/// The call of `runtest` that led here, or else the outermost context.
QScriptContextInfo FindCallingScript(QScriptContext* context) {
    // Walks outward from the native call itself, so a message logged by a helper is credited to
    // the file of the test that called it.
    while (context->parentContext() && QScriptContextInfo(context).functionName() != "runtest")
        context = context->parentContext();
    return QScriptContextInfo(context);
}

std::string TextArgument(QScriptContext* context, int index) {
    return context->argument(index).toString().toStdString();
}

// One argument is the message; two are the category and then the message. With any other number
// nothing is logged.
QScriptValue ConsoleLog(QScriptContext* context, QScriptEngine* engine) {
    const std::string source = FindCallingScript(context).fileName().toStdString();
    if (context->argumentCount() == 1)
        LogToConsolesWithSource(TextArgument(context, 0), source);
    else if (context->argumentCount() == 2)
        LogToConsolesWithCategory(TextArgument(context, 0), TextArgument(context, 1), source);
    return engine->undefinedValue();
}

QScriptValue ConsoleClear(QScriptContext*, QScriptEngine* engine) {
    ClearConsoleLogs();
    return engine->undefinedValue();
}

QScriptValue ReportTestResult(QScriptContext* context, QScriptEngine* engine) {
    const QScriptContextInfo caller = FindCallingScript(context);
    if (TextArgument(context, 0) == "FAIL" && !caller.fileName().isEmpty()) {
        const QString location = caller.functionName() + "() @ line " + QString::number(caller.lineNumber());
        LogToConsolesWithCategory("FAIL", location.toStdString(), caller.fileName().toStdString());
    }
    return engine->undefinedValue();
}

/// Empty when no folder has the module.
QString FindModule(const QFileInfo& module, const QStringList& folders) {
    // Each folder is copied, since cd() below changes it.
    for (QDir folder : folders) {
        if (!folder.exists())
            continue;
        // For "lib/util.js" the module's path is "lib", so the search enters that subfolder and
        // looks for "util.js". The cleaned absolute path also serves as the cache key.
        folder.cd(module.path());
        const QString candidate = QDir::cleanPath(folder.absoluteFilePath(module.fileName()));
        if (QFileInfo::exists(candidate))
            return candidate;
    }
    return {};
}

QScriptValue LoadModule(QScriptEngine* engine, const QString& path) {
    QScriptValue cache = engine->globalObject().property(kModuleCache);
    // A path that was not loaded yet yields an invalid value. A later `require` of the same path
    // gets the stored exports without running the file again.
    if (const QScriptValue cached = cache.property(path); cached.isValid())
        return cached;

    // The pushed context gives the module its own variables, with `exports` among them, instead of
    // the globals. It must be matched by popContext() below.
    QScriptValue scope = engine->pushContext()->activationObject();
    scope.setProperty("exports", engine->newObject());
    // Cached before it runs, so that modules which require each other come to an end.
    cache.setProperty(path, scope.property("exports"));
    // An unreadable file counts as an empty program and so exports an empty object. Passing the
    // path as file name lets a nested `require` search from this module's folder.
    engine->evaluate(ReadScriptFile(path).value_or(QString()), path, 1);
    const QScriptValue exports = scope.property("exports");
    engine->popContext();
    // Stored again because the module may have assigned a new object to `exports`, which the entry
    // made before the run would not show.
    cache.setProperty(path, exports);
    return exports;
}

QScriptValue Require(QScriptContext* context, QScriptEngine* engine) {
    const QString moduleName = context->argument(0).toString() + ".js";
    const QString caller = QScriptContextInfo(context->parentContext()).fileName();
    QStringList folders = engine->globalObject().property("require").property("paths").toVariant().toStringList();
    // The calling script's folder comes before the `paths` list, or the working directory when the
    // caller has no file name. The list is read at each call, so scripts can change it.
    folders.prepend(caller.isEmpty() ? "." : QFileInfo(caller).path());

    const QString path = FindModule(QFileInfo(moduleName), folders);
    if (path.isEmpty()) {
        qDebug() << "require() file not found: " << moduleName;
        return engine->undefinedValue();
    }
    return LoadModule(engine, path);
}

} // namespace

void InstallScriptNatives(QScriptEngine& engine, const QString& testsDirectory) {
    QScriptValue console = engine.newObject();
    console.setProperty("log", engine.newFunction(ConsoleLog));
    console.setProperty("clear", engine.newFunction(ConsoleClear));

    QStringList folders{"./"};
    if (!testsDirectory.isEmpty())
        folders.append(testsDirectory);
    QScriptValue require = engine.newFunction(Require);
    require.setProperty("paths", engine.toScriptValue(folders));

    QScriptValue global = engine.globalObject();
    global.setProperty("console", console);
    global.setProperty(kModuleCache, engine.newObject());
    global.setProperty("require", require);
    global.setProperty("reportTestResult", engine.newFunction(ReportTestResult));
}

std::optional<QString> ReadScriptFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return QString::fromUtf8(file.readAll().constData());
}
