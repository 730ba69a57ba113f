/*
 * Builds the look that pages share: a header of fixed height above a body, form columns with
 * common margins, and labels told apart by their object names. A page calls one of the two
 * SetFrame overloads once and then fills its rows with the labels made here.
 */
#include "ui/preferences/PreferencesDialogWidget.h"

#include <QFormLayout>
#include <QLabel>

namespace {

constexpr QMargins kPageMargins(10, 0, 0, 0);
constexpr QMargins kHeaderMargins(10, 5, 5, 5);
constexpr QMargins kColumnMargins(16, 16, 16, 16);
constexpr int kRowSpacing = 10;

// The role becomes the object name, which style sheet selectors can match. The label has no parent
// until a layout takes it in.
QLabel* CreateLabel(const QString& text, const char* role) {
    auto* label = new QLabel(text);
    label->setObjectName(role);
    return label;
}

} // namespace

void PreferencesDialogWidget::SetFrame(const QString& title, QWidget* body) {
    auto* header = new QWidget(this);
    header->setObjectName("PrefsHeaderLabelWidget");
    header->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto* headerLayout = new QFormLayout(header);
    headerLayout->setContentsMargins(kHeaderMargins);
    headerLayout->addRow(CreateLabel(title, "PrefsHeaderLabel"));

    // This installs the layout on the page itself. A widget holds a single layout, so a page can
    // be framed only once.
    auto* layout = new QVBoxLayout(this);
    layout->setObjectName("verticalLayout");
    layout->setContentsMargins(kPageMargins);
    layout->addWidget(header);
    layout->addWidget(body);
}

QFormLayout* PreferencesDialogWidget::SetFrame(const QString& title) {
    QFormLayout* rows = CreateColumn();
    // The column's widget serves as the body, and its layout is handed back so that the caller can
    // add rows after the frame stands.
    SetFrame(title, rows->parentWidget());
    return rows;
}

QFormLayout* PreferencesDialogWidget::CreateColumn() {
    auto* column = new QWidget(this);
    column->setObjectName("PrefsContainerWidget");
    auto* rows = new QFormLayout(column);
    rows->setContentsMargins(kColumnMargins);
    rows->setSpacing(kRowSpacing);
    rows->setFieldGrowthPolicy(QFormLayout::ExpandingFieldsGrow);
    return rows;
}

QLabel* PreferencesDialogWidget::CreateSectionTitle(const QString& text) {
    return CreateLabel(text, "PrefsSecondaryHeaderLabel");
}

QLabel* PreferencesDialogWidget::CreateHelperText(const QString& text) {
    QLabel* label = CreateLabel(text, "PrefsHelperTextLabel");
    label->setWordWrap(true);
    return label;
}

QLabel* PreferencesDialogWidget::CreateItemLabel(const QString& text) {
    return CreateLabel(text, "PrefsItemLabel");
}
