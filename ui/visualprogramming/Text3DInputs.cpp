// The inputs of 3D-text graphs: the text, and the pickers of its font and justification, which show their choice in
// the text's box.

#include "core/kinetra/KinetraKeys.h"
#include "gryph/scripting/ScriptArguments.h"
#include "lingvel/I18N.h"
#include "ui/common/ExWidgets.h"
#include "ui/visualprogramming/HistoryCustomizer.h"
#include "ui/visualprogramming/InputWidgets.h"

#include <QFontComboBox>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListView>

namespace XCustomizerPropertiesController {

namespace {

using Velmo::KinetraKeys::kKeys;

// Empty when the node gives no text value, so that the constructors tell a missing value from an
// empty one: an empty text is still set, a missing one leaves the widget as it was made.
std::optional<QString> TextValue(const json& node) {
    std::string value;
    if (!TryGetJsonValue(node, kKeys.node.value, value, false))
        return std::nullopt;
    return QString::fromStdString(value);
}

/// A picker as tall as a row of the text box's neighbours.
void SizePicker(QComboBox* picker) {
    // Ignored makes the layout disregard the height of the size hint, so the minimum set next
    // keeps the row open: at a line spacing of 16 pixels, 28.
    picker->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Ignored);
    picker->setMinimumHeight(static_cast<int>(picker->fontMetrics().lineSpacing() * 1.75));
}

} // namespace

// Looks the text box up by name at each call instead of keeping a pointer, because a picker may be
// made before the box. Null without a customizer or while it holds no such box, so callers must
// test the result.
QTextEdit* Find3DTextBox(QWidget* customizer) {
    return customizer ? customizer->findChild<QTextEdit*>(Velmo::KinetraKeys::k3DTextBoxName) : nullptr;
}

Velmo3DTextInput::Velmo3DTextInput(const json& node, HistoryCustomizer* customizer)
    : InputBaseWidget(node, customizer), editor(new QTextEditEx(this)) {
    editor->setObjectName(Velmo::KinetraKeys::k3DTextBoxName);
    editor->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Ignored);
    // height() is read before any layout has run, so it is the size the editor was created with,
    // not the one it is shown at.
    editor->setMinimumHeight(3 * editor->height());
    if (const std::optional<QString> value = TextValue(node))
        editor->setPlainText(*value);
    valueRow->addWidget(editor);
    // Connected after the node's value is set, so filling the editor is not reported as a change.
    connect(editor, &QTextEdit::textChanged, this, [this] { emit valueChanged(editor->toPlainText().toStdString()); });
}

json Velmo3DTextInput::GetValue() const {
    return editor->toPlainText().toStdString();
}

void Velmo3DTextInput::SetValue(const json value, bool blockSignals) {
    if (!value.is_string())
        return;
    // A blocker of null blocks nothing, so without blockSignals the new text is reported like
    // typed text.
    const QSignalBlocker block(blockSignals ? editor : nullptr);
    editor->setPlainText(QString::fromStdString(value.get<std::string>()));
}

Velmo3DTextFontInput::Velmo3DTextFontInput(const json& node, HistoryCustomizer* customizer)
    : InputBaseWidget(node, customizer), customizer(customizer), fonts(new QFontComboBox) {
    SizePicker(fonts);
    InputHelper::TakeWheelOnlyWithFocus(fonts);
    fonts->setMaxVisibleItems(30);
    if (const std::optional<QString> family = TextValue(node)) {
        if (!QFontDatabase().families().contains(*family))
            // A font this machine lacks stays visible, and is not applied.
            fonts->setCurrentText(*family + I18N::tr("VelmoUI", " (not found)"));
        else {
            fonts->setCurrentFont(QFont(*family));
            // Called by hand, since the signal is connected further down.
            ShowFont(*family);
        }
    }
    valueRow->addWidget(fonts);
    connect(fonts, qOverload<int>(&QComboBox::currentIndexChanged), this, [this] {
        emit valueChanged(fonts->currentText().toStdString());
        ShowFont(fonts->currentFont().family());
    });
}

void Velmo3DTextFontInput::ShowFont(const QString& family) {
    if (QLineEdit* line = fonts->lineEdit())
        line->setFont(QFont(family));
    if (QTextEdit* box = Find3DTextBox(customizer))
        box->setFont(QFont(family));
}

json Velmo3DTextFontInput::GetValue() const {
    return fonts->currentText().toStdString();
}

void Velmo3DTextFontInput::SetValue(const json, bool) {}

Velmo3DTextJustificationInput::Velmo3DTextJustificationInput(const json& node, HistoryCustomizer* customizer)
    : InputBaseWidget(node, customizer), customizer(customizer), justification(new QComboBox) {
    justification->setObjectName("JustificationComboBox");
    SizePicker(justification);
    InputHelper::TakeWheelOnlyWithFocus(justification);
    justification->setView(new QListView);
    // The graph's own words.
    justification->addItems({"Left", "Center", "Right"});
    // findText compares exactly and with case: "Right" gives index 2, while "right" gives -1,
    // which leaves the picker at "Left" and the text box untouched.
    if (const std::optional<QString> value = TextValue(node); value && justification->findText(*value) >= 0) {
        justification->setCurrentIndex(justification->findText(*value));
        QTextEdit* box = Find3DTextBox(customizer);
        // Aligning counts as a change of the document, so without the block, building this picker
        // would make the text box report a value.
        const QSignalBlocker block(box);
        Apply();
    }
    valueRow->addWidget(justification);
    connect(justification, qOverload<int>(&QComboBox::currentIndexChanged), this, [this] {
        emit valueChanged(justification->currentText().toStdString());
        Apply();
    });
}

void Velmo3DTextJustificationInput::Apply() {
    QTextEdit* box = Find3DTextBox(customizer);
    const QString choice = justification->currentText();
    const Qt::Alignment alignment = choice == "Left"     ? Qt::AlignLeft
                                    : choice == "Center" ? Qt::AlignCenter
                                    : choice == "Right"  ? Qt::AlignRight
                                                         : Qt::Alignment();
    // An alignment without flags, from a text outside the three words, counts as false here and
    // changes nothing.
    if (!box || !alignment)
        return;
    // setAlignment reaches just the paragraphs of the cursor or selection, so all text is selected
    // first. Moving the cursor then drops the selection, which typing would otherwise replace.
    box->selectAll();
    box->setAlignment(alignment);
    box->moveCursor(QTextCursor::End);
}

json Velmo3DTextJustificationInput::GetValue() const {
    return justification->currentText().toStdString();
}

void Velmo3DTextJustificationInput::SetValue(const json, bool) {}

} // namespace XCustomizerPropertiesController
