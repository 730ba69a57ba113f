#pragma once

#include "ui/preferences/PreferencesDialogWidget.h"

class QCheckBox;
class QSpinBox;

/// Switches auto-save on or off and sets its interval.
class AutoSaveWidget final : public PreferencesDialogWidget {
public:
    explicit AutoSaveWidget(QWidget* parent);

    void Apply() override;

private:
    QCheckBox* enabledBox;
    QSpinBox* intervalSpinBox;
};
