#pragma once

#include <QDialog>

/// The version numbers, the consent to usage data, and the licence.
class AboutDialog : public QDialog {
public:
    explicit AboutDialog(QWidget* parent);

private:
    void ShowDataCollectionDialog(bool approved);
};
