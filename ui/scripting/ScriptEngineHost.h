#pragma once

#include <QScriptValue>
#include <QStringList>

#include <string>

class QObject;
class QScriptEngine;
class QScriptEngineDebugger;

/// The one JavaScript engine of the process, with `console`, `require` and `reportTestResult`. All texts are UTF-8.

/// What EvaluateScriptFile() answers for a file that it cannot open.
inline constexpr int kScriptFileUnreadable = 13;

/// Replaces the engine by a fresh one, whose `require` also searches `testsDirectory`.
void CreateScriptEngine(const std::string& testsDirectory, bool noDebugger);
void DestroyScriptEngine();

/// When the script throws, the result is the exception and HasUncaughtScriptException() is true.
QScriptValue EvaluateScript(const std::string& program, const std::string& fileName);
QScriptValue EvaluateScriptFile(const std::string& path);

/// Null when there is no engine.
QScriptEngine* GetScriptEngine();
QScriptValue& GetScriptGlobalObject();
/// Shows an object, which the engine does not own, to scripts under a global name.
void RegisterScriptObject(const QString& name, QObject* object);

/// Ends the evaluation under way at its next step: the calls that it finished keep their effect, the one under way
/// finishes; a script that the debugger holds is let go to end. Nothing when no script runs. GUI thread only; an
/// interactive engine takes events while a script runs, so that a command can come here.
void AbortScriptEvaluation();

/// The debugger attached to the engine; null without an engine or when it was made without one.
QScriptEngineDebugger* GetScriptDebugger();

/// Whether script text is being evaluated at the moment.
bool IsScriptEvaluating();

/// Ends what a script, or a call from outside one, left unfinished: an undo state that it opened and did not apply is
/// rolled back, which the consoles are told. Does nothing while an evaluation is under way.
void EndUnfinishedScriptWork();

bool HasUncaughtScriptException();
int GetUncaughtScriptExceptionLineNumber();
QStringList GetUncaughtScriptExceptionBacktrace();
void ClearScriptExceptions();
/// Logs the uncaught exception, if any, with its line and backtrace, and clears it. False when there was none.
bool ReportUncaughtScriptException(const std::string& source);
