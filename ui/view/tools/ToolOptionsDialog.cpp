/*
 * Shows the dimension being drawn and the options of the active tool as rows of a form, and passes
 * what is typed back to the tool. Options change at once, each when its own field or menu does,
 * while the dimension is only parsed on leaving its field and is sent when OK is pressed. For that
 * reason onCancel() has to write the options' first values back, whereas the dimension needs no
 * undoing. Between the two steps currentText holds the last good dimension and dimensionRefused
 * tells onOK() that the last entry did not parse.
 */
#include "ui/view/tools/ToolOptionsDialog.h"

#include "components/QtLineEdit.h"
#include "core/notifications/UI.h"
#include "core/selection/Selection.h"
#include "core/tools/Events.h"
#include "core/tools/ToolMessages.h"
#include "core/tools/Tools.h"
#include "core/units/StringConversion.h"
#include "lingvel/I18N.h"
#include "ui/view/ViewCursors.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QPushButton>

#include <algorithm>

using namespace Gryph::Tools;
using namespace Velmo;

namespace {

constexpr int kMinimumWidth = 300;
constexpr QChar kDegreeSign(0x00B0);

// The two broadcasts bracket the change, so listeners can tell that it comes from an edit; the
// second must follow even when the option refuses. Returns the reason for a refusal, or an empty
// text when the value was taken.
std::string ChangeOption(ToolOption& option, std::any value) {
    kDimensionEditUnderWay.Broadcast(true);
    std::string refusal = option.SetValue(std::move(value));
    kDimensionEditUnderWay.Broadcast(false);
    return refusal;
}

// A double is taken as a length and anything else must be an int, as the cast throws for other
// types. Menus and other kinds of options must not come here.
std::string OptionText(const ToolOption& option) {
    const std::any value = option.GetValue();
    if (const double* length = std::any_cast<double>(&value))
        return StringConversion::LinearValueToString(*length, false);
    return std::to_string(std::any_cast<int>(value));
}

/// The value that a text means for a whole-number or length option; empty when it does not parse.
std::any ParseOptionText(const ToolOption& option, const std::string& text) {
    // The parsers return a pair of success and value; a failure becomes an empty std::any.
    const auto valueOf = [](const auto& parsed) { return parsed.first ? std::any(parsed.second) : std::any(); };
    if (dynamic_cast<const ToolOptionIntegerText*>(&option))
        return valueOf(StringConversion::StringToInt(text));
    return valueOf(StringConversion::StringToLinearValue(text, false));
}

// The field is filled again from the option in every case. A good entry then appears in its
// standard form, and a refused one gives way to the value still in force before the error is
// shown.
void OnOptionEdited(ToolOption& option, QtLineEdit& field) {
    const std::any value = ParseOptionText(option, field.text().toStdString());
    const std::string refusal = value.has_value() ? ChangeOption(option, value) : Tr("Invalid number format");
    field.setText(QString::fromStdString(OptionText(option)));
    if (!refusal.empty())
        UI::ShowError(refusal);
}

QComboBox* CreateMenu(const std::shared_ptr<ToolOptionMenu>& option) {
    auto* menu = new QComboBox;
    // The items go in before the connection is made: adding the first one makes the index 0, which
    // would otherwise be written to the option.
    for (const std::string& item : option->GetItems())
        menu->addItem(QString::fromStdString(item));
    // Told as the other options' changes are, so that the tool shows the new choice at once.
    QObject::connect(menu, qOverload<int>(&QComboBox::currentIndexChanged), menu,
                     [option](int index) { ChangeOption(*option, index); });
    // When the index is not 0 this does reach the option, with the value that it already has.
    menu->setCurrentIndex(std::any_cast<int>(option->GetValue()));
    return menu;
}

// True when both hold a Value and the two differ. Another type on either side gives false rather
// than an exception, so a caller can try one type after another: an int 3 against an int 4 differs
// as int but not as double.
template <typename Value>
bool DiffersAs(const std::any& a, const std::any& b) {
    const Value* first = std::any_cast<Value>(&a);
    const Value* second = std::any_cast<Value>(&b);
    return first && second && *first != *second;
}

QString DimensionLabel(DimensionType type) {
    switch (type) {
    case DimensionType::Scale: return Tr("Scale:");
    case DimensionType::Angle: return Tr("Angle:");
    default: return Tr("Dimension:");
    }
}

} // namespace

