#pragma once

#include "ui/preferences/ArdelSettings.h"
#include "ui/preferences/PreferencesDialogWidget.h"

class QLineEdit;

/// The local port of the link to Ardel, which is read when the link starts.
class ArdelPreferencesWidget final : public PreferencesDialogWidget {
public:
    explicit ArdelPreferencesWidget(QWidget* parent);

    bool Validate() override;
    void Apply() override;

private:
    QLineEdit* portEdit;
};
