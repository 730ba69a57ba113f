/*
 * Makes the controls of a style page and ties check boxes, sliders and colour buttons to the core
 * in both directions. A control's signal leads to the setter, and a step stored in loaders copies
 * the getter's value back when Load runs. Steps run in the order in which they were added, so a
 * label or spin box that follows a slider must be made after it. The colour buttons of a page
 * share one dialog.
 */
#include "ui/view/styles/StylePage.h"

#include "core/styles/VisualStyles.h"
#include "ui/common/ExWidgets.h"
#include "ui/view/ColorConversion.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTreeWidget>

using namespace Velmo;

namespace {

void SetButtonColor(const Gryph::Color& color, QPushButton* button) {
    const QString sheet = "QPushButton { background-color: " + GryphColorToQColor(color).name() + "; }";
    // Setting a style sheet makes Qt style the widget anew even when the text is the same.
    if (button->styleSheet() != sheet)
        button->setStyleSheet(sheet);
}

void ChooseColor(QColorDialog& dialog, QPushButton* button, const StylePage::Setting<Gryph::Color>& setting) {
    const auto apply = [&](const Gryph::Color& color) {
        setting.set(color);
        SetButtonColor(color, button);
    };
    const Gryph::Color original = setting.get();
    dialog.setCurrentColor(GryphColorToQColor(original));
    // Connected after setCurrentColor, so showing the old colour does not call the setter.
    const auto preview = QObject::connect(&dialog, &QColorDialog::currentColorChanged, [&](const QColor& color) {
        if (color.isValid())
            apply(QColorToGryphColor(color));
    });
    const bool accepted = dialog.exec() == QDialog::Accepted;
    // The dialog outlives this call and serves other buttons; the preview slot refers to locals
    // and must be gone before they are.
    QObject::disconnect(preview);
    if (!accepted)
        apply(original);
}

} // namespace

void StylePage::Load() const {
    // The blockers live until Load returns. Without them a loaded slider would write its cut value
    // back: 0.509 puts it at 50, and the setter would store 0.5.
    std::vector<QSignalBlocker> blockers;
    // setItemWidget makes the viewport the parent, and findChildren searches at any depth, so
    // controls inside group forms are found too.
    for (QWidget* widget : tree.viewport()->findChildren<QWidget*>())
        if (qobject_cast<QCheckBox*>(widget) || qobject_cast<QSlider*>(widget) || qobject_cast<QSpinBox*>(widget))
            blockers.emplace_back(widget);
    for (const auto& load : loaders)
        load();
}

QTreeWidgetItem* StylePage::AddItem(QWidget* widget, QTreeWidgetItem* parent) {
    auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(&tree);
    tree.setItemWidget(item, 0, widget);
    if (parent)
        parent->setExpanded(true);
    return item;
}

void StylePage::AddSection(const QString& title, const char* objectName) {
    auto* label = new QLabel(title);
    label->setObjectName(objectName);
    label->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    AddItem(label);
}

QTreeWidgetItem* StylePage::AddGroup(int topMargin, int bottomMargin, const std::function<void(QFormLayout&)>& fill) {
    auto* group = new QWidget;
    auto* form = new QFormLayout(group);
    form->setContentsMargins(0, topMargin, 0, bottomMargin);
    form->setSizeConstraint(QLayout::SetMinAndMaxSize);
    form->setAlignment(Qt::AlignTop);
    form->setLabelAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    fill(*form);
    return AddItem(group);
}

QLabel* StylePage::Label(const QString& text, const char* objectName) {
    auto* label = new QLabel(text);
    label->setObjectName(objectName);
    label->setMinimumWidth(kLabelWidth);
    return label;
}

QLabel* StylePage::ValueLabel(const char* objectName, QSlider* slider, const std::function<QString()>& text) {
    QLabel* label = Label({}, objectName);
    const auto show = [label, text] { label->setText(text()); };
    // The slider's setter was connected earlier and runs first, so the text is made from the new
    // value.
    QObject::connect(slider, &QSlider::valueChanged, label, show);
    OnLoad(show);
    return label;
}

QCheckBox* StylePage::CheckBox(const QString& text, const Setting<bool>& setting, const char* objectName) {
    auto* box = new QCheckBox(text);
    box->setObjectName(objectName);
    box->setMinimumWidth(kLabelWidth);
    QObject::connect(box, &QCheckBox::toggled, setting.set);
    OnLoad([box, setting] { box->setChecked(setting.get()); });
    return box;
}

QSlider* StylePage::Slider(const Setting<float>& setting, int maximum, float steps) {
    auto* slider = new QSlider(Qt::Horizontal);
    slider->setRange(0, maximum);
    // The divisor is a float, so this is no integer division: position 25 at 50 steps sets 0.5.
    QObject::connect(slider, &QSlider::valueChanged, [setting, steps](int value) { setting.set(value / steps); });
    OnLoad([slider, setting, steps] { slider->setValue(ToSteps(setting.get(), steps)); });
    return slider;
}

QSpinBox* StylePage::SpinBoxFor(QSlider* slider, const char* objectName) {
    auto* box = new QSpinBoxEx;
    box->setObjectName(objectName);
    box->setMinimumWidth(kLabelWidth);
    box->setRange(slider->minimum(), slider->maximum());
    // Polishing applies the style first, so that the size hint below takes it into account.
    box->ensurePolished();
    slider->setMinimumHeight(box->sizeHint().height());
    // Setting the value that the box has would rewrite what the user is typing.
    const auto follow = [box, slider] {
        if (box->value() != slider->value())
            box->setValue(slider->value());
    };
    // This connection and the next do not loop: a spin box or slider that is given the value it
    // already has emits nothing.
    QObject::connect(box, qOverload<int>(&QSpinBox::valueChanged), slider, &QSlider::setValue);
    QObject::connect(slider, &QSlider::valueChanged, box, follow);
    OnLoad(follow);
    return box;
}

QPushButton* StylePage::ColorButton(const Setting<Gryph::Color>& setting, const char* objectName) {
    auto* button = new QPushButton;
    button->setObjectName(objectName);
    QObject::connect(button, &QPushButton::clicked,
                     [&dialog = colorDialog, button, setting] { ChooseColor(dialog, button, setting); });
    OnLoad([button, setting] { SetButtonColor(setting.get(), button); });
    return button;
}

void StylePage::EnableWith(QCheckBox* box, const Widgets& widgets) {
    QObject::connect(box, &QCheckBox::toggled, [widgets](bool checked) { Enable(widgets, checked); });
}

void StylePage::Enable(const Widgets& widgets, bool enabled) {
    for (QWidget* widget : widgets)
        widget->setEnabled(enabled);
}

StylePage::Setting<bool> StylePage::Flag(SolidRendererFlags flag) {
    return {[flag] { return VisualStyles::IsRenderSettingActive(flag); },
            [flag](bool on) { VisualStyles::SetRenderSettingFlags(flag, on); }};
}

// With NoEdges, checking the box calls the setter with true, which clears the flag.
StylePage::Setting<bool> StylePage::InvertedFlag(SolidRendererFlags flag) {
    return {[flag] { return !VisualStyles::IsRenderSettingActive(flag); },
            [flag](bool on) { VisualStyles::SetRenderSettingFlags(flag, !on); }};
}

int StylePage::ToSteps(float value, float steps) {
    // The cast cuts off the fraction; the small addition keeps a product that falls just short
    // from losing a step. 28.9999 becomes 29.0009 and gives 29, while 28.6 still gives 28.
    return static_cast<int>(value * steps + 1e-3f);
}
