#pragma once

#include <QDialog>

#include <string>

class QRadioButton;

/// Asks which objects Send to Ardel takes: the selected ones, or all that are visible but Ardel's context.
class SendToArdelDialog : public QDialog {
public:
    SendToArdelDialog(QWidget* parent, bool hasSelection, const std::string& documentName);

    bool IsSelectedOnly() const;

private:
    QRadioButton* selectedOnly = nullptr;
    QRadioButton* allVisible = nullptr;
};
