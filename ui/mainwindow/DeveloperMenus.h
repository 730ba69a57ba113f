#pragma once

class QtMainWindow;

/// Appends the menus that stay hidden until their shortcut is pressed: Tech Preview, and the developer menu for those
/// who have its access code.
void AddDeveloperMenus(QtMainWindow& window);
