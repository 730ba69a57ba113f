/*
 * Shows the auto-save state that the core is working with, not the stored settings, and hands
 * changes to the functions that update both.
 */
#include "ui/preferences/AutoSaveWidget.h"

#include "core/autosave/AutoSave.h"
#include "lingvel/I18N.h"
#include "ui/common/ExWidgets.h"
#include "ui/preferences/AutoSaveSettings.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLabel>

AutoSaveWidget::AutoSaveWidget(QWidget* parent)
    : PreferencesDialogWidget(parent), enabledBox(new QCheckBox(Tr("AutoSave enabled"))),
      intervalSpinBox(new QSpinBoxEx) {
    setObjectName("AutoSaveWidget");
    auto* intervalLabel = new QLabel(Tr("AutoSave interval (minutes)"));
    intervalSpinBox->setRange(kMinAutoSaveMinutes, kMaxAutoSaveMinutes);
    intervalSpinBox->setValue(GetAutoSaveMinutes());
    enabledBox->setChecked(Velmo::AutoSave::IsEnabled());
    // The box already has its state here, so the label and the interval start out matching it and
    // then follow its toggles.
    for (QWidget* widget : std::initializer_list<QWidget*>{intervalLabel, intervalSpinBox}) {
        widget->setEnabled(enabledBox->isChecked());
        connect(enabledBox, &QCheckBox::toggled, widget, &QWidget::setEnabled);
    }

    QFormLayout* rows = SetFrame(Tr("AUTOSAVE"));
    rows->addRow(CreateHelperText(
        Tr("If Velmo is closed unexpectedly with unsaved changes, you'll find a backup file (*.vmdb) in the same "
           "directory as the original file. \n\nWhen available, you can open backup files in Velmo and re-save them as "
           "normal Velmo files.")));
    rows->addRow(enabledBox);
    rows->addRow(intervalLabel, intervalSpinBox);
}

void AutoSaveWidget::Apply() {
    if (enabledBox->isChecked() != Velmo::AutoSave::IsEnabled())
        SetAutoSaveEnabled(enabledBox->isChecked());
    // Comparing with the core leaves an untouched setting alone: a stored 1000 runs as 720 and is
    // shown as 720, so OK without an edit keeps 1000 in the file.
    if (intervalSpinBox->value() != GetAutoSaveMinutes())
        SetAutoSaveMinutes(intervalSpinBox->value());
}
