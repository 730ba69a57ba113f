#include "ui/panels/levels/AddMulitpleLevelsDialog.h"

#include "core/document/Model.h"
#include "core/levels/Levels.h"
#include "core/notifications/UI.h"
#include "core/units/StringConversion.h"
#include "lingvel/I18N.h"
#include "ui/common/ExWidgets.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QPushButton>

using namespace Velmo;

namespace {

constexpr std::uint64_t kDefaultCount = 10;

QString CountText(std::uint64_t count) {
    return QString::number(count);
}

QString DistanceText(double distance) {
    return QString::fromStdString(StringConversion::LinearValueToString(distance, true));
}

/// Takes the field's value if the user has typed one that `check` accepts, and shows the value in force. False if it
/// was refused, which is notified.
template <class Value, class Check>
bool ReadField(QLineEdit* field, const Check& check, QString (*show)(Value), Value& value) {
    bool valid = true;
    if (field->text() != show(value)) {
        std::string refusal;
        const auto [accepted, typed] = check(Model::GetHistoryID(), field->text().toStdString(), refusal);
        if (accepted)
            value = typed;
        else
            UI::ShowError(refusal);
        valid = accepted;
    }
    field->setText(show(value));
    return valid;
}

/// Gives the field back the keyboard, for the user to type a value that can be used.
void Mend(QLineEdit* field) {
    field->setFocus(Qt::OtherFocusReason);
    field->selectAll();
}

} // namespace

void AddLevelsOnTop(int count, double distance) {
    const Gryph::HistoryID root = Model::GetHistoryID();
    const double elevation = Levels::GetElevationAboveLevels(root, distance);
    if (std::vector<Levels::LevelID> ids; !Levels::AddLevels(root, count, elevation, distance, ids))
        UI::ShowError(Tr("Unable to create the desired level."));
}

AddMulitpleLevelsDialog::AddMulitpleLevelsDialog(QWidget* parent)
    : QDialog(parent), countField(new QLineEditEx(this)), distanceField(new QLineEditEx(this)), count(kDefaultCount),
      distance(Levels::GetDefaultLevelHeight()) {
    setWindowTitle(Tr("Add Levels"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    okButton = buttons->button(QDialogButtonBox::Ok);
    okButton->setText(Tr("OK"));
    buttons->button(QDialogButtonBox::Cancel)->setText(Tr("Cancel"));

    auto* form = new QFormLayout(this);
    form->addRow(Tr("Number of levels"), countField);
    form->addRow(Tr("Distance between levels"), distanceField);
    form->addRow(buttons);
    countField->setText(CountText(count));
    distanceField->setText(DistanceText(distance));
    countField->selectAll();

    for (QLineEdit* field : {countField, distanceField})
        connect(field, &QLineEdit::returnPressed, this, [this] { returnPressed = true; });
    connect(countField, &QLineEdit::editingFinished, this, &AddMulitpleLevelsDialog::OnCountEdited);
    connect(distanceField, &QLineEdit::editingFinished, this, &AddMulitpleLevelsDialog::OnDistanceEdited);
    connect(buttons, &QDialogButtonBox::accepted, this, &AddMulitpleLevelsDialog::OnAccepted);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

bool AddMulitpleLevelsDialog::TakeLeftToOk() {
    // The field lets go of the keyboard after the focus has moved on.
    return std::exchange(returnPressed, false) || QApplication::focusWidget() == okButton;
}

void AddMulitpleLevelsDialog::OnCountEdited() {
    if (!TakeLeftToOk())
        ReadCount();
}

void AddMulitpleLevelsDialog::OnDistanceEdited() {
    if (!TakeLeftToOk())
        ReadDistance();
}

bool AddMulitpleLevelsDialog::ReadCount() {
    const auto check = [this](Gryph::HistoryID root, const std::string& text, std::string& refusal) {
        return Levels::IsValidNumberOfLevelsToAdd(root, text, distance, refusal);
    };
    return ReadField(countField, check, CountText, count);
}

bool AddMulitpleLevelsDialog::ReadDistance() {
    const auto check = [this](Gryph::HistoryID root, const std::string& text, std::string& refusal) {
        return Levels::IsValidLevelDeltaElevation(root, text, count, refusal);
    };
    return ReadField(distanceField, check, DistanceText, distance);
}

void AddMulitpleLevelsDialog::OnAccepted() {
    const bool countValid = ReadCount();
    const bool distanceValid = ReadDistance();
    if (!countValid || !distanceValid)
        return Mend(countValid ? distanceField : countField);
    accept();
    AddLevelsOnTop(static_cast<int>(count), distance);
}
