#include "ui/view/tools/ArrayDialog.h"

#include "lingvel/I18N.h"

#include <QButtonGroup>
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
      linear(Tr("Linear"), this), radial(Tr("Radial"), this), numberOfCopies(this),
      groupEachSolid(Tr("Group each solid then array"), this) {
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
    auto* ok = new QPushButton(Tr("OK"));
    auto* cancel = new QPushButton(Tr("Cancel"));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    return buttons;
}
