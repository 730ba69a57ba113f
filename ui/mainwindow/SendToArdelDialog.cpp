/*
 * Builds a dialog with two radio buttons, OK and Cancel, and reports which choice is checked.
 * Cancel shows only in the dialog's result, so IsSelectedOnly means something only after the
 * dialog was accepted.
 */
#include "ui/mainwindow/SendToArdelDialog.h"

#include "lingvel/I18N.h"

#include <QDialogButtonBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

SendToArdelDialog::SendToArdelDialog(QWidget* parent, bool hasSelection, const std::string& documentName)
    : QDialog(parent) {
    setWindowTitle(QTr("Send to Ardel: ") + QString::fromStdString(documentName));
    // Removes the question-mark button that Windows puts in dialog title bars.
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    setObjectName("SendToArdelWidget");
    auto* layout = new QVBoxLayout(this);
    auto* group = new QGroupBox(QTr("Specify included objects"), this);
    auto* choices = new QVBoxLayout(group);
    // Radio buttons with the same parent exclude each other, so both must be children of the
    // group.
    selectedOnly = new QRadioButton(QTr("Selected only"), group);
    allVisible = new QRadioButton(QTr("All visible (except Ardel Context layer)"), group);
    choices->addWidget(selectedOnly);
    choices->addWidget(allVisible);
    // Without a selection the first choice is greyed out and the second is checked, so
    // IsSelectedOnly then returns false.
    selectedOnly->setEnabled(hasSelection);
    (hasSelection ? selectedOnly : allVisible)->setChecked(true);
    layout->addWidget(group);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Horizontal, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QTr("OK"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QTr("Cancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

bool SendToArdelDialog::IsSelectedOnly() const {
    return selectedOnly->isChecked();
}
