#pragma once

#include "ui/scripting/ScriptTestRunner.h"

#include <QPointer>

class QDockWidget;
class QLabel;
class ScriptEditor;
class TestsTree;

/// The main window's script editor, tests and journal: tools for developers.
struct DeveloperState {
    DeveloperState() {
        testRun.isDirectory = true;
        testRun.recursive = true;
    }

    ScriptEditor* scriptEditor = nullptr;
    QPointer<QDockWidget> testsDock;
    TestsTree* testsTree = nullptr;

    /// The record of the runs started by the window's commands; each run resets it first.
    TestRunState testRun;
    bool testsRunning = false;

    /// Made by the first journaling command.
    QLabel* journalingLabel = nullptr;
};
