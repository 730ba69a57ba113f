/*
 * Shows whether a journal is running, which types it records and which file it goes to. The types
 * and the file live in the settings, while the running state is asked of Gryph, both when the page
 * is built and again in Apply. Browsing only fills in the file field; storing and starting or
 * stopping wait for Apply.
 */
#include "ui/preferences/JournalingPreferences.h"

#include "gryph/journal/Journal.h"
#include "lingvel/I18N.h"
#include "ui/common/ExWidgets.h"
#include "ui/common/SaveDialog.h"
#include "ui/mainwindow/FileFilters.h"
#include "ui/mainwindow/QtMainWindow.h"
#include "ui/preferences/JournalSettings.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSettings>

// The field shows the fallback path when no file is stored, and Apply then stores that path as the
// chosen one.
JournalingPreferences::JournalingPreferences(QWidget* parent)
    : PreferencesDialogWidget(parent), startStopBox(new QCheckBox(Tr("Journal Start/Stop"))), typeList(new QListWidget),
      journalFileEdit(new QLineEditEx(GetJournalFileName())) {
    setWindowTitle(Tr("Journaling Preferences"));
    bool journaling = false;
    Gryph::ReadOrDefault(Gryph::APIIsJournalingReadOnly(journaling));
    startStopBox->setChecked(journaling);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(startStopBox);
    layout->addWidget(CreateTypesBox());
    layout->addLayout(CreateFileRow());
}

QWidget* JournalingPreferences::CreateTypesBox() {
    const QStringList chosen = GetJournalingTypes();
    // The rows come from Gryph's names, not from the settings, so a stored type that Gryph doesn't
    // name gets no row and is dropped by the next Apply. Setting a check state is also what makes
    // the check box of a row appear.
    for (const std::string& name : Gryph::GetJournalTypeNames()) {
        const QString type = QString::fromStdString(name);
        (new QListWidgetItem(type, typeList))->setCheckState(chosen.contains(type) ? Qt::Checked : Qt::Unchecked);
    }
    auto* box = new QGroupBox(Tr("Journal types"));
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(typeList);
    return box;
}

QLayout* JournalingPreferences::CreateFileRow() {
    auto* browseButton = new QPushButton("...");
    browseButton->setToolTip(Tr("Browse..."));
    browseButton->setAutoDefault(false);
    connect(browseButton, &QPushButton::clicked, this, &JournalingPreferences::BrowseJournalLocation);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(Tr("Journal file name: ")));
    row->addWidget(journalFileEdit, 1);
    row->addWidget(browseButton);
    return row;
}

void JournalingPreferences::BrowseJournalLocation() {
    Velmo::Files::FileOptionsList types;
    types.Add(Velmo::Files::JsExportOptions(), true);
    const QString path = Velmo::Utils::GetSaveFileName(this, Tr("Set journal location"), journalFileEdit->text(),
                                                       QString::fromStdString(JoinFileFilters(types)));
    // The path is empty when the choice is cancelled, and the field keeps its text.
    if (!path.isEmpty())
        journalFileEdit->setText(path);
}

void JournalingPreferences::Apply() {
    QStringList chosen;
    for (int row = 0; row < typeList->count(); ++row)
        if (typeList->item(row)->checkState() == Qt::Checked)
            chosen << typeList->item(row)->text();
    QSettings settings;
    settings.setValue(kJournalingTypesKey, chosen);
    settings.setValue(kJournalFileNameKey, journalFileEdit->text());
    // Last, so that a journal started here has the new types and file.
    bool journaling = false;
    // Asked again, since journaling may have changed after the page was built. The window's call
    // takes no target state, so it is made only when the box and the actual state differ.
    Gryph::ReadOrDefault(Gryph::APIIsJournalingReadOnly(journaling));
    if (journaling != startStopBox->isChecked())
        if (QtMainWindow* window = GetMainWindow())
            window->DebugJournalingStartStop();
}
