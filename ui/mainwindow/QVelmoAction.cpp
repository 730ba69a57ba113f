#include "ui/mainwindow/QVelmoAction.h"

#include "core/commands/ShortcutSettings.h"
#include "core/graphics/Graphics.h"
#include "ui/view/ViewCursors.h"

#include <QMenu>
#include <QPointer>

const std::function<bool()> AlwaysTrue = [] { return true; };
const std::function<bool()> AlwaysFalse = [] { return false; };

QVelmoAction::QVelmoAction(QObject* parent, const QString& text, const QString& statusTip, const QString& iconPath,
                           const std::string& commandName)
    : QAction(parent) {
    if (!iconPath.isEmpty())
        setIcon(QIcon(iconPath));
    SetLabel(text);
    setStatusTip(statusTip);

    // The core keeps the callback for the rest of the run, which may be longer than the action lives.
    Velmo::ShortcutSettings::RegisterShortcut(commandName, [self = QPointer(this)](const std::string& keys) {
        if (!self)
            return;
        self->shortcutText = QString::fromStdString(keys);
        self->UpdateTexts();
    });
    // An entry of a menu or a toolbar may start a command on the whole model, as a key in the view may.
    connect(this, &QAction::triggered, this, [commandName] {
        const BusyScope busy(Velmo::Graphics::GetDrawnElementCount());
        Velmo::ShortcutSettings::DoCommand(commandName);
    });
}

QVelmoAction::QVelmoAction(QObject* parent, const QString& text, const QString& statusTip, const QString& iconPath,
                           const std::string& commandName, QMenu* menu, std::function<bool()> isChecked,
                           std::function<bool()> isEnabled)
    : QVelmoAction(parent, text, statusTip, iconPath, commandName) {
    setCheckable(static_cast<bool>(isChecked));
    connect(menu, &QMenu::aboutToShow, this,
            [this, isChecked = std::move(isChecked), isEnabled = std::move(isEnabled)] {
                if (isChecked)
                    setChecked(isChecked());
                setEnabled(isEnabled());
            });
}

void QVelmoAction::SetLabel(const QString& text) {
    label = text;
    UpdateTexts();
}

void QVelmoAction::UpdateTexts() {
    setText(label + '\t' + shortcutText);
    if (icon().isNull())
        return;

    // Buttons have no column for the binding, so they name it in their tool tip.
    const QString plain = QString(label).remove('&');
    setIconText(plain);
    setToolTip(shortcutText.isEmpty() ? plain : QStringLiteral("%1 (%2)").arg(plain, shortcutText));
}
