/*
 * Builds the button bars that float over the view and works out icon and button sizes from the
 * large-buttons setting. Bars and the view-types button share one button factory, so they look
 * alike. ShowViewDirection keeps the view-types button in step with the camera.
 */
#include "ui/mainwindow/NavigationBars.h"

#include "components/MenuHover.h"
#include "lingvel/I18N.h"
#include "ui/mainwindow/QVelmoAction.h"
#include "ui/mainwindow/ViewProjections.h"
#include "ui/mainwindow/WindowSettings.h"

#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

constexpr double kLargeButtonScale = 1.5;
constexpr int kNormalFloatingButtonSize = 45;
constexpr int kNormalFloatingIconSize = 30;
constexpr int kBarMargin = 4;

QToolButton* CreateBarButton(QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setObjectName("FloatingNavBarButton");
    button->setIconSize({FloatingIconSize(), FloatingIconSize()});
    button->setMinimumSize(FloatingButtonSize(), FloatingButtonSize());
    // A click must not take the keyboard away from the view, where the active tool reads its keys.
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

} // namespace

// Rounds to the nearest pixel: a default height of 25 would become 37.5 and then 38 with large
// buttons.
int ToolbarIconSize() {
    return static_cast<int>(
        std::lround(DefaultToolbarIconHeight * (GetWindowSettings().largeButtons ? kLargeButtonScale : 1.0)));
}

// With large buttons the icon fills the button. Otherwise a 30 pixel icon sits in a 45 pixel
// button, with 7.5 pixels to spare on each side.
int FloatingButtonSize() {
    return GetWindowSettings().largeButtons ? ToolbarIconSize() : kNormalFloatingButtonSize;
}

int FloatingIconSize() {
    return GetWindowSettings().largeButtons ? ToolbarIconSize() : kNormalFloatingIconSize;
}

QWidget* CreateFloatingNavBar(QWidget* parent, const std::vector<QAction*>& actions) {
    auto* bar = new QWidget(parent);
    bar->setObjectName("FloatingNavBar");
    auto* layout = new QVBoxLayout(bar);
    layout->setContentsMargins(kBarMargin, kBarMargin, kBarMargin, kBarMargin);
    layout->setSpacing(0);
    for (QAction* action : actions) {
        QToolButton* button = CreateBarButton(bar);
        // The button takes its icon, text and enabled state from the action and follows later
        // changes to it.
        button->setDefaultAction(action);
        layout->addWidget(button);
    }
    return bar;
}

QToolButton* CreateViewTypesMenu(QWidget* parent, const std::vector<QVelmoAction*>& projectionActions) {
    QToolButton* button = CreateBarButton(parent);
    auto* menu = new QMenu(Tr("&View Types"), button);
    menu->setObjectName("ViewTypeMenu");
    for (QVelmoAction* action : projectionActions)
        menu->addAction(action);
    button->setMenu(menu);
    button->setPopupMode(QToolButton::InstantPopup);
    ForgetHoverAfterMenu(button, menu);
    // Gives the button an icon and a text before the camera has reported a direction.
    ShowViewDirection(button, Velmo::View::ViewDirection::Top);
    return button;
}

void ShowViewDirection(QToolButton* button, Velmo::View::ViewDirection direction) {
    for (const auto& [viewDirection, row] : GetViewProjectionInfo()) {
        // The camera changes on every frame of a drag, and an icon is read from its file when set.
        if (viewDirection != direction || button->text() == QTr(row.text))
            continue;
        button->setIcon(QIcon(row.icon));
        // The text doubles as the record of what is shown, which the test above compares, so icon
        // and text must change together.
        button->setText(Tr(row.text));
        button->setToolTip(button->text());
    }
}
