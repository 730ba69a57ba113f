#pragma once

#include <QCheckBox>
#include <QDialog>
#include <QRadioButton>
#include <QSpinBox>

#include <cstdint>

/// Asks how the selection is to be copied into an array. It keeps the last choices between runs.
class ArrayDialog : public QDialog {
    Q_OBJECT

public:
    explicit ArrayDialog(QWidget* parent);

    /// Whether the distance spans the whole array rather than one step of it.
    bool IsTotalLength() const { return totalLength.isChecked(); }
    bool IsRadial() const { return radial.isChecked(); }
    /// The number of copies, not counting the original.
    int64_t GetNumberOfCopies() const { return numberOfCopies.value(); }
    bool IsGroupEachSolid() const { return groupEachSolid.isChecked(); }

private:
    QLayout* CreateChoices();
    QLayout* CreateButtons();

    QRadioButton totalLength;
    QRadioButton lengthBetweenCopies;
    QRadioButton linear;
    QRadioButton radial;
    // In the order of the layout, which is the order of Tab.
    QCheckBox groupEachSolid;
    QSpinBox numberOfCopies;
};
