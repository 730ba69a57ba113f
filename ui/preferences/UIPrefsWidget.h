#pragma once

#include "ui/preferences/PreferencesDialogWidget.h"

/// The theme and the size of the toolbar buttons. Its changes take effect at once.
class UIPrefsWidget final : public PreferencesDialogWidget {
public:
    explicit UIPrefsWidget(QWidget* parent);

    void Revert() override;

private:
    int initialTheme;
    bool initialLargeButtons;
};
