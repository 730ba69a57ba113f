// The family of input rows and the table that chooses one for a node.

#include "ui/visualprogramming/InputWidgets.h"

#include "core/kinetra/KinetraKeys.h"
#include "gryph/scripting/ScriptArguments.h"
#include "lingvel/I18N.h"
#include "ui/common/ExWidgets.h"
#include "ui/visualprogramming/HistoryCustomizer.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QSlider>

#include <algorithm>
#include <cmath>
#include <limits>

namespace XCustomizerPropertiesController {

namespace {

using Velmo::KinetraKeys::kKeys;
const auto& kNode = kKeys.node;

/// A number of the node, or the fallback for one that is absent or of another kind.
double Number(const json& node, const char* key, double fallback) {
    double value = fallback;
    return TryGetJsonValue(node, key, value, false) ? value : fallback;
}

// An empty optional means that no text could be read, which callers keep apart from a text that is
// empty.
std::optional<std::string> Text(const json& node, const char* key) {
    std::string value;
    if (!TryGetJsonValue(node, key, value, false))
        return std::nullopt;
    return value;
}

/// Truncated toward zero; a number beyond the integers of a box takes the nearest one.
int Whole(double value) {
    // Clamped before the cast, since converting a double that an int cannot hold is undefined: 3e9
    // gives 2147483647, and -2.7 gives -2.
    return static_cast<int>(std::clamp(std::trunc(value), double(std::numeric_limits<int>::min()),
                                       double(std::numeric_limits<int>::max())));
}

/// The slider's whole steps are bounded; a few more than the box's steps would be rounding.
constexpr int kMaxSliderSteps = 10000;

/// The wheel over an unfocused value goes on to the parents, the scroll area among them.
class WheelOnlyWithFocus final : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Wheel || static_cast<QWidget*>(watched)->hasFocus())
            return false;
        // Returning true keeps the event from the widget, and ignoring it makes Qt offer it to the
        // parent; an accepted event would stop here.
        event->ignore();
        return true;
    }
};

} // namespace

// Puts the name label above valueRow, an empty row into which the derived constructors place their
// controls. Without a name the label is left out and valueRow stands alone.
InputBaseWidget::InputBaseWidget(const json& node, QWidget* customizer)
    : QWidget(customizer), nodeId(Text(node, kNode.id).value_or("")), valueRow(new QHBoxLayout) {
    auto* layout = new QVBoxLayout;
    const std::optional<std::string> name = Text(node, kNode.name);
    if (name) {
        QString label = QString::fromStdString(*name);
        // Three known names are replaced by readable labels. BuildRows has put the record's name
        // into the node before it is read here.
        const bool fontPicker = *name == Velmo::KinetraKeys::k3DTextFontPicker;
        if (fontPicker)
            label = I18N::tr("VelmoUI", "Font");
        else if (*name == Velmo::KinetraKeys::k3DTextInput)
            label = I18N::tr("VelmoUI", "Text");
        else if (*name == Velmo::KinetraKeys::k3DTextJustificationPicker)
            label = I18N::tr("VelmoUI", "Justification");
        layout->addWidget(new QLabel(label, this));
        layout->addLayout(valueRow, 1);
        if (fontPicker) {
            auto* help = new QLabel(I18N::tr("VelmoUI", "<a style=\"color: #4676a9;\" "
                                                        "href=\"https://velmo.app/help/text-fonts\">Troubleshoot "
                                                        "fonts</a>"),
                                    this);
            help->setObjectName("FontTroubleshootingLabel");
            help->setTextFormat(Qt::RichText);
            help->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::LinksAccessibleByMouse |
                                          Qt::LinksAccessibleByKeyboard);
            help->setOpenExternalLinks(true);
            layout->addWidget(help);
        }
    } else
        layout->addLayout(valueRow, 1);
    setLayout(layout);
    // A Maximum height policy keeps a row from growing past its size hint, so spare height in the
    // panel does not stretch it.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    setObjectName(QString::fromStdString(nodeId));
}

