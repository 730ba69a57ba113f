#pragma once

#include "components/QtTipBar.h"

/// The bar that is shown while a group is edited.
class QtEditInContextTip final : public QtTipBar {
    Q_OBJECT

public:
    QtEditInContextTip(QWidget* parent, QAction* finish, QAction* exitToParent, QAction* undo, QAction* redo);
};
