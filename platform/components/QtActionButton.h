#pragma once

#include <QPushButton>

class QAction;

/// A push button that triggers an action and follows its icon, tips, enabled state and checked state.
class QtActionButton : public QPushButton {
    Q_OBJECT

public:
    /// Without `showText` the button's text is the caller's to set.
    QtActionButton(QAction* action, bool showText, QWidget* parent = nullptr);
};