namespace InputHelper {

// StrongFocus leaves out focus by wheel; otherwise turning the wheel could focus the value, and
// the filter would then let it change. One filter serves all the widgets, since it keeps no state.
void TakeWheelOnlyWithFocus(QWidget* widget) {
    static WheelOnlyWithFocus filter;
    widget->setFocusPolicy(Qt::StrongFocus);
    widget->installEventFilter(&filter);
}

// The number arguments are fallbacks; what the node gives takes precedence.
DoubleSpinBox::DoubleSpinBox(const json& node, double minimum, double maximum, double step, double value) {
    minimum = Number(node, kNode.minimum, minimum);
    maximum = Number(node, kNode.maximum, maximum);
    step = Number(node, kNode.step, step);
    value = Number(node, kNode.value, value);
    // Enough decimals for a millionth of a millionth of the range's largest end.
    const double precision =
        std::abs(maximum - minimum) < 1e12 ? std::max({1.0, std::abs(minimum), std::abs(maximum)}) * 1e-12 : 1e-12;
    // A range of -150 to 150 gives a precision of 1.5e-10, hence 10 decimals; -5e29 to 5e29 falls
    // to the fixed 1e-12, hence 12. Subtracting 1e-9 keeps a logarithm that lands a hair above 12
    // from becoming 13, and max covers a narrow range far from zero, where the result is negative.
    // This comes before the range and the value, because QDoubleSpinBox rounds both to the
    // decimals it has.
    setDecimals(std::max(0, static_cast<int>(std::ceil(-std::log10(precision) - 1e-9))));
    setRange(minimum, maximum);
    setSingleStep(step);
    // The value follows the range, because the box clamps it to the range in force.
    setValue(value);
    setObjectName("ParameterSpinBox");
    TakeWheelOnlyWithFocus(this);
}

// With ten decimals 2.5 would read 2.5000000000, so the trailing zeros are cut; 3.0000000000 loses
// its decimal point too and reads 3. The test for a decimal point protects the zeros of 100 when
// the box has no decimals.
QString DoubleSpinBox::textFromValue(double value) const {
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    QString text = locale.toString(value, 'f', decimals());
    if (text.contains(locale.decimalPoint())) {
        while (text.endsWith('0'))
            text.chop(1);
        if (text.endsWith(locale.decimalPoint()))
            text.chop(1);
    }
    return text;
}

} // namespace InputHelper

// The box gets its value in its own constructor, before the connection exists, so building a row
// does not count as an edit.
NumberInput::NumberInput(const json& node, HistoryCustomizer* customizer)
    : InputBaseWidget(node, customizer), box(new InputHelper::DoubleSpinBox(node, -5e29, 5e29, 0.1, 0.0)) {
    box->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    valueRow->addWidget(box);
    connect(box, qOverload<double>(&QDoubleSpinBox::valueChanged), this, [this](double v) { emit valueChanged(v); });
}

json NumberInput::GetValue() const {
    return box->value();
}

void NumberInput::SetValue(const json value, bool blockSignals) {
    // A QSignalBlocker given nullptr does nothing, so signals are held back only on request.
    const QSignalBlocker block(blockSignals ? box : nullptr);
    // A value that is no number sets 0 here, whereas the slider rows ignore it.
    box->setValue(value.is_number() ? value.get<double>() : 0.0);
}

// Pairs a box, which holds the value, with a slider that divides the box's range into whole
// positions. Each control moves the other with that one's signals blocked, so a change by the user
// emits valueChanged once.
NumberSliderInput::NumberSliderInput(const json& node, HistoryCustomizer* customizer)
    : InputBaseWidget(node, customizer), slider(new QSlider(Qt::Horizontal)),
      box(new InputHelper::DoubleSpinBox(node, -150.0, 150.0, 0.1, 0.0)) {
    const double range = box->maximum() - box->minimum();
    if (range > 0) {
        // A hair over the quotient, so that 300 / 0.1 makes 3000 steps and not 2999.
        const double steps = box->singleStep() > 0 ? range / box->singleStep() : kMaxSliderSteps;
        // From 0 to 1000 in steps of 0.01 there would be 100000 positions; the cap makes it 10000,
        // each worth 0.1.
        slider->setRange(0, static_cast<int>(std::min(steps + 1e-9, double(kMaxSliderSteps))));
    } else
        slider->setRange(0, 0);
    // A step wider than the range, such as 2 over a range of 1, truncates to no positions at all,
    // and the slider is disabled. BoxChanged and SetValue skip their conversion for a disabled
    // slider, which would divide by zero when the range is 0.
    if (range > 0 && slider->maximum() > slider->minimum()) {
        const double scale = (slider->maximum() - slider->minimum()) / range;
        // Rounded up, so that an arrow key moves at least one position where the cap makes a
        // position wider than the step: 0.01 * 10 is 0.1 and becomes 1. Taking off 1e-9 keeps a
        // product a hair above 1 from becoming 2.
        slider->setSingleStep(static_cast<int>(std::ceil(box->singleStep() * scale - 1e-9)));
        slider->setValue(static_cast<int>((box->value() - box->minimum()) * scale) + slider->minimum());
    } else
        slider->setEnabled(false);
    InputHelper::TakeWheelOnlyWithFocus(slider);
    box->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    valueRow->addWidget(slider, 3);
    valueRow->addWidget(box, 1);
    connect(slider, &QSlider::valueChanged, this, &NumberSliderInput::SliderMoved);
    connect(box, qOverload<double>(&QDoubleSpinBox::valueChanged), this, &NumberSliderInput::BoxChanged);
}

