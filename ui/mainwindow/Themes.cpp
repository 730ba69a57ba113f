#include "ui/mainwindow/QtMainWindow.h"

#include "ui/common/Theme.h"
#include "ui/mainwindow/WindowSettings.h"

#include <iostream>

using namespace Velmo;

std::string CurrentThemeStyleSheet = Theme::kLight;

void QtMainWindow::LoadStyleSheet() {
    std::cout << "Loading style sheet " << CurrentThemeStyleSheet << std::endl;
    if (!Theme::Apply(QString::fromStdString(CurrentThemeStyleSheet))) {
        std::cout << "Could not load style sheet " << CurrentThemeStyleSheet << std::endl;
        CurrentThemeStyleSheet = Theme::kLight;
        Theme::Apply(Theme::kLight);
    }
}

void QtMainWindow::SetThemeStyleSheet(const QString& path) {
    CurrentThemeStyleSheet = path.toStdString();
    LoadStyleSheet();
    ApplyToolbarIconSize();
    RequestSetDockIcons();
    WriteSettings();
}

bool QtMainWindow::IsLightThemeSelected() {
    return CurrentThemeStyleSheet == Theme::kLight;
}

bool QtMainWindow::IsDarkThemeSelected() {
    return CurrentThemeStyleSheet == Theme::kDark;
}

bool QtMainWindow::IsBlueThemeSelected() {
    return CurrentThemeStyleSheet == Theme::kBlue;
}
