/*
 * Builds the dialog that asks for the distance, type, grouping and number of copies of an array,
 * and holds it open while the number typed is out of range. The spin box notes in fixup() that it
 * replaced a text, accept() looks at that note before closing, and done() clears it on the way
 * out. The choices themselves live in the widgets, which is how they last from one run to the
 * next.
 */
#include "ui/view/tools/ArrayDialog.h"

#include "core/notifications/UI.h"
#include "core/tools/ToolUI.h"
#include "lingvel/I18N.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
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

// Radio buttons of one parent exclude each other, and all four have the dialog as theirs. Without
// a group for each pair, choosing Radial would clear Total Length. The parent owns the group, so
// the buttons need one before this is called.
void MakeExclusive(QRadioButton& checked, QRadioButton& other) {
    auto* group = new QButtonGroup(checked.parentWidget());
    group->addButton(&checked);
    group->addButton(&other);
    checked.setChecked(true);
}

} // namespace

CopiesSpinBox::CopiesSpinBox(QWidget* parent) : QSpinBox(parent) {
    setRange(1, Velmo::ToolUI::kMostArrayCopies);
    // Not at every change of the value: putting back the number before also tells of one.
    connect(lineEdit(), &QLineEdit::textEdited, this, &CopiesSpinBox::Forget);
}

// Qt calls this when editing ends on a text that is not acceptable, such as 0 or an empty one. The
// base class then puts the previous number back, so this is the moment to note it; the method is
// const, hence the mutable flag.
void CopiesSpinBox::fixup(QString& input) const {
    refused = true;
    QSpinBox::fixup(input);
}

// A step chooses a number anew, so an earlier refusal no longer counts.
void CopiesSpinBox::stepBy(int steps) {
    Forget();
    QSpinBox::stepBy(steps);
}

// The widgets are members with the dialog as parent. They are destroyed before the QDialog base
// and leave its list of children then, so it does not delete them a second time.
ArrayDialog::ArrayDialog(QWidget* parent)
    : QDialog(parent), totalLength(Tr("Total Length"), this), lengthBetweenCopies(Tr("Length between copies"), this),
      linear(Tr("Linear"), this), radial(Tr("Radial"), this), groupEachSolid(Tr("Group each solid then array"), this),
      numberOfCopies(this) {
    setWindowTitle(Tr("Array Properties"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    MakeExclusive(totalLength, lengthBetweenCopies);
    MakeExclusive(linear, radial);
    groupEachSolid.setChecked(true);

    auto* grid = new QGridLayout(this);
    grid->addLayout(CreateChoices(), 0, 0);
    grid->addLayout(CreateButtons(), 1, 0);
}

void ArrayDialog::accept() {
    // By now the spin box shows a valid number again, so its value cannot tell of the refusal. The
    // note stands until the number is typed or stepped anew, or the dialog closes.
    if (numberOfCopies.WasRefused()) {
        Velmo::UI::ShowError(Tr("An array has 1 to 10,000 copies."));
        numberOfCopies.setFocus(Qt::OtherFocusReason);
        numberOfCopies.selectAll();
        return;
    }
    QDialog::accept();
}

// Accepting and rejecting both end here, so the next run of the dialog does not begin with an old
// refusal.
void ArrayDialog::done(int result) {
    numberOfCopies.Forget();
    QDialog::done(result);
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
    // QDialog::accept is virtual, so this reaches the check in ArrayDialog::accept().
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QHBoxLayout;
    layout->addWidget(buttons);
    return layout;
}