void NumberSliderInput::SliderMoved(int position) {
    {
        const QSignalBlocker block(box);
        // On -150 to 150 with 3000 positions, position 1510 gives -150 + 1510 * 300 / 3000 = 1.
        box->setValue(box->minimum() + (position - slider->minimum()) * (box->maximum() - box->minimum()) /
                                           (slider->maximum() - slider->minimum()));
    }
    // Read back from the box, so that listeners get the value after its rounding to the box's
    // decimals.
    emit valueChanged(box->value());
}

void NumberSliderInput::BoxChanged(double value) {
    if (slider->isEnabled()) {
        // Unblocked, the slider would write its coarser value back: 0.05 lies at 1500.5 of 3000,
        // the slider takes 1500, and SliderMoved would turn the box to 0.
        const QSignalBlocker block(slider);
        slider->setValue(slider->minimum() +
                         static_cast<int>((value - box->minimum()) * (slider->maximum() - slider->minimum()) /
                                          (box->maximum() - box->minimum())));
    }
    emit valueChanged(value);
}

json NumberSliderInput::GetValue() const {
    return box->value();
}

void NumberSliderInput::SetValue(const json value, bool blockSignals) {
    if (!value.is_number())
        return;
    if (!blockSignals) {
        // The box's signal runs BoxChanged, which moves the slider and emits valueChanged.
        box->setValue(value.get<double>());
        return;
    }
    const QSignalBlocker blockBox(box);
    box->setValue(value.get<double>());
    if (slider->isEnabled()) {
        const QSignalBlocker blockSlider(slider);
        // With the box silent BoxChanged does not run, so the slider is moved here. The position
        // comes from the box and not from the argument, because the box has clamped it: 200
        // becomes 150 on the default range.
        slider->setValue(slider->minimum() +
                         static_cast<int>((box->value() - box->minimum()) * (slider->maximum() - slider->minimum()) /
                                          (box->maximum() - box->minimum())));
    }
}

IntegerSliderInput::IntegerSliderInput(const json& node, HistoryCustomizer* customizer)
    : InputBaseWidget(node, customizer), slider(new QSlider(Qt::Horizontal)), box(new QSpinBoxEx) {
    const auto whole = [&](const char* key, double fallback) { return Whole(Number(node, key, fallback)); };
    box->setRange(whole(kNode.minimum, -150), whole(kNode.maximum, 150));
    box->setSingleStep(whole(kNode.step, 1));
    box->setValue(whole(kNode.value, 0));
    // Box and slider share one range, so a value is its own slider position and needs no scaling.
    slider->setRange(box->minimum(), box->maximum());
    slider->setSingleStep(box->singleStep());
    slider->setValue(box->value());
    slider->setEnabled(box->maximum() > box->minimum());
    InputHelper::TakeWheelOnlyWithFocus(slider);
    InputHelper::TakeWheelOnlyWithFocus(box);
    box->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    valueRow->addWidget(slider, 3);
    valueRow->addWidget(box, 1);
    connect(slider, &QSlider::valueChanged, this, [this](int v) {
        {
            const QSignalBlocker block(box);
            box->setValue(v);
        }
        emit valueChanged(v);
    });
    connect(box, qOverload<int>(&QSpinBox::valueChanged), this, [this](int v) {
        {
            const QSignalBlocker block(slider);
            slider->setValue(v);
        }
        emit valueChanged(v);
    });
}

json IntegerSliderInput::GetValue() const {
    return box->value();
}

void IntegerSliderInput::SetValue(const json value, bool blockSignals) {
    if (!value.is_number())
        return;
    const QSignalBlocker blockBox(blockSignals ? box : nullptr);
    const QSignalBlocker blockSlider(blockSignals ? slider : nullptr);
    box->setValue(Whole(value.get<double>()));
    // Unblocked, the box's handler has already moved the slider, so this changes nothing and emits
    // no second signal. Blocked, this line is what moves it.
    slider->setValue(box->value());
}

BooleanInput::BooleanInput(const json& node, HistoryCustomizer* customizer)
    : InputBaseWidget(node, customizer), yes(new QRadioButton(I18N::tr("VelmoUI", "True"))),
      no(new QRadioButton(I18N::tr("VelmoUI", "False"))) {
    // Stays false when the node has no such value, so one of the two buttons is checked from the
    // start.
    bool value = false;
    TryGetJsonValue(node, kNode.value, value, false);
    (value ? yes : no)->setChecked(true);
    valueRow->addWidget(yes);
    valueRow->addWidget(no);
    valueRow->addStretch();
    // The buttons exclude each other, so choosing either one toggles yes; listening to no as well
    // would report each change twice.
    connect(yes, &QRadioButton::toggled, this, [this](bool on) { emit valueChanged(on); });
}

json BooleanInput::GetValue() const {
    return yes->isChecked();
}

