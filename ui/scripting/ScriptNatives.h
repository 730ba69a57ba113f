#pragma once

#include <QString>

#include <optional>

class QScriptEngine;

/// Gives an engine `console`, `reportTestResult`, and `require` with its search folders and its cache `$MODULES`.
void InstallScriptNatives(QScriptEngine& engine, const QString& testsDirectory);

/// The UTF-8 text of a file up to its first NUL byte; nothing when it cannot be opened.
std::optional<QString> ReadScriptFile(const QString& path);
