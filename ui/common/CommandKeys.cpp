#include "ui/common/CommandKeys.h"

#include "core/commands/ShortcutSettings.h"
#include "ui/common/VirtualKeys.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>

namespace Velmo::Utils {
namespace {

/// Set on a field once it is watched; true while the field's own undo has run since the text was last committed.
constexpr const char* kOwnUndoProperty = "velmoOwnUndo";

/// The text of a one-line field, and the widget that gets its keys and reports its commits.
struct Field {
    QLineEdit* text = nullptr;
    QWidget* widget = nullptr;
};

Field FieldOf(QObject* receiver) {
    if (auto* edit = qobject_cast<QLineEdit*>(receiver))
        return {edit, edit};
    if (auto* spinBox = qobject_cast<QAbstractSpinBox*>(receiver))
        return {spinBox->findChild<QLineEdit*>(), spinBox};
    return {};
}

/// A drop-down list without a field takes every key with a text, Ctrl+Z among them, as the start of an entry's name,
/// so a Ctrl key pressed on it would never reach the window. It has no text of its own to copy or select: only the keys
/// that move in its list stay its own.
bool IsDropDownList(QObject* receiver) {
    const auto* list = qobject_cast<QComboBox*>(receiver);
    return list && !list->isEditable();
}

bool BelongsTo(const QWidget* widget, const QWidget& window) {
    for (; widget; widget = widget->parentWidget())
        if (widget == &window)
            return true;
    return false;
}

/// The keys that move in a text or a list, and the modifiers pressed on their own.
bool IsMoveKey(const QKeyEvent& event) {
    switch (event.key()) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_Control:
    case Qt::Key_Shift:
    case Qt::Key_Alt:
    case Qt::Key_Meta: return true;
    default: return false;
    }
}

bool IsTextKey(const QKeyEvent& event) {
    for (const QKeySequence::StandardKey key :
         {QKeySequence::Cut, QKeySequence::Copy, QKeySequence::Paste, QKeySequence::SelectAll, QKeySequence::Deselect})
        if (event.matches(key))
            return true;
    switch (event.key()) {
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
    case Qt::Key_Insert: return true;
    default: return IsMoveKey(event);
    }
}

bool IsCommandKey(const QKeyEvent& event) {
    return event.modifiers().testFlag(Qt::ControlModifier) && !IsTextKey(event);
}

bool RunCommand(const QKeyEvent& event) {
    return ShortcutSettings::HandleKey({ToVirtualKey(event), ToKeyboardModifier(event.modifiers())});
}

enum class UndoKey { None, Undo, Redo };

/// The keys of the shortcut file, whatever the platform's own: Ctrl+Z undoes, Ctrl+Y and Ctrl+Shift+Z redo.
UndoKey UndoKeyOf(const QKeyEvent& event) {
    const Qt::KeyboardModifiers held = event.modifiers() & ~Qt::KeypadModifier;
    if (event.key() == Qt::Key_Z && held == Qt::ControlModifier)
        return UndoKey::Undo;
    if ((event.key() == Qt::Key_Y && held == Qt::ControlModifier) ||
        (event.key() == Qt::Key_Z && held == (Qt::ControlModifier | Qt::ShiftModifier)))
        return UndoKey::Redo;
    return UndoKey::None;
}

/// Undoes or redoes the field's own typing while that has not been committed yet; false when it is not the field's.
bool RunOwnUndo(UndoKey key, QLineEdit& text) {
    const bool ownUndoRan = text.property(kOwnUndoProperty).toBool();
    if (key == UndoKey::Undo && text.isUndoAvailable() && (text.isModified() || ownUndoRan)) {
        text.undo();
        text.setProperty(kOwnUndoProperty, true);
        return true;
    }
    if (key == UndoKey::Redo && text.isRedoAvailable() && ownUndoRan) {
        text.redo();
        return true;
    }
    return false;
}

/// A commit ends the field's own undo: what comes next undoes the model.
void Watch(const Field& field) {
    if (field.text->property(kOwnUndoProperty).isValid())
        return;
    field.text->setProperty(kOwnUndoProperty, false);
    const auto committed = [text = field.text] {
        text->setModified(false);
        text->setProperty(kOwnUndoProperty, false);
    };
    if (auto* spinBox = qobject_cast<QAbstractSpinBox*>(field.widget))
        QObject::connect(spinBox, &QAbstractSpinBox::editingFinished, field.text, committed);
    else
        QObject::connect(field.text, &QLineEdit::editingFinished, field.text, committed);
}

class CommandKeysFilter : public QObject {
public:
    explicit CommandKeysFilter(QWidget& window) : QObject(&window), window(window) {}

    bool eventFilter(QObject* receiver, QEvent* event) override {
        if (event->type() != QEvent::KeyPress && event->type() != QEvent::FocusIn)
            return false;
        if (IsDropDownList(receiver)) {
            if (event->type() != QEvent::KeyPress || !BelongsTo(static_cast<QWidget*>(receiver), window))
                return false;
            const auto& key = static_cast<const QKeyEvent&>(*event);
            return key.modifiers().testFlag(Qt::ControlModifier) && !IsMoveKey(key) && RunCommand(key);
        }
        const Field field = FieldOf(receiver);
        if (!field.text || !BelongsTo(field.widget, window))
            return false;
        Watch(field);
        if (event->type() != QEvent::KeyPress)
            return false;

        const auto& key = static_cast<const QKeyEvent&>(*event);
        if (!IsCommandKey(key))
            return false;
        if (const UndoKey undoKey = UndoKeyOf(key); undoKey != UndoKey::None && RunOwnUndo(undoKey, *field.text))
            return true;
        return RunCommand(key);
    }

private:
    QWidget& window;
};

} // namespace

void RouteCommandKeysFromFields(QWidget& window) {
    qApp->installEventFilter(new CommandKeysFilter(window));
}

} // namespace Velmo::Utils
