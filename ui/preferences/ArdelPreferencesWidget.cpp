/*
 * Edits the port as text that a validator holds to plain digits from 0 to 65535. The stored value
 * is read when the page is built and written back by Apply, which does no checking itself and so
 * relies on Validate having passed first. The dialog calls them in that order.
 */
#include "ui/preferences/ArdelPreferencesWidget.h"

#include "lingvel/I18N.h"
#include "ui/common/ExWidgets.h"
#include "ui/common/HelpBox.h"
#include "ui/common/QMessageBoxEx.h"

#include <QFormLayout>
#include <QIntValidator>
#include <QLabel>
#include <QSettings>

ArdelPreferencesWidget::ArdelPreferencesWidget(QWidget* parent)
    : PreferencesDialogWidget(parent), portEdit(new QLineEditEx(this)) {
    setObjectName("Ardel Preferences");
    auto* portValidator = new QIntValidator(0, std::numeric_limits<quint16>::max(), this);
    // Plain digits only: a port with a group separator would be read back as 0.
    QLocale digits = QLocale::c();
    digits.setNumberOptions(QLocale::RejectGroupSeparator);
    portValidator->setLocale(digits);
    portEdit->setValidator(portValidator);
    portEdit->setText(QString::number(QSettings().value(kArdelPortKey, 0).toInt()));

    const QString help =
        Tr("This is the local port used for communicating between Velmo and Ardel.\n\n0 is the default, indicating a "
           "dynamic port, and is the recommended value.\n\nIf 0 is not working, you can enter a specific port number "
           "between 1 and 65535. \n\nVelmo is only connected to Ardel using this port number when Velmo is launched "
           "from Ardel.");
    SetFrame("ARDEL")->addRow(portEdit,
                              Velmo::Utils::CreateHelpButtonRow(this, help, new QLabel(Tr("Local Connection Port"))));
}

bool ArdelPreferencesWidget::Validate() {
    // An empty field fails here too, since the validator treats it as unfinished input; the
    // default has to be typed as 0.
    if (portEdit->hasAcceptableInput())
        return true;
    // The dialog answers by switching to this page, so the field is in view before the message box
    // blocks.
    emit ShowRequested();
    portEdit->setFocus();
    portEdit->selectAll();
    QMessageBoxEx::Critical(this, Tr("Error"), Tr("Ardel communication port must be in the 0-65535 range."));
    return false;
}

void ArdelPreferencesWidget::Apply() {
    QSettings().setValue(kArdelPortKey, portEdit->text());
}
