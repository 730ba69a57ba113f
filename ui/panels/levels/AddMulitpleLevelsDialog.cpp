#include "ui/panels/levels/AddMulitpleLevelsDialog.h"

#include "core/document/Model.h"
#include "core/levels/Levels.h"
#include "core/notifications/UI.h"
#include "core/units/StringConversion.h"
#include "lingvel/I18N.h"
#include "ui/common/ExWidgets.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QPushButton>

using namespace Velmo;

namespace {

constexpr std::uint64_t kDefaultCount = 10;

/// Takes the field's value if the user has typed one that `check` accepts.
template <class Value>
void ReadField(const QLineEdit* field, std::pair<bool, Value> (*check)(const std::string&, std::string&),
               Value& value) {
    if (!field->isModified())
        return;
    std::string refusal;
    if (const auto [valid, typed] = check(field->text().toStdString(), refusal); valid)
        value = typed;
    else
        UI::ShowError(refusal);
}

} // namespace

void AddLevelsOnTop(int count, double distance) {
    const Gryph::HistoryID root = Model::GetHistoryID();
    const double elevation = Levels::GetLevels(root, false).empty() ? 0 : Levels::GetMaxLevelElevation(root) + distance;
    if (std::vector<Levels::LevelID> ids; !Levels::AddLevels(root, count, elevation, distance, ids))
        UI::ShowError(Tr("Unable to create the desired level."));
}

AddMulitpleLevelsDialog::AddMulitpleLevelsDialog(QWidget* parent)
    : QDialog(parent), countField(new QLineEditEx(this)), distanceField(new QLineEditEx(this)), count(kDefaultCount),
      distance(Levels::GetDefaultLevelHeight()) {
    setWindowTitle(Tr("Add Levels"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(Tr("OK"));
    buttons->button(QDialogButtonBox::Cancel)->setText(Tr("Cancel"));

    auto* form = new QFormLayout(this);
    form->addRow(Tr("Number of levels"), countField);
    form->addRow(Tr("Distance between levels"), distanceField);
    form->addRow(buttons);
    SettleFields();
    countField->selectAll();

    connect(countField, &QLineEdit::editingFinished, this, &AddMulitpleLevelsDialog::OnCountEdited);
    connect(distanceField, &QLineEdit::editingFinished, this, &AddMulitpleLevelsDialog::OnDistanceEdited);
    connect(buttons, &QDialogButtonBox::accepted, this, &AddMulitpleLevelsDialog::OnAccepted);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void AddMulitpleLevelsDialog::OnCountEdited() {
    ReadField(countField, Levels::IsValidNumberOfLevelsToAdd, count);
    countField->setText(QString::number(count));
}

void AddMulitpleLevelsDialog::OnDistanceEdited() {
    ReadField(distanceField, Levels::IsValidLevelDeltaElevation, distance);
    distanceField->setText(QString::fromStdString(StringConversion::LinearValueToString(distance, true)));
}

void AddMulitpleLevelsDialog::OnAccepted() {
    SettleFields();
    accept();
    AddLevelsOnTop(static_cast<int>(count), distance);
}

void AddMulitpleLevelsDialog::SettleFields() {
    OnCountEdited();
    OnDistanceEdited();
}
