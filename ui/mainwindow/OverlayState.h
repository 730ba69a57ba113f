#pragma once

#include <QPointer>
#include <QWidget>

#include <vector>

class ArrayDialog;
class QAction;

/// What the main window floats over the view.
struct OverlayState {
    /// From the top.
    std::vector<QWidget*> navigationBars;

    QWidget* editInContextTip = nullptr;
    QWidget* finishOperationTip = nullptr;
    // The actions outlive the finish-operation tips, each of which replaces the last.
    QAction* confirm = nullptr;
    QAction* cancel = nullptr;
    QAction* next = nullptr;
    QAction* back = nullptr;

    /// Kept so that it opens with the values last used.
    ArrayDialog* arrayDialog = nullptr;
    bool dimensionEditorOpen = false;
};
