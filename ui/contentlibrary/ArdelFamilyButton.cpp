/*
 * Gives the button a menu, opened by the arrow beside it, and shows the variant that was added
 * last.
 */
#include "ui/contentlibrary/ArdelFamilyButton.h"

#include <QMenu>

ArdelFamilyButton::ArdelFamilyButton(const std::string& path, QWidget* parent)
    : QToolButtonContextMenu(path, parent, true, true), menu(new QMenu(this)) {
    setPopupMode(QToolButton::MenuButtonPopup);
    setMenu(menu);
}

void ArdelFamilyButton::AddVariant(QAction* variant) {
    menu->addAction(variant);
    setDefaultAction(variant);
}
