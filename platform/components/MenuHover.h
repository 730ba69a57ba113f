#pragma once

class QMenu;
class QWidget;

/// A menu takes the pointer while it is open, so the button that opened it never hears that the pointer left it
/// meanwhile, and would look hovered until the pointer passed over it again. Each time the menu has closed, this tells
/// the button that the pointer has left it, unless the pointer is over it.
void ForgetHoverAfterMenu(QWidget* opener, QMenu* menu);
