#include "ui/mainwindow/QtMainWindow.h"

#include "ui/materials/SetUVAttrsDialog.h"

void QtMainWindow::DebugSetUVAttrs() {
    // The dialog is the window's child for as long as the window lives, so that the values typed stay.
    auto* dialog = findChild<SetUVAttrsDialog*>(QString(), Qt::FindDirectChildrenOnly);
    if (!dialog)
        dialog = new SetUVAttrsDialog(this);
    dialog->show();
    dialog->raise();
}
