#include "ui/view/tools/ArrayDialog.h"

#include "lingvel/I18N.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

namespace {

constexpr const char* kHeaderName = "DialogHeader";

QLabel* CreateHeader(const QString& text) {
    auto* label = new QLabel(text);
    label->setObjectName(kHeaderName);
    return label;
}

QFrame* CreateSeparator() {
    auto* line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

void MakeExclusive(QRadioButton& checked, QRadioButton& other) {
    auto* group = new QButtonGroup(checked.parentWidget());
    group->addButton(&checked);
    group->addButton(&other);
    checked.setChecked(true);
}

} // namespace

ArrayDialog::ArrayDialog(QWidget* parent)
    : QDialog(parent), totalLength(Tr("Total Length"), this), lengthBetweenCopies(Tr("Length between copies"), this),
      linear(Tr("Linear"), this), radial(Tr("Radial"), this), groupEachSolid(Tr("Group each solid then array"), this),
      numberOfCopies(this) {
    setWindowTitle(Tr("Array Properties"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    MakeExclusive(totalLength, lengthBetweenCopies);
    MakeExclusive(linear, radial);
    numberOfCopies.setMinimum(1);
    groupEachSolid.setChecked(true);

    auto* grid = new QGridLayout(this);
    grid->addLayout(CreateChoices(), 0, 0);
    grid->addLayout(CreateButtons(), 1, 0);
}

QLayout* ArrayDialog::CreateChoices() {
    auto* choices = new QVBoxLayout;
    choices->setObjectName(kHeaderName);
    choices->addWidget(CreateHeader(Tr("Distance")));
    choices->addWidget(&totalLength);
    choices->addWidget(&lengthBetweenCopies);
    choices->addWidget(CreateSeparator());
    choices->addWidget(CreateHeader(Tr("Type")));
    choices->addWidget(&linear);
    choices->addWidget(&radial);
    choices->addWidget(CreateSeparator());
    choices->addWidget(&groupEachSolid);
    choices->addWidget(new QLabel(Tr("Number of copies")));
    choices->addWidget(&numberOfCopies);
    return choices;
}

QLayout* ArrayDialog::CreateButtons() {
    // A button box makes OK the default, so Return in the number of copies accepts.
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Ok)->setText(Tr("OK"));
    buttons->button(QDialogButtonBox::Cancel)->setText(Tr("Cancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QHBoxLayout;
    layout->addWidget(buttons);
    return layout;
}
