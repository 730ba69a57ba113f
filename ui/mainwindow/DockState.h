#pragma once

#include <QDockWidget>
#include <QPointer>
#include <QTimer>

#include <map>
#include <string>
#include <vector>

class QPlainTextEdit;

/// The main window's docks.
struct DockState {
    struct Entry {
        QPointer<QDockWidget> dock; ///< Null once a plug-in's panel is removed.
        Qt::DockWidgetArea area;    ///< Where it was added; the user may have moved it since.
        bool shownBeforeDisabling = false;
    };

    /// In the order in which they were added.
    std::vector<Entry> entries;
    bool disabled = false;

    /// Qt makes tab bars as docks move, so their icons are set when the moves have settled.
    QTimer iconTimer;
    QPointer<QDockWidget> dockToRaise;

    std::string panelLastEntered;
    QPlainTextEdit* scriptOutput = nullptr;
};
