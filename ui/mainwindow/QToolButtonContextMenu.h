#pragma once

#include <QToolButton>

#include <string>

/// A tile of a library panel. It stands for a file or a folder, which a right click offers to show
/// in the file browser; the shipped samples have no such menu.
class QToolButtonContextMenu : public QToolButton {
public:
    explicit QToolButtonContextMenu(QWidget* parent);
    QToolButtonContextMenu(const std::string& path, QWidget* parent, bool isFile, bool useButtonMenu);

    std::string path;
    bool isFile = false;
    bool useButtonMenu = false; ///< A right click on a file opens the button's own menu instead.
    bool noContextMenu = false; ///< A right click on a file without a menu of its own does nothing.

protected:
    void mousePressEvent(QMouseEvent* event) override;
};
