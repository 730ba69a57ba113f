/*
 * Builds a Qt widget for one input node of a graph and passes later changes to OnChanged with the
 * node's id. MakeInput picks the widget by type; both slider kinds share one builder. There the
 * box holds the value: a slider move writes the box, and the box's signal reports it and moves the
 * slider. Starting values are set before signals are connected, so building reports nothing. The
 * widgets have no parent, so the caller must own them.
 */
#include "ui/visualprogramming/KinetraInputs.h"

#include "core/kinetra/KinetraKeys.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QSlider>
#include <QSpinBox>

#include <cmath>

namespace Velmo::KinetraInputs {

namespace {

using KinetraKeys::kKeys;
const auto& kNode = kKeys.node;

// A missing key or a value that is not a number, such as the text "5", gives the fallback instead
// of a type error.
double Number(const json& node, const char* key, double fallback) {
    const auto it = node.find(key);
    return it != node.end() && it->is_number() ? it->get<double>() : fallback;
}

/// A slider beside a box; the box keeps working when the range is empty, the slider is then disabled.
QWidget* Slider(const json& node, const std::string& id, bool integer, const OnChanged& onChanged) {
    // A maximum below the minimum is raised to it, since std::clamp needs low <= high: 10 and 4
    // become the empty range 10 to 10.
    const double low = Number(node, kNode.minimum, 0), high = std::max(low, Number(node, kNode.maximum, 100));
    // The floor of 1e-9 keeps the divisions below from dividing by zero when the range is empty or
    // the step is 0.
    const double step = integer ? 1 : std::max(Number(node, kNode.step, (high - low) / 100), 1e-9);
    const double value = std::clamp(Number(node, kNode.value, low), low, high);
    auto* widget = new QWidget;
    auto* layout = new QHBoxLayout(widget);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* slider = new QSlider(Qt::Horizontal);
    slider->setObjectName(QString::fromStdString(id) + "Slider");
    const int ticks = high > low ? static_cast<int>(std::round((high - low) / step)) : 0;
    slider->setRange(0, ticks);
    slider->setEnabled(ticks > 0);
    QAbstractSpinBox* box = nullptr;
    std::function<void(double)> setBox;
    if (integer) {
        auto* spin = new QSpinBox;
        spin->setRange(static_cast<int>(low), static_cast<int>(high));
        spin->setValue(static_cast<int>(value));
        setBox = [spin](double v) { spin->setValue(static_cast<int>(std::round(v))); };
        QObject::connect(spin, qOverload<int>(&QSpinBox::valueChanged), widget, [=](int v) {
            const QSignalBlocker block(slider);
            if (ticks > 0)
                slider->setValue(static_cast<int>(std::round((v - low) / step)));
            onChanged(id, v);
        });
        box = spin;
    } else {
        auto* spin = new QDoubleSpinBox;
        // Step 0.05 gives two decimals, as -log10 is about 1.3 and is rounded up.
        spin->setDecimals(step < 1 ? std::clamp(static_cast<int>(std::ceil(-std::log10(step))), 1, 6) : 0);
        spin->setRange(low, high);
        spin->setSingleStep(step);
        spin->setValue(value);
        setBox = [spin](double v) { spin->setValue(v); };
        QObject::connect(spin, qOverload<double>(&QDoubleSpinBox::valueChanged), widget, [=](double v) {
            // Unblocked, the slider would write its rounded tick back: from 0 with step 0.5, a
            // typed 1.2 lands on tick 2 and would become 1.0.
            const QSignalBlocker block(slider);
            if (ticks > 0)
                slider->setValue(static_cast<int>(std::round((v - low) / step)));
            onChanged(id, v);
        });
        box = spin;
    }
    box->setObjectName(QString::fromStdString(id));
    if (ticks > 0)
        slider->setValue(static_cast<int>(std::round((value - low) / step)));
    QObject::connect(slider, &QSlider::valueChanged, widget, [=](int tick) { setBox(low + tick * step); });
    layout->addWidget(slider, 1);
    layout->addWidget(box);
    return widget;
}

} // namespace

QWidget* MakeInput(const json& node, const OnChanged& onChanged) {
    if (!node.is_object() || !node.contains(kNode.id) || !node[kNode.id].is_string() ||
        !node.contains(kNode.concreteType) || !node[kNode.concreteType].is_string())
        return nullptr;
    const std::string id = node[kNode.id];
    const std::string type = node[kNode.concreteType];
    const auto& types = kNode.types;
    if (type == types.numberSlider)
        return Slider(node, id, false, onChanged);
    if (type == types.integerSlider)
        return Slider(node, id, true, onChanged);
    if (type == types.number) {
        auto* box = new QDoubleSpinBox;
        box->setObjectName(QString::fromStdString(id));
        // Comes before the range and value, which Qt rounds to the decimals in force; the default
        // two would lose the last digit of 0.125.
        box->setDecimals(3);
        box->setRange(Number(node, kNode.minimum, -1e9), Number(node, kNode.maximum, 1e9));
        box->setSingleStep(Number(node, kNode.step, 1));
        box->setValue(Number(node, kNode.value, 0));
        QObject::connect(box, qOverload<double>(&QDoubleSpinBox::valueChanged), box,
                         [=](double v) { onChanged(id, v); });
        return box;
    }
    if (type == types.boolean) {
        auto* box = new QCheckBox;
        box->setObjectName(QString::fromStdString(id));
        // Only a JSON true checks the box; a 1 or the text "true" leaves it clear.
        box->setChecked(node.value(kNode.value, json(false)) == true);
        QObject::connect(box, &QCheckBox::toggled, box, [=](bool on) { onChanged(id, on); });
        return box;
    }
    if (type == types.string || type == types.watch) {
        const json value = node.value(kNode.value, json());
        auto* field = new QLineEdit;
        field->setObjectName(QString::fromStdString(id));
        // The value decides, not the type: text can be edited, while a node without it shows its
        // watch value and reports nothing.
        if (value.is_string())
            field->setText(QString::fromStdString(value.get<std::string>()));
        else {
            field->setText(QString::fromStdString(node.value(kNode.watchValue, std::string())));
            field->setReadOnly(true);
        }
        if (!field->isReadOnly())
            QObject::connect(field, &QLineEdit::editingFinished, field,
                             [=] { onChanged(id, field->text().toStdString()); });
        return field;
    }
    return nullptr;
}

} // namespace Velmo::KinetraInputs
