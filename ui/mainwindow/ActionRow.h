#pragma once

#include <functional>
#include <string>
#include <vector>

class QMenu;
class QObject;
class QVelmoAction;

/// A command as one row of a menu's or toolbar's table. The texts are untranslated.
struct ActionRow {
    const char* text = nullptr; ///< A row without one is a separator.
    const char* statusTip = "";
    std::string command = {};
    const char* icon = "";
    std::function<bool()> isChecked = {}; ///< Makes the action checkable.
    std::function<bool()> isEnabled = {}; ///< Without it the action is always enabled.
};

using ActionRows = std::vector<ActionRow>;

/// The row's action, whose object name is its command. Its predicates, if it has any, are asked
/// whenever `refreshMenu` is about to show.
QVelmoAction* MakeAction(QObject* parent, const ActionRow& row, QMenu* refreshMenu = nullptr);

/// Appends the rows to the menu and returns their actions. In a `QVelmoKeepOpenMenu` the checkable
/// ones leave the menu open.
std::vector<QVelmoAction*> AddActions(QMenu* menu, const ActionRows& rows);

/// Lets only one of the actions be checked at a time.
void MakeExclusive(const std::vector<QVelmoAction*>& actions);
