#include "ui/mainwindow/QVelmoKeepOpenMenu.h"

QVelmoKeepOpenMenu::QVelmoKeepOpenMenu(const QString& title, QWidget* parent) : QMenu(title, parent) {}

void QVelmoKeepOpenMenu::mouseReleaseEvent(QMouseEvent* event) {
    QAction* action = activeAction();
    if (!action || !action->isEnabled() || action->data().toString() != kKeepOpen) {
        QMenu::mouseReleaseEvent(event);
        return;
    }
    // A menu neither triggers a disabled action nor closes for it.
    action->setEnabled(false);
    QMenu::mouseReleaseEvent(event);
    action->setEnabled(true);
    action->trigger();
}
