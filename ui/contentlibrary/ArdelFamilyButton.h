#pragma once

#include "ui/mainwindow/QToolButtonContextMenu.h"

class QMenu;

/// A tile of the Content Library that stands for the types of one family. Each type is an action of its menu, which a
/// right click also opens; the button shows, and a click inserts, the type that was added or chosen last.
class ArdelFamilyButton : public QToolButtonContextMenu {
public:
    /// `path` is that of the family's first file.
    ArdelFamilyButton(const std::string& path, QWidget* parent);

    /// Adds a type to the menu, and makes it the one that the button shows.
    void AddVariant(QAction* variant);

    QMenu* GetMenu() const { return menu; }

private:
    QMenu* menu;
};
