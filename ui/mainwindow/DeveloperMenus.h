#pragma once

class QtMainWindow;

/// Appends the menus that stay hidden until their shortcut is pressed: Tech Preview, and the developer menu for those
/// who have its access code.
void AddDeveloperMenus(QtMainWindow& window);

/// Registers the commands of the developer menu that are not registered yet. They are registered at start when the
/// menu is shown, and when its shortcut shows it, so that its entries work at once.
void RegisterDeveloperCommands(QtMainWindow& window);
