#pragma once

#include "core/cameras/View.h"

#include <vector>

class QAction;
class QToolButton;
class QVelmoAction;
class QWidget;

/// The side of a toolbar's icons, in pixels.
int ToolbarIconSize();
/// The side of the icons of the bars that float over the view and of the popup toolbars, in pixels.
int FloatingButtonSize();

/// The side of the icon on such a button. The images have no margin of their own.
int FloatingIconSize();

/// A column of buttons to float over the view. Its layout is a `QBoxLayout`.
QWidget* CreateFloatingNavBar(QWidget* parent, const std::vector<QAction*>& actions);

/// A button whose menu offers the named views.
QToolButton* CreateViewTypesMenu(QWidget* parent, const std::vector<QVelmoAction*>& projectionActions);

/// Makes a view-types button show the named view with that direction, if there is one.
void ShowViewDirection(QToolButton* button, Velmo::View::ViewDirection direction);
