#pragma once

#include "components/QtTipBar.h"

/// The bar of a tool that has several steps: what to do now, and Back, Next, Confirm and Cancel.
class QtFinishOperationTip final : public QtTipBar {
    Q_OBJECT

public:
    /// An action that is not offered is null.
    QtFinishOperationTip(QWidget* parent, const QString& iconPath, const QString& text, QAction* confirm,
                         QAction* cancel, QAction* next, QAction* back);
};