ToolOptionsDialog::ToolOptionsDialog(QWidget* parent, uint64_t dimensionId, const std::string& text,
                                     uint64_t dimensionType, bool openedByTabKey)
    : TypeAheadDialog(parent, Qt::WindowTitleHint | Qt::WindowCloseButtonHint), dimensionId(dimensionId),
      dimensionType(dimensionType), openedByTabKey(openedByTabKey), initialText(text), currentText(text),
      form(new QFormLayout(this)) {
    setWindowTitle(Tr("Tool Options"));
    setMinimumWidth(kMinimumWidth);
    setObjectName("ToolOptionsWidget");

    // Without a dimension there is no field for it, and the other methods test dimensionField for
    // that.
    if (dimensionId != kNoDimension)
        AddDimensionRow();
    AddOptionRows();
    AddButtons();
    // A dimension created while the dialog is open takes the place of the one it was opened for,
    // so that OK sends the text to the new one. The parameter hides the member of the same name,
    // hence this->.
    On(kDimensionCreated, [this](uint64_t id) { this->dimensionId = id; });
}

QtLineEdit* ToolOptionsDialog::AddField(const QString& label, const std::string& text) {
    auto* field = new QtLineEdit(QString::fromStdString(text));
    // Losing the focus does not clear focusedField. It still names the last field used when a
    // click on OK has taken the focus away.
    connect(field, &QtLineEdit::focused, this, [this, field](bool hasFocus) {
        if (hasFocus)
            focusedField = field;
    });
    // Keys typed ahead reach the field before the focus does.
    connect(field, &QLineEdit::textEdited, this, [this, field] { focusedField = field; });
    form->addRow(label, field);
    return field;
}

void ToolOptionsDialog::AddDimensionRow() {
    const auto type = static_cast<DimensionType>(dimensionType);
    QString text = QString::fromStdString(initialText);
    // The last character gives way to a degree sign, so "45d" would show as "45°". A single
    // character, such as a digit just typed, is left alone.
    if (type == DimensionType::Angle && initialText.size() >= 2)
        text.back() = kDegreeSign;

    dimensionField = AddField(DimensionLabel(type), text.toStdString());
    connect(dimensionField, &QLineEdit::editingFinished, this, &ToolOptionsDialog::OnDimensionEdited);
    dimensionField->setFocus(Qt::OtherFocusReason);
    // After Tab the text is the present value, to be replaced by typing. Otherwise it is what the
    // user has begun to type, and the next key must add to it.
    if (openedByTabKey)
        dimensionField->selectAll();
}

// The base class has to go first, since showing is what makes the selection. end(false) then drops
// it and puts the cursor last, so a typed 5 followed by 2 gives 52.
void ToolOptionsDialog::setVisible(bool visible) {
    TypeAheadDialog::setVisible(visible);
    // Showing a dialog selects its first field's text, here the digit that the user has just typed.
    if (visible && dimensionField && !openedByTabKey)
        dimensionField->end(false);
}

void ToolOptionsDialog::AddOptionRows() {
    const std::vector<Option> options = Tools::GetActiveToolOptions();
    if (dimensionField && !options.empty()) {
        auto* line = new QFrame;
        line->setFrameShape(QFrame::HLine);
        line->setFrameShadow(QFrame::Sunken);
        form->addRow(line);
    }

    // The dimension has the focus when there is one. If not, the first text option gets it, and
    // the exchange below keeps later ones from taking it.
    bool selectNextField = !dimensionField;
    for (const Option& option : options) {
        // Stored for every option, even one that gets no row, because onCancel() pairs values and
        // options by index.
        initialOptionValues.push_back(option->GetValue());
        const QString title = QString::fromStdString(option->GetTitle());
        if (const auto menu = std::dynamic_pointer_cast<ToolOptionMenu>(option)) {
            form->addRow(title, CreateMenu(menu));
        } else if (dynamic_cast<ToolOptionIntegerText*>(option.get()) ||
                   dynamic_cast<ToolOptionLinearDimensionText*>(option.get())) {
            QtLineEdit* field = AddField(title, OptionText(*option));
            // The lambda keeps its own shared pointer, so the option lives as long as the field
            // may report an edit.
            connect(field, &QLineEdit::editingFinished, this, [option, field] { OnOptionEdited(*option, *field); });
            if (std::exchange(selectNextField, false)) {
                field->setFocus(Qt::OtherFocusReason);
                field->selectAll();
            }
        }
    }
}

