#pragma once

#include "gryph/Json.h"

#include <QDoubleSpinBox>
#include <QWidget>

class QComboBox;
class QFontComboBox;
class QHBoxLayout;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;
class QSlider;
class QSpinBox;
class QTextEdit;

/// The rows of a graph's inputs in Properties: one widget a node, chosen by the node's type (and, for the 3D-text
/// graphs, its name). Each shows the node's name and value and reports every change the user makes.
namespace XCustomizerPropertiesController {

class HistoryCustomizer;

class InputBaseWidget : public QWidget {
    Q_OBJECT

public:
    virtual json GetValue() const = 0;
    /// Shows a value; with `blockSignals` the change reports nothing.
    virtual void SetValue(const json value, bool blockSignals) = 0;

    const std::string& GetNodeId() const { return nodeId; }

signals:
    void valueChanged(json value);

protected:
    /// The name above the value row; nothing is reported while the subclass fills the row.
    InputBaseWidget(const json& node, QWidget* customizer);

    std::string nodeId;
    QHBoxLayout* valueRow;
};

namespace InputHelper {

/// Keeps the wheel from a value until the user has chosen it: over an unfocused value the wheel scrolls the panel
/// that holds the rows, and the wheel gives no focus.
void TakeWheelOnlyWithFocus(QWidget* widget);

/// A number box that shows no trailing zeros.
class DoubleSpinBox : public QDoubleSpinBox {
public:
    /// The node's range, step and value, or the defaults.
    DoubleSpinBox(const json& node, double minimum, double maximum, double step, double value);

    QString textFromValue(double value) const override;
};

} // namespace InputHelper

class NumberInput : public InputBaseWidget {
public:
    NumberInput(const json& node, HistoryCustomizer* customizer);
    json GetValue() const override;
    void SetValue(const json value, bool blockSignals) override;

private:
    InputHelper::DoubleSpinBox* box;
};

/// A slider beside a number box. The slider's whole steps cover the box's range; an empty range leaves only the box.
class NumberSliderInput : public InputBaseWidget {
public:
    NumberSliderInput(const json& node, HistoryCustomizer* customizer);
    json GetValue() const override;
    void SetValue(const json value, bool blockSignals) override;

private:
    void SliderMoved(int position);
    void BoxChanged(double value);

    QSlider* slider;
    InputHelper::DoubleSpinBox* box;
};

class IntegerSliderInput : public InputBaseWidget {
public:
    IntegerSliderInput(const json& node, HistoryCustomizer* customizer);
    json GetValue() const override;
    void SetValue(const json value, bool blockSignals) override;

private:
    QSlider* slider;
    QSpinBox* box;
};

class BooleanInput : public InputBaseWidget {
public:
    BooleanInput(const json& node, HistoryCustomizer* customizer);
    json GetValue() const override;
    void SetValue(const json value, bool blockSignals) override;

private:
    QRadioButton* yes;
    QRadioButton* no;
};

/// A text of some lines; a watch node's last value, read-only, grows while it has the focus.
class StringInput : public InputBaseWidget {
public:
    StringInput(const json& node, HistoryCustomizer* customizer, int rows);
    json GetValue() const override;
    void SetValue(const json value, bool blockSignals) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPlainTextEdit* editor;
    int rowHeight;
};

/// A length as text; a node without a text value has only its name.
class SingleLineStringInput : public InputBaseWidget {
public:
    SingleLineStringInput(const json& node, HistoryCustomizer* customizer);
    json GetValue() const override;
    void SetValue(const json value, bool blockSignals) override;

private:
    QLineEdit* editor = nullptr;
};

/// The text of a 3D-text graph. The font and justification pickers of the same inputs show their choice in it.
class Velmo3DTextInput : public InputBaseWidget {
public:
    Velmo3DTextInput(const json& node, HistoryCustomizer* customizer);
    json GetValue() const override;
    void SetValue(const json value, bool blockSignals) override;

private:
    QTextEdit* editor;
};

class Velmo3DTextFontInput : public InputBaseWidget {
public:
    Velmo3DTextFontInput(const json& node, HistoryCustomizer* customizer);
    json GetValue() const override;
    void SetValue(const json value, bool blockSignals) override;

private:
    void ShowFont(const QString& family);

    HistoryCustomizer* customizer;
    QFontComboBox* fonts;
};

class Velmo3DTextJustificationInput : public InputBaseWidget {
public:
    Velmo3DTextJustificationInput(const json& node, HistoryCustomizer* customizer);
    json GetValue() const override;
    void SetValue(const json value, bool blockSignals) override;

private:
    void Apply();

    HistoryCustomizer* customizer;
    QComboBox* justification;
};

/// The text box of the 3D-text inputs under the customizer, if it has one yet.
QTextEdit* Find3DTextBox(QWidget* customizer);

} // namespace XCustomizerPropertiesController
