/*
 * A right click on a tile opens the button's own menu or a one-entry menu that leads to the path
 * in the file browser. Other buttons, and tiles of the samples, keep the usual QToolButton
 * behaviour.
 */
#include "ui/mainwindow/QToolButtonContextMenu.h"

#include "ui/common/Desktop.h"
#include "ui/common/UIStyle.h"

#include <QMenu>
#include <QMouseEvent>

QToolButtonContextMenu::QToolButtonContextMenu(QWidget* parent) : QToolButton(parent) {}

QToolButtonContextMenu::QToolButtonContextMenu(const std::string& path, QWidget* parent, bool isFile,
                                               bool useButtonMenu)
    : QToolButton(parent), path(path), isFile(isFile), useButtonMenu(useButtonMenu) {}

void QToolButtonContextMenu::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::RightButton || Velmo::Utils::IsSamplesPath(QString::fromStdString(path))) {
        QToolButton::mousePressEvent(event);
        return;
    }
    if (isFile && useButtonMenu) {
        showMenu();
        return;
    }
    // Folders ignore noContextMenu and still get the menu below.
    if (isFile && noContextMenu)
        return;

    QMenu menu;
    menu.addAction(UIStyle::ShowInExplorerText(), [isFile = isFile, path = path] {
        if (isFile)
            Velmo::Utils::ShowFileInExplorer(path);
        else
            Velmo::Utils::OpenDirectory(path);
    });
    // Blocks until the menu closes, so the menu can live on the stack.
    menu.exec(event->globalPos());
}