void ToolOptionsDialog::AddButtons() {
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Horizontal);
    buttons->button(QDialogButtonBox::Ok)->setText(Tr("OK"));
    buttons->button(QDialogButtonBox::Cancel)->setText(Tr("Cancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &ToolOptionsDialog::onOK);
    connect(buttons, &QDialogButtonBox::rejected, this, &ToolOptionsDialog::onCancel);
    form->addRow(buttons);
}

// Runs when Return is pressed or the field loses the focus. A length is converted to a number and
// back, so it shows in standard form, while a scale or an angle keeps the text as typed once it
// parses.
void ToolOptionsDialog::OnDimensionEdited() {
    const std::string typed = dimensionField->text().toStdString();
    const auto type = static_cast<DimensionType>(dimensionType);
    bool parsed = true;
    if (type == DimensionType::Length) {
        const auto [isLength, feet] = StringConversion::StringToLinearValue(typed, false);
        if ((parsed = isLength))
            currentText = StringConversion::LinearValueToString(feet, false);
    } else if (type == DimensionType::Scale || type == DimensionType::Angle) {
        parsed = type == DimensionType::Scale ? StringConversion::StringToDouble(typed).first
                                              : StringConversion::StringToAngleValue(typed).first;
        if (parsed)
            currentText = typed;
    }
    // Kept for onOK(), which can run right after this, when the field already shows a good text
    // again.
    dimensionRefused = !parsed;
    dimensionField->setText(QString::fromStdString(currentText));
    if (dimensionRefused)
        SelectDimension();
}

void ToolOptionsDialog::SelectDimension() {
    dimensionField->setFocus(Qt::OtherFocusReason);
    dimensionField->selectAll();
}

void ToolOptionsDialog::onOK() {
    if (dimensionField) {
        // A refused entry keeps the dialog open, its field showing the last good text selected, to be typed over.
        if (std::exchange(dimensionRefused, false)) {
            SelectDimension();
            return;
        }
        const std::string text = dimensionField->text().toStdString();
        // A dimension that was neither changed nor the last field used is not sent, so OK after
        // editing an option leaves it alone. With the field in use, even an unchanged text is
        // sent, which confirms the value shown.
        if (text != initialText || focusedField == dimensionField) {
            // The tool does with the value what its click would have done, while the dialog still shows the arrow.
            const BusyScope busy(std::max(Selection::CountSelections(), Events::CountElementsToWrite()));
            // The tool may refuse a text that parsed. The dialog then stays open with the last
            // good text selected.
            if (!HandleHUDTextInput(dimensionId, text)) {
                dimensionField->setText(QString::fromStdString(currentText));
                SelectDimension();
                return;
            }
        }
    }
    accept();
    close();
}

void ToolOptionsDialog::onCancel() {
    const std::vector<Option> options = Tools::GetActiveToolOptions();
    // The tool may offer a different number of options by now, so the loop stops at the shorter
    // list.
    for (size_t i = 0; i < std::min(options.size(), initialOptionValues.size()); ++i) {
        const std::any& initial = initialOptionValues[i];
        const std::any current = options[i]->GetValue();
        // Options that still have their first value are skipped, which spares the tool needless
        // changes. Only values held as double, int or bool are put back.
        if (DiffersAs<double>(current, initial) || DiffersAs<int>(current, initial) ||
            DiffersAs<bool>(current, initial))
            ChangeOption(*options[i], initial);
    }
    reject();
    close();
}
