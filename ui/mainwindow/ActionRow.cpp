#include "ui/mainwindow/ActionRow.h"

#include "lingvel/I18N.h"
#include "ui/mainwindow/QVelmoAction.h"
#include "ui/mainwindow/QVelmoKeepOpenMenu.h"
#include "ui/mainwindow/QtMainWindow.h"

#include <QActionGroup>

QVelmoAction* MakeAction(QObject* parent, const ActionRow& row, QMenu* refreshMenu) {
    auto* action = row.isChecked || row.isEnabled
                       ? new QVelmoAction(parent, Tr(row.text), Tr(row.statusTip), row.icon, row.command, refreshMenu,
                                          row.isChecked, row.isEnabled ? row.isEnabled : AlwaysTrue)
                       : new QVelmoAction(parent, Tr(row.text), Tr(row.statusTip), row.icon, row.command);
    action->setObjectName(QString::fromStdString(row.command));
    return action;
}

std::vector<QVelmoAction*> AddActions(QMenu* menu, const ActionRows& rows) {
    const bool keepsOpen = dynamic_cast<QVelmoKeepOpenMenu*>(menu) != nullptr;
    std::vector<QVelmoAction*> actions;
    for (const ActionRow& row : rows) {
        if (!row.text) {
            menu->addSeparator();
            continue;
        }
        QVelmoAction* action = actions.emplace_back(MakeAction(menu->parent(), row, menu));
        if (keepsOpen && action->isCheckable())
            QtMainWindow::AddKeepOpenAction(menu, action);
        else
            menu->addAction(action);
    }
    return actions;
}

void MakeExclusive(const std::vector<QVelmoAction*>& actions) {
    auto* group = new QActionGroup(actions.front()->parent());
    for (QVelmoAction* action : actions)
        group->addAction(action);
}