void BooleanInput::SetValue(const json value, bool blockSignals) {
    if (!value.is_boolean())
        return;
    const QSignalBlocker blockYes(blockSignals ? yes : nullptr);
    const QSignalBlocker blockNo(blockSignals ? no : nullptr);
    (value.get<bool>() ? yes : no)->setChecked(true);
}

StringInput::StringInput(const json& node, HistoryCustomizer* customizer, int rows)
    : InputBaseWidget(node, customizer), editor(new QPlainTextEditEx(this)) {
    editor->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Ignored);
    // Taken before the layout can resize the editor; it is the unit for the heights here and in
    // eventFilter.
    rowHeight = editor->height();
    editor->setMinimumSize(0, rows * rowHeight);
    // A value makes an editable text. Without one, a watched value is shown read-only, and only
    // that editor gets the focus filter. With neither, the editor stays empty and editable.
    if (const std::optional<std::string> value = Text(node, kNode.value))
        editor->setPlainText(QString::fromStdString(*value));
    else if (const std::optional<std::string> watched = Text(node, kNode.watchValue)) {
        editor->setPlainText(QString::fromStdString(*watched));
        editor->setReadOnly(true);
        editor->setStyleSheet("color: black;");
        editor->installEventFilter(this);
    }
    valueRow->addWidget(editor);
    connect(editor, &QPlainTextEdit::textChanged, this,
            [this] { emit valueChanged(editor->toPlainText().toStdString()); });
}

bool StringInput::eventFilter(QObject* watched, QEvent* event) {
    if (watched == editor && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        // The whole value shows while it is being read.
        editor->setFixedHeight((event->type() == QEvent::FocusIn ? 4 : 2) * rowHeight);
        return true;
    }
    return InputBaseWidget::eventFilter(watched, event);
}

json StringInput::GetValue() const {
    return editor->toPlainText().toStdString();
}

void StringInput::SetValue(const json value, bool blockSignals) {
    if (!value.is_string())
        return;
    const QSignalBlocker block(blockSignals ? editor : nullptr);
    editor->setPlainText(QString::fromStdString(value.get<std::string>()));
}

SingleLineStringInput::SingleLineStringInput(const json& node, HistoryCustomizer* customizer)
    : InputBaseWidget(node, customizer) {
    // Without a text value no editor is made, which is why GetValue and SetValue test for it;
    // GetValue then returns an empty text.
    const std::optional<std::string> value = Text(node, kNode.value);
    if (!value)
        return;
    editor = new QLineEditEx(QString::fromStdString(*value));
    valueRow->addWidget(editor);
    connect(editor, &QLineEdit::textChanged, this,
            [this](const QString& text) { emit valueChanged(text.toStdString()); });
}

json SingleLineStringInput::GetValue() const {
    return editor ? editor->text().toStdString() : std::string();
}

void SingleLineStringInput::SetValue(const json value, bool blockSignals) {
    if (!editor || !value.is_string())
        return;
    const QSignalBlocker block(blockSignals ? editor : nullptr);
    editor->setText(QString::fromStdString(value.get<std::string>()));
}

// Chooses the row by concrete type and, for strings, also by name, as three names have rows of
// their own. A null result means that the node gets no row, and BuildRows passes over it.
InputBaseWidget* HistoryCustomizer::CreateInputWidget(const json& node, HistoryCustomizer* customizer) {
    if (!node.is_object() || !node.contains(kNode.id))
        return nullptr;
    const std::optional<std::string> type = Text(node, kNode.concreteType);
    if (!type)
        return nullptr;
    const auto& types = kNode.types;
    if (*type == types.numberSlider)
        return new NumberSliderInput(node, customizer);
    if (*type == types.integerSlider)
        return new IntegerSliderInput(node, customizer);
    if (*type == types.number)
        return new NumberInput(node, customizer);
    if (*type == types.boolean)
        return new BooleanInput(node, customizer);
    if (*type == types.string) {
        const std::string name = Text(node, kNode.name).value_or("");
        if (name == Velmo::KinetraKeys::k3DTextFontPicker)
            return new Velmo3DTextFontInput(node, customizer);
        if (name == Velmo::KinetraKeys::k3DTextInput)
            return new Velmo3DTextInput(node, customizer);
        if (name == Velmo::KinetraKeys::k3DTextJustificationPicker)
            return new Velmo3DTextJustificationInput(node, customizer);
        return new StringInput(node, customizer, 2);
    }
    if (*type == types.lengthString)
        return new SingleLineStringInput(node, customizer);
    // A watch node shares the text row, whose constructor turns to the watched value when the node
    // has no plain one.
    if (*type == types.watch)
        return new StringInput(node, customizer, 2);
    return nullptr;
}

} // namespace XCustomizerPropertiesController
