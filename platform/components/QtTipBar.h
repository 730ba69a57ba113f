#pragma once

#include <QFrame>

class QAction;
class QHBoxLayout;

/// A small bar over the 3D view: an icon, a text and a row of buttons. Derived bars show themselves when built.
class QtTipBar : public QFrame {
    Q_OBJECT

protected:
    /// The icon's path may be empty.
    QtTipBar(QWidget* parent, const QString& iconPath, const QString& text);

    /// Adds the action's button, with `name` as its tool tip if the action has no text. Skips a null action.
    void addButton(QAction* action, const QString& name = {});

    void addSeparator();

    /// Gives the bar its size and shows it above its siblings.
    void present();

private:
    QHBoxLayout* row;
};
