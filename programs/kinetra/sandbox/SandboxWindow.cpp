/*
 * Keeps the editor's text, the graph that the link holds and Velmo's view of that graph in step.
 * Edits stay in the editor until an action needs them: Run, Save, Save As and Select first call
 * TakeText, which loads the text into the graph and tells Velmo which bake nodes came or went.
 * ShowGraph goes the other way, from the graph to the editor. The dirty flag marks edits that are
 * not saved, and closing the window asks about them.
 */
#include "sandbox/SandboxWindow.h"

#include <QCloseEvent>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <set>

namespace Kinetra {

namespace {

// The Ids alone, as a set, so that TakeText can compare the graph before and after a load whatever
// the order of its nodes.
std::set<std::string> BakeNodeIds(const Velmo::KinetraFile& graph) {
    std::set<std::string> ids;
    for (const Velmo::KinetraNodeRecord& node : graph.GetBakeNodes())
        ids.insert(std::get<0>(node));
    return ids;
}

} // namespace

// The editor and the label are made without a parent; the layout and setCentralWidget hand them to
// the window, which then deletes them.
SandboxWindow::SandboxWindow(HostLink& link) : link(link), text(new QPlainTextEdit), status(new QLabel) {
    setWindowTitle("Kinetra Sandbox");
    auto* central = new QWidget;
    auto* layout = new QVBoxLayout(central);
    auto* buttons = new QHBoxLayout;
    const std::pair<const char*, std::function<void()>> actions[] = {
        {"Run", [this] { Run(); }},        {"Open", [this] { Open(); }},     {"Save", [this] { Save(); }},
        {"Save As", [this] { SaveAs(); }}, {"Select", [this] { Select(); }},
    };
    for (const auto& [label, action] : actions) {
        auto* button = new QPushButton(label);
        // The connection keeps its own copy of the function, so it may outlive the local array.
        connect(button, &QPushButton::clicked, this, action);
        buttons->addWidget(button);
    }
    buttons->addStretch();
    layout->addLayout(buttons);
    QFont mono("Monospace");
    mono.setStyleHint(QFont::TypeWriter);
    text->setFont(mono);
    layout->addWidget(text);
    status->setWordWrap(true);
    layout->addWidget(status);
    setCentralWidget(central);
    resize(760, 620);
    // The signal also comes when ShowGraph fills the editor, and that is no edit of the user's.
    connect(text, &QPlainTextEdit::textChanged, this, [this] {
        if (!showing)
            dirty = true;
    });
}

void SandboxWindow::ShowGraph() {
    // setPlainText emits textChanged before it returns, so the flag has to be up around that call
    // and down again right after it, or later typing would not count as a change.
    showing = true;
    text->setPlainText(QString::fromStdString(static_cast<std::string>(link.Graph())));
    showing = false;
    dirty = false;
    setWindowTitle(QString("Kinetra Sandbox - %1").arg(QString::fromStdString(link.Graph().GetKTGFileName())));
}

void SandboxWindow::SetStatus(const QString& message) {
    status->setText(message);
}

bool SandboxWindow::TakeText() {
    Velmo::KinetraFile& graph = link.Graph();
    // Taken before the load, which replaces the nodes that the comparison needs.
    const std::set<std::string> before = BakeNodeIds(graph);
    if (!graph.LoadKTGText(text->toPlainText().toStdString())) {
        SetStatus("This text is no graph: it must be a JSON object whose \"Nodes\" each have an \"Id\" and a "
                  "\"ConcreteType\".");
        return false;
    }
    // With bake nodes a and b before and b and c after, Velmo hears that a was deleted and c was
    // added. A node that keeps its Id causes neither command, and a text that fails to load sends
    // nothing.
    const std::set<std::string> after = BakeNodeIds(graph);
    for (const std::string& id : before)
        if (!after.contains(id))
            link.Send({{"cmd", "bakeNodeDeleted"}, {"params", {{"GUID", id}}}});
    for (const Velmo::KinetraNodeRecord& node : graph.GetBakeNodes())
        if (!before.contains(std::get<0>(node)))
            link.Send({{"cmd", "bakeNodeAdded"},
                       {"params",
                        {{"GUID", std::get<0>(node)},
                         {"NodeName", std::get<1>(node)},
                         {"IsSetAsInput", std::get<2>(node)},
                         {"IsSetAsOutput", std::get<3>(node)}}}});
    return true;
}

void SandboxWindow::Run() {
    if (!TakeText())
        return;
    // Running does not save, so dirty is passed on and stays as it is.
    const Outcome outcome = link.EvaluateAndReport(dirty);
    SetStatus(outcome.error.empty() ? QString("Evaluated: %1 file(s) for Velmo.").arg(outcome.written.size())
                                    : QString::fromStdString("The graph did not run: " + outcome.error));
}

void SandboxWindow::Open() {
    const QString path = QFileDialog::getOpenFileName(this, "Open Graph", {}, "Kinetra graphs (*.ktg)");
    if (path.isEmpty())
        return;
    // The file is tried on a scratch graph first, so that one which does not load leaves the
    // link's graph and the editor alone.
    Velmo::KinetraFile opened;
    if (!opened.LoadKTGFile(path.toStdString())) {
        QMessageBox::warning(this, "Kinetra Sandbox", "This file holds no graph: " + path);
        return;
    }
    link.Graph().LoadKTGFile(path.toStdString());
    ShowGraph();
    link.Send({{"cmd", "openFile"}, {"params", {{"fileName", path.toStdString()}, {"fromSaveAs", false}}}});
}

bool SandboxWindow::Save() {
    if (!TakeText())
        return false;
    // A graph without a file name goes through SaveAs, which takes the text a second time. The
    // bake nodes are then the same before and after, so Velmo is not told of them twice.
    const std::string path = link.Graph().GetKTGFileName();
    if (path.empty())
        return SaveAs();
    if (!link.Graph().WriteKTGFile(path)) {
        QMessageBox::warning(this, "Kinetra Sandbox", QString::fromStdString("Cannot write " + path));
        return false;
    }
    dirty = false;
    link.Send({{"cmd", "workspaceSaved"}});
    SetStatus("Saved.");
    return true;
}

// False when the text is no graph, the dialog is cancelled or the file cannot be written; Save
// passes this on, and closeEvent then keeps the window open.
bool SandboxWindow::SaveAs() {
    if (!TakeText())
        return false;
    QString path = QFileDialog::getSaveFileName(this, "Save Graph As", {}, "Kinetra graphs (*.ktg)");
    if (path.isEmpty())
        return false;
    if (!path.endsWith(".ktg"))
        path += ".ktg";
    if (!link.Graph().WriteKTGFile(path.toStdString())) {
        QMessageBox::warning(this, "Kinetra Sandbox", "Cannot write " + path);
        return false;
    }
    dirty = false;
    ShowGraph();
    link.Send({{"cmd", "openFile"}, {"params", {{"fileName", path.toStdString()}, {"fromSaveAs", true}}}});
    return true;
}

void SandboxWindow::Select() {
    // The nodes on offer must be those of the text as it now stands, not of the last run.
    if (!TakeText())
        return;
    QStringList nodes;
    for (const Velmo::KinetraNodeRecord& node : link.Graph().GetSelectionNodes(false))
        nodes << QString::fromStdString(std::get<0>(node));
    if (nodes.isEmpty()) {
        SetStatus("The graph has no SelectFromVelmo node.");
        return;
    }
    // Stays true when a single node makes the dialog needless; otherwise the dialog sets it to
    // false on Cancel.
    bool chosen = true;
    const QString node =
        nodes.size() == 1 ? nodes.front() : QInputDialog::getItem(this, "Select", "Node", nodes, 0, false, &chosen);
    if (chosen)
        link.Send({{"cmd", "startSelectMode"}, {"params", {{"GUID", node.toStdString()}}}});
}

void SandboxWindow::closeEvent(QCloseEvent* event) {
    if (dirty) {
        const auto answer = QMessageBox::question(this, "Kinetra Sandbox", "Save the changes to the graph?",
                                                  QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
        // A save that fails or is cancelled counts as Cancel, so the edits are not lost. An exit
        // that comes over the link also closes the window and so passes through this question.
        if (answer == QMessageBox::Cancel || (answer == QMessageBox::Save && !Save())) {
            event->ignore();
            return;
        }
    }
    link.Disconnect();
    event->accept();
}

} // namespace Kinetra
