#pragma once

#include "evaluator/HostLink.h"

#include <QMainWindow>

class QLabel;
class QPlainTextEdit;

namespace Kinetra {

/// The sandbox's one window: the graph's text, and the buttons that run, open, save it and pick geometry in Velmo.
/// It has no canvas of nodes: a graph is edited as its JSON text.
class SandboxWindow : public QMainWindow {
public:
    explicit SandboxWindow(HostLink& link);

    /// Shows the graph that the link holds.
    void ShowGraph();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    /// Takes the text into the graph; false, with a message, when it is no graph.
    bool TakeText();
    void Run();
    void Open();
    bool Save();
    bool SaveAs();
    void Select();
    void SetStatus(const QString& text);

    HostLink& link;
    QPlainTextEdit* text;
    QLabel* status;
    bool dirty = false;
    bool showing = false;
};

} // namespace Kinetra
