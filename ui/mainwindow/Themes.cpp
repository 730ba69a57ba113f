/*
 * Applies the chosen style sheet and remembers its path, falling back to the light theme when it
 * cannot be loaded.
 */
#include "ui/mainwindow/QtMainWindow.h"

#include "ui/common/Theme.h"
#include "ui/mainwindow/WindowSettings.h"

#include <iostream>

using namespace Velmo;

std::string CurrentThemeStyleSheet = kLightTheme;

void QtMainWindow::LoadStyleSheet() {
    std::cout << "Loading style sheet " << CurrentThemeStyleSheet << std::endl;
    if (!Theme::Apply(QString::fromStdString(CurrentThemeStyleSheet))) {
        std::cout << "Could not load style sheet " << CurrentThemeStyleSheet << std::endl;
        // Storing the fallback makes the theme queries below report the light theme, not the path
        // that failed.
        CurrentThemeStyleSheet = kLightTheme;
        Theme::Apply(kLightTheme);
    }
}

void QtMainWindow::SetThemeStyleSheet(const QString& path) {
    CurrentThemeStyleSheet = path.toStdString();
    LoadStyleSheet();
    // The toolbars and their popups must exist by now, since this resizes their buttons.
    ApplyToolbarIconSize();
    RequestSetDockIcons();
    WriteSettings();
}

bool QtMainWindow::IsLightThemeSelected() {
    return CurrentThemeStyleSheet == kLightTheme;
}

bool QtMainWindow::IsDarkThemeSelected() {
    return CurrentThemeStyleSheet == kDarkTheme;
}

bool QtMainWindow::IsBlueThemeSelected() {
    return CurrentThemeStyleSheet == kBlueTheme;
}
