/*
 * Copies the action's state into the button at once and again on each change signal. A click goes
 * the other way: it triggers the action, whose resulting state the button then takes over.
 */
#include "components/QtActionButton.h"

#include <QAction>

QtActionButton::QtActionButton(QAction* action, bool showText, QWidget* parent) : QPushButton(parent) {
    const auto follow = [this, action, showText] {
        if (showText)
            setText(action->text());
        setIcon(action->icon());
        setToolTip(action->toolTip());
        setStatusTip(action->statusTip());
        setEnabled(action->isEnabled());
        setCheckable(action->isCheckable());
        setChecked(action->isChecked());
    };
    follow();
    connect(action, &QAction::changed, this, follow);
    connect(this, &QPushButton::clicked, action, &QAction::trigger);
}
