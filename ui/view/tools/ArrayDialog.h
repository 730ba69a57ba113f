#pragma once

#include <QCheckBox>
#include <QDialog>
#include <QRadioButton>
#include <QSpinBox>

#include <cstdint>

/// A number of copies that tells when a typed text was no number within its range, which a spin box puts back
/// silently to the number before it.
class CopiesSpinBox final : public QSpinBox {
public:
    explicit CopiesSpinBox(QWidget* parent);
    /// Whether the text last typed was put back so; forgotten at the next change.
    bool WasRefused() const { return refused; }
    void Forget() { refused = false; }

protected:
    void fixup(QString& input) const override;
    void stepBy(int steps) override;

private:
    mutable bool refused = false;
};

/// Asks how the selection is to be copied into an array. It keeps the last choices between runs.
class ArrayDialog : public QDialog {
    Q_OBJECT

public:
    explicit ArrayDialog(QWidget* parent);
    /// Stays open, with the number of copies to be typed again, while that is not a number that an array can have.
    void accept() override;
    void done(int result) override;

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
    CopiesSpinBox numberOfCopies;
};
