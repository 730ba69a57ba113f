/*
 * Adds the buttons in order from Back to Cancel, unlike the parameters; the names given here serve
 * only actions that have no text.
 */
#include "components/QtFinishOperationTip.h"

#include "lingvel/I18N.h"

QtFinishOperationTip::QtFinishOperationTip(QWidget* parent, const QString& iconPath, const QString& text,
                                           QAction* confirm, QAction* cancel, QAction* next, QAction* back)
    : QtTipBar(parent, iconPath, text) {
    addButton(back, Tr("Back"));
    addButton(next, Tr("Next"));
    addButton(confirm, Tr("Confirm"));
    addButton(cancel, Tr("Cancel"));
    present();
}
