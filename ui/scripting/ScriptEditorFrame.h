#pragma once

#include <QFrame>

class QToolBar;
class ScriptEditor;

/// The script editor below a toolbar of its run buttons. Run As Test is offered to developers who show the test
/// windows.
class ScriptEditorFrame final : public QFrame {
    Q_OBJECT

public:
    explicit ScriptEditorFrame(QWidget* parent);
    ~ScriptEditorFrame() override;

    ScriptEditor* GetEditor() const { return editor; }

private:
    QToolBar* toolbar;
    ScriptEditor* editor;
};
