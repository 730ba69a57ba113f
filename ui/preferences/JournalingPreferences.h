#pragma once

#include "ui/preferences/PreferencesDialogWidget.h"

class QCheckBox;
class QLineEdit;
class QListWidget;

/// Chooses what the journal records and where it goes, and starts or stops it.
class JournalingPreferences final : public PreferencesDialogWidget {
public:
    explicit JournalingPreferences(QWidget* parent);

    void Apply() override;

private:
    QWidget* CreateTypesBox();
    QLayout* CreateFileRow();
    void BrowseJournalLocation();

    QCheckBox* startStopBox;
    QListWidget* typeList;
    QLineEdit* journalFileEdit;
};
