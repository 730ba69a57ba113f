/*
 * Puts finish and exit first, and undo and redo behind a separator; present comes last, so that
 * the bar is sized with its buttons.
 */
#include "components/QtEditInContextTip.h"

#include "lingvel/I18N.h"

QtEditInContextTip::QtEditInContextTip(QWidget* parent, QAction* finish, QAction* exitToParent, QAction* undo,
                                       QAction* redo)
    : QtTipBar(parent, ":/Images/Toolbars/button_group_edit_in_context@2x.png", Tr("Editing Group")) {
    addButton(finish);
    addButton(exitToParent);
    addSeparator();
    addButton(undo);
    addButton(redo);
    present();
}
