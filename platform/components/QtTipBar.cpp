/*
 * Lays the bar out as a single row. The constructor puts in the icon, the text and a separator; a
 * derived class then appends its buttons and calls present last.
 */
#include "components/QtTipBar.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

namespace {

constexpr QSize kIconSize(24, 24);
constexpr QMargins kMargins(10, 4, 4, 4);
constexpr int kSpacing = 4;

} // namespace

QtTipBar::QtTipBar(QWidget* parent, const QString& iconPath, const QString& text)
    : QFrame(parent), row(new QHBoxLayout(this)) {
    // Clicks that miss the buttons stop at the bar instead of going on to its parent.
    setAttribute(Qt::WA_NoMousePropagation);
    setCursor(Qt::ArrowCursor);
    row->setContentsMargins(kMargins);
    row->setSpacing(kSpacing);
    // Holds the bar at its layout's size hint, so that it resizes with its contents.
    row->setSizeConstraint(QLayout::SetFixedSize);
    if (!iconPath.isEmpty()) {
        auto* icon = new QLabel(this);
        icon->setPixmap(QIcon(iconPath).pixmap(kIconSize));
        row->addWidget(icon);
    }
    auto* label = new QLabel(text, this);
    label->setContentsMargins(kSpacing, 0, kSpacing, 0);
    row->addWidget(label);
    addSeparator();
}

void QtTipBar::addButton(QAction* action, const QString& name) {
    if (!action)
        return;
    // The text is set on the action itself, from which the button derives its tip, so other
    // widgets that show the action get it too.
    if (action->text().isEmpty())
        action->setText(name);
    auto* button = new QToolButton(this);
    button->setDefaultAction(action);
    button->setIconSize(kIconSize);
    // The keyboard stays with the 3D view.
    button->setFocusPolicy(Qt::NoFocus);
    row->addWidget(button);
}

void QtTipBar::addSeparator() {
    auto* separator = new QFrame(this);
    separator->setObjectName("TipSeparator");
    separator->setFixedSize(1, kIconSize.height());
    row->addWidget(separator);
}

void QtTipBar::present() {
    adjustSize();
    show();
    raise();
}
