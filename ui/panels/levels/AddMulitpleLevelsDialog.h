#pragma once

#include <QDialog>

#include <cstdint>

class QLineEdit;
class QPushButton;

/// Adds levels `distance` apart above the highest, or from the ground up if there is none. A failure is notified.
void AddLevelsOnTop(int count, double distance);

/// Asks how many levels to add and how far apart, and adds them.
///
/// A field takes what was typed when it lets go of the keyboard, or else when OK is pressed. A value that is refused
/// then gives way to the last valid one, and keeps the dialog open, so that OK adds only the levels that it shows.
class AddMulitpleLevelsDialog : public QDialog {
public:
    explicit AddMulitpleLevelsDialog(QWidget* parent);

private:
    void OnCountEdited();
    void OnDistanceEdited();
    void OnAccepted();
    /// Whether a field that has finished its editing leaves its text to OK: after Return, which presses OK, or when the
    /// keyboard goes to OK.
    bool TakeLeftToOk();
    /// Each takes what was typed, if it passes with the other field's value, and shows the value in force. False if it
    /// was refused.
    bool ReadCount();
    bool ReadDistance();

    QLineEdit* countField;
    QLineEdit* distanceField;
    QPushButton* okButton = nullptr;
    bool returnPressed = false;
    /// The last valid values.
    std::uint64_t count;
    double distance;
};
