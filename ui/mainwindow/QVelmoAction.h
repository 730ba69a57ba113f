#pragma once

#include <QAction>

#include <functional>
#include <string>

class QMenu;

/// Predicates for actions whose state never varies.
extern const std::function<bool()> AlwaysTrue;
extern const std::function<bool()> AlwaysFalse;

/// An action that runs a named command and shows the command's key binding beside its label.
class QVelmoAction : public QAction {
public:
    QVelmoAction(QObject* parent, const QString& text, const QString& statusTip, const QString& iconPath,
                 const std::string& commandName);

    /// An action whose state is refreshed each time `menu` is about to show. It is checkable unless
    /// `isChecked` is empty; `isEnabled` must not be empty.
    QVelmoAction(QObject* parent, const QString& text, const QString& statusTip, const QString& iconPath,
                 const std::string& commandName, QMenu* menu, std::function<bool()> isChecked,
                 std::function<bool()> isEnabled);

    /// Changes the label and keeps the key binding beside it.
    void SetLabel(const QString& text);

private:
    void UpdateTexts();

    QString label;
    QString shortcutText;
};
