#include "ui/scripting/ScriptEngineHost.h"

#include "core/scripting/ConsoleLog.h"
#include "core/undo/ScriptState.h"
#include "ui/scripting/ScriptNatives.h"

#include <QAction>
#include <QEvent>
#include <QMainWindow>
#include <QScriptEngine>
#include <QScriptEngineDebugger>

#include <QScopeGuard>

#include <atomic>
#include <memory>
#include <mutex>

namespace {

/// How often an interactive engine lets the window take events while a script runs, so that it can be stopped.
constexpr int kEventIntervalMs = 100;

struct ScriptEngineHost {
    QScriptEngine engine;
    QScriptValue globalObject = engine.globalObject();
    std::unique_ptr<QScriptEngineDebugger> debugger;
};

/// Recursive, since a script's API call may evaluate further text.
std::recursive_mutex engineMutex;
/// Shared with each evaluation, since a script may run a command that replaces the engine.
std::shared_ptr<ScriptEngineHost> host;
/// Evaluations under way, on any thread.
std::atomic<int> evaluations = 0;

QScriptValue Evaluate(const QString& program, const std::string& fileName) {
    const std::scoped_lock lock(engineMutex);
    ++evaluations;
    const auto done = qScopeGuard([] {
        --evaluations;
        EndUnfinishedScriptWork();
    });
    const auto current = host;
    return current ? current->engine.evaluate(program, QString::fromStdString(fileName), 1) : QScriptValue();
}

/// Set on the debugger while it holds a script; its own state() does not tell.
constexpr const char* kHoldsScript = "velmoHoldsScript";

/// Lets a script that the debugger holds run on.
void ResumeFromDebugger(QScriptEngineDebugger& debugger) {
    if (debugger.property(kHoldsScript).toBool())
        debugger.action(QScriptEngineDebugger::ContinueAction)->trigger();
}

/// Closing the debugger's window while it holds a script lets the script run on, rather than leave it held with no
/// window to let it go: the editor would stay busy and the program could not end.
class ResumeOnClose : public QObject {
public:
    explicit ResumeOnClose(QScriptEngineDebugger& debugger) : QObject(&debugger), debugger(debugger) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Close)
            ResumeFromDebugger(debugger);
        return QObject::eventFilter(watched, event);
    }

private:
    QScriptEngineDebugger& debugger;
};

} // namespace

void CreateScriptEngine(const std::string& testsDirectory, bool noDebugger) {
    auto fresh = std::make_shared<ScriptEngineHost>();
    InstallScriptNatives(fresh->engine, QString::fromStdString(testsDirectory));
    if (!noDebugger) {
        fresh->debugger = std::make_unique<QScriptEngineDebugger>();
        fresh->debugger->attachTo(&fresh->engine);
        // The window is made when the debugger first holds a script.
        QScriptEngineDebugger* debugger = fresh->debugger.get();
        QObject::connect(debugger, &QScriptEngineDebugger::evaluationResumed, debugger,
                         [debugger] { debugger->setProperty(kHoldsScript, false); });
        QObject::connect(debugger, &QScriptEngineDebugger::evaluationSuspended, debugger, [debugger] {
            debugger->setProperty(kHoldsScript, true);
            static const char* const kWatched = "velmoResumesOnClose";
            QMainWindow* window = debugger->standardWindow();
            if (!window->property(kWatched).toBool()) {
                window->installEventFilter(new ResumeOnClose(*debugger));
                window->setProperty(kWatched, true);
            }
        });
        fresh->engine.setProcessEventsInterval(kEventIntervalMs);
    }
    const std::scoped_lock lock(engineMutex);
    host.swap(fresh);
}

void DestroyScriptEngine() {
    const std::scoped_lock lock(engineMutex);
    host.reset();
}

QScriptValue EvaluateScript(const std::string& program, const std::string& fileName) {
    return Evaluate(QString::fromStdString(program), fileName);
}

QScriptValue EvaluateScriptFile(const std::string& path) {
    const auto program = ReadScriptFile(QString::fromStdString(path));
    return program ? Evaluate(*program, path) : QScriptValue(kScriptFileUnreadable);
}

QScriptEngine* GetScriptEngine() {
    return host ? &host->engine : nullptr;
}

QScriptValue& GetScriptGlobalObject() {
    static QScriptValue none;
    return host ? host->globalObject : none;
}

void RegisterScriptObject(const QString& name, QObject* object) {
    const std::scoped_lock lock(engineMutex);
    if (host)
        host->globalObject.setProperty(
            name, host->engine.newQObject(object, QScriptEngine::QtOwnership, QScriptEngine::ExcludeDeleteLater));
}

void AbortScriptEvaluation() {
    if (!host || !host->engine.isEvaluating())
        return;
    host->engine.abortEvaluation();
    // A script held by the debugger ends only once the debugger lets it take its next step.
    if (host->debugger)
        ResumeFromDebugger(*host->debugger);
}

QScriptEngineDebugger* GetScriptDebugger() {
    return host ? host->debugger.get() : nullptr;
}

bool IsScriptEvaluating() {
    return evaluations > 0;
}

void EndUnfinishedScriptWork() {
    if (evaluations == 0 && Velmo::UndoManagement::DropScriptState())
        LogToConsoles("The undo state that the script opened was never applied, so its edits are taken back.");
}

bool HasUncaughtScriptException() {
    return host && host->engine.hasUncaughtException();
}

int GetUncaughtScriptExceptionLineNumber() {
    return host ? host->engine.uncaughtExceptionLineNumber() : -1;
}

QStringList GetUncaughtScriptExceptionBacktrace() {
    return host ? host->engine.uncaughtExceptionBacktrace() : QStringList();
}

void ClearScriptExceptions() {
    if (host)
        host->engine.clearExceptions();
}

bool ReportUncaughtScriptException(const std::string& source) {
    if (!HasUncaughtScriptException())
        return false;
    const std::string line = std::to_string(GetUncaughtScriptExceptionLineNumber());
    const QStringList backtrace = GetUncaughtScriptExceptionBacktrace();
    const std::string text = host->engine.uncaughtException().toString().toStdString();
    LogToConsolesWithSource("uncaught exception at line " + line + ": " + text, source);
    LogToConsolesWithSource(backtrace.join('\n').toStdString(), source);
    ClearScriptExceptions();
    return true;
}
