#pragma once

#include <QDialog>

#include <cstdint>

class QLineEdit;

/// Adds levels `distance` apart above the highest, or from the ground up if there is none. A failure is notified.
void AddLevelsOnTop(int count, double distance);

/// Asks how many levels to add and how far apart, and adds them.
class AddMulitpleLevelsDialog : public QDialog {
public:
    explicit AddMulitpleLevelsDialog(QWidget* parent);

private:
    void OnCountEdited();
    void OnDistanceEdited();
    void OnAccepted();
    /// Takes what was typed in either field, and shows the values in force.
    void SettleFields();

    QLineEdit* countField;
    QLineEdit* distanceField;
    /// The last valid values.
    std::uint64_t count;
    double distance;
};
