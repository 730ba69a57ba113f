/*
 * Shows a fixed-size notice during the download; cancelling ends it as rejected and ClosedSignal
 * ends it as accepted, so the dialog's result tells the two apart.
 */
#include "ui/view/sun/QtSolarAnalysisWaitDialog.h"

#include "lingvel/I18N.h"

#include <QBoxLayout>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>

// Customizing the window with only a title hint leaves out the close button; Escape still rejects,
// like Cancel.
QtSolarAnalysisWaitDialog::QtSolarAnalysisWaitDialog(QWidget* parent)
    : QDialog(parent, Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setWindowTitle(Tr("Solar Analysis"));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Cancel)->setText(Tr("Cancel Solar Analysis"));

    auto* layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(new QLabel(Tr("Weather station data download is in progress.")));
    layout->addWidget(new QLabel(Tr("Please wait until download is finished.")));
    layout->addWidget(buttons);

    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(this, &QtSolarAnalysisWaitDialog::ClosedSignal, this, &QDialog::accept);
}
