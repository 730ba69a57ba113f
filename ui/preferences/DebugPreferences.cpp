/*
 * Builds one check box for each row of a table of switches and keeps the boxes by settings key, so
 * that Apply can store them in one loop. The server environment and the sign-in state go through
 * SignInManager instead of the settings. The label beside the environment follows the sign-in
 * messages while the page exists.
 */
#include "ui/preferences/DebugPreferences.h"

#include "lingvel/I18N.h"
#include "ui/account/SignInManager.h"
#include "ui/app/Language.h"
#include "ui/mainwindow/QtMainWindow.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QSettings>

namespace {

struct Switch {
    const char* key;
    const char* label;
    bool initiallyOn;
};

// A new row is enough to add a switch, as the constructor and Apply both work from this table. The
// last value counts while the key is missing from the settings; after the first OK the key is
// stored.
constexpr Switch kSwitches[] = {
    {kTestWindowsVisibleKey, TrNoop("Show Development Window(s)"), false},
    {"FilterMemLeaks", TrNoop("Filter Memory Leaks"), true},
    {kAutoloadPluginsKey, TrNoop("Autoload Plugins"), true},
    {kLocaleDebugModeSetting, TrNoop("Locale Debug Mode"), false},
};

} // namespace

DebugPreferences::DebugPreferences(QWidget* parent)
    : PreferencesDialogWidget(parent), environmentBox(new QComboBox), signInLabel(new QLabel) {
    setWindowTitle(Tr("Development Preferences"));
    auto* layout = new QVBoxLayout(this);
    for (const Switch& setting : kSwitches) {
        QCheckBox* box = boxes[setting.key] = new QCheckBox(Tr(setting.label));
        box->setChecked(QSettings().value(setting.key, setting.initiallyOn).toBool());
        layout->addWidget(box);
    }
    layout->addLayout(CreateEnvironmentRow());
    layout->addStretch();
    // The message reports changes, so the label also needs the direct call below for its first
    // text.
    On(Velmo::kPelloraAuthenticationStatusChanged, [this] { UpdateSignInLabel(); });
    UpdateSignInLabel();
}

QLayout* DebugPreferences::CreateEnvironmentRow() {
    // In the order of Environment.
    environmentBox->addItems({QTr("Dev"), QTr("Staging"), QTr("Production")});
    environmentBox->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    environmentBox->setCurrentIndex(static_cast<int>(SignInManager::Instance()->GetEnvironment()));
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(Tr("Pellora:")));
    row->addWidget(environmentBox);
    row->addWidget(signInLabel, 1);
    return row;
}

void DebugPreferences::UpdateSignInLabel() {
    const SignInManager* account = SignInManager::Instance();
    signInLabel->setText(account->IsLoggedIn() ? QString::fromStdString(account->GetUserId()) : "Logged Out");
}

void DebugPreferences::Apply() {
    for (const auto& [key, box] : boxes)
        QSettings().setValue(key, box->isChecked());
    // The index is cast straight to the enum, so the order of the items in CreateEnvironmentRow
    // must match its values.
    SignInManager::Instance()->SetEnvironment(static_cast<SignInManager::Environment>(environmentBox->currentIndex()));
    if (boxes[kTestWindowsVisibleKey]->isChecked())
        if (QtMainWindow* window = GetMainWindow())
            window->CreateTestWindows();
}
