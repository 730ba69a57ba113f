/*
 * Offers the theme and the button size, and acts on each control as soon as it changes, through a
 * command or the main window. The constructor notes the values it finds before it builds the
 * controls, and Revert puts those back.
 */
#include "ui/preferences/UIPrefsWidget.h"

#include "core/commands/Commands.h"
#include "lingvel/I18N.h"
#include "ui/mainwindow/CommandNames.h"
#include "ui/mainwindow/QtMainWindow.h"
#include "ui/mainwindow/WindowSettings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>

namespace {

// The label is only marked for translation here and is translated when the box is filled. The
// style sheet identifies the theme in use, and the command switches to it.
struct ThemeChoice {
    const char* label;
    const char* styleSheet;
    const char* command;
};

// The order gives the rows of the theme box, so a row number is also an index here: row 1 is Dark.
constexpr ThemeChoice kThemes[] = {
    {TrNoop("Light"), kLightTheme, UICommand::kThemeLight},
    {TrNoop("Dark"), kDarkTheme, UICommand::kThemeDark},
    {TrNoop("Blue"), kBlueTheme, UICommand::kThemeBlue},
};

int FindCurrentTheme() {
    const auto* theme = std::ranges::find(kThemes, CurrentThemeStyleSheet, &ThemeChoice::styleSheet);
    // A style sheet that is not in the table counts as the first theme, Light.
    return theme == std::end(kThemes) ? 0 : static_cast<int>(theme - kThemes);
}

void SetTheme(int index) {
    Velmo::Commands::DoCommand(kThemes[index].command);
}

void SetLargeButtons(bool large) {
    // Does nothing while there is no main window.
    if (QtMainWindow* window = GetMainWindow())
        window->SetLargeButtons(large);
}

} // namespace

UIPrefsWidget::UIPrefsWidget(QWidget* parent)
    : PreferencesDialogWidget(parent), initialTheme(FindCurrentTheme()),
      initialLargeButtons(GetWindowSettings().largeButtons) {
    setObjectName("UIPrefsWidget");
    auto* largeButtonsBox = new QCheckBox(Tr("Large Toolbar Buttons"));
    largeButtonsBox->setChecked(initialLargeButtons);
    connect(largeButtonsBox, &QCheckBox::toggled, SetLargeButtons);

    auto* themeBox = new QComboBox;
    for (const ThemeChoice& theme : kThemes)
        themeBox->addItem(Tr(theme.label), theme.command);
    themeBox->setCurrentIndex(initialTheme);
    // Connected last, because adding the first item and setting the initial index both change the
    // current index, which would run a theme command while the page is being built.
    connect(themeBox, qOverload<int>(&QComboBox::currentIndexChanged), SetTheme);

    QFormLayout* rows = SetFrame(Tr("USER INTERFACE"));
    rows->addRow(CreateItemLabel(Tr("Toolbars")));
    rows->addRow(largeButtonsBox);
    rows->addRow(CreateItemLabel(Tr("Theme")));
    rows->addRow(themeBox);
}

void UIPrefsWidget::Revert() {
    SetTheme(initialTheme);
    SetLargeButtons(initialLargeButtons);
}
