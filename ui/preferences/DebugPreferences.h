#pragma once

#include "core/messages/MessageListener.h"
#include "ui/preferences/DeveloperSettings.h"
#include "ui/preferences/PreferencesDialogWidget.h"

#include <map>

class QCheckBox;
class QComboBox;
class QLabel;

/// The developers' switches, which are read at the next start, and the server environment.
class DebugPreferences final : public PreferencesDialogWidget, public Velmo::MessageListener {
public:
    explicit DebugPreferences(QWidget* parent);

    void Apply() override;

private:
    QLayout* CreateEnvironmentRow();
    void UpdateSignInLabel();

    std::map<QString, QCheckBox*> boxes; ///< by settings key
    QComboBox* environmentBox;
    QLabel* signInLabel;
};
