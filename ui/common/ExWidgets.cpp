/*
 * Translates the texts that Qt's standard widgets bring along, after Qt has built them. The edit
 * widgets replace their context menu: each constructor routes the request to its own method, which
 * builds Qt's standard menu and hands it to RunTranslated. The colour dialog is translated once,
 * as it is constructed.
 */
#include "ui/common/ExWidgets.h"

#include "lingvel/I18N.h"

#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>

namespace {

// The current text serves as the key for Tr, so this must run on untranslated texts. It reaches
// nested children too, and skips those without text, such as separators or icon buttons.
template <class Child>
void TranslateChildren(QObject& parent) {
    for (Child* child : parent.findChildren<Child*>())
        if (!child->text().isEmpty())
            child->setText(Tr(child->text().toStdString()));
}

// The widgets pass their private methods from their own constructors, where access to them is
// allowed.
template <class Widget>
void UseContextMenu(Widget* widget, void (Widget::*show)(const QPoint&)) {
    widget->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(widget, &QWidget::customContextMenuRequested, widget, show);
}

/// Takes the menu over. It is a child of its widget, which may die while the menu runs.
void RunTranslated(QMenu* menu, const QPoint& globalPosition) {
    TranslateChildren<QAction>(*menu);
    // The menu runs its own event loop, in which the owning widget can be destroyed and take the
    // menu with it. The guard is then null, and deleting null does nothing.
    const QPointer<QMenu> guard(menu);
    menu->exec(globalPosition);
    delete guard;
}

void TranslateDialog(QDialog& dialog) {
    TranslateChildren<QLabel>(dialog);
    TranslateChildren<QPushButton>(dialog);
}

} // namespace

QLineEditEx::QLineEditEx(QWidget* parent) : QLineEditEx(QString(), parent) {}

QLineEditEx::QLineEditEx(const QString& contents, QWidget* parent) : QLineEdit(contents, parent) {
    UseContextMenu(this, &QLineEditEx::ShowTranslatedContextMenu);
}

void QLineEditEx::ShowTranslatedContextMenu(const QPoint& pos) {
    RunTranslated(createStandardContextMenu(), mapToGlobal(pos));
}

QSpinBoxEx::QSpinBoxEx(QWidget* parent) : QSpinBox(parent) {
    UseContextMenu(this, &QSpinBoxEx::ShowTranslatedContextMenu);
}

void QSpinBoxEx::ShowTranslatedContextMenu(const QPoint& pos) {
    QMenu* menu = lineEdit()->createStandardContextMenu();
    menu->addSeparator();
    // These texts go in untranslated, because RunTranslated puts the text of each action through
    // Tr.
    menu->addAction(TrNoop("Step up"), this, &QAbstractSpinBox::stepUp);
    menu->addAction(TrNoop("Step down"), this, &QAbstractSpinBox::stepDown);
    // The position came from the spin box's own signal, so the spin box maps it, although the menu
    // belongs to its line edit.
    RunTranslated(menu, mapToGlobal(pos));
}

QTextEditEx::QTextEditEx(QWidget* parent) : QTextEditEx(QString(), parent) {}

QTextEditEx::QTextEditEx(const QString& text, QWidget* parent) : QTextEdit(text, parent) {
    UseContextMenu(this, &QTextEditEx::ShowTranslatedContextMenu);
}

void QTextEditEx::ShowTranslatedContextMenu(const QPoint& pos) {
    RunTranslated(createStandardContextMenu(), mapToGlobal(pos));
}

QPlainTextEditEx::QPlainTextEditEx(QWidget* parent) : QPlainTextEdit(parent) {
    UseContextMenu(this, &QPlainTextEditEx::ShowTranslatedContextMenu);
}

void QPlainTextEditEx::ShowTranslatedContextMenu(const QPoint& pos) {
    RunTranslated(createStandardContextMenu(pos), mapToGlobal(pos));
}

QColorDialogEx::QColorDialogEx(QWidget* parent) : QColorDialog(parent) {
    TranslateDialog(*this);
}

QColorDialogEx::QColorDialogEx(const QColor& initial, QWidget* parent) : QColorDialog(initial, parent) {
    TranslateDialog(*this);
}
