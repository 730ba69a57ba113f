#pragma once

#include <QMenu>

class IVelmoWidget;
class QVelmoAction;

/// The Edit menu. It adds itself to the menu bar of the window that it is given.
class EditMenu : public QMenu {
public:
    /// Throws `std::runtime_error` for a null widget.
    explicit EditMenu(IVelmoWidget* widget);

    // The window enables these and shows them on toolbars.
    QVelmoAction* undoAction = nullptr;
    QVelmoAction* redoAction = nullptr;
};
