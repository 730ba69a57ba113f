#include "ui/scripting/WidgetRectangle.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScreen>
#include <QTabBar>
#include <QTextDocumentFragment>
#include <QWidget>
#include <QWindow>

#include <optional>

namespace {

/// What a label shows: its text, or the words of its rich text.
bool Shows(const QLabel& label, const QString& text) {
    if (label.text() == text)
        return true;
    const bool rich =
        label.textFormat() == Qt::RichText || (label.textFormat() == Qt::AutoText && Qt::mightBeRichText(label.text()));
    return rich && QTextDocumentFragment::fromHtml(label.text()).toPlainText().trimmed() == text;
}

/// A widget's rectangle on the screen in device pixels, which tools that drive the mouse from outside work in.
std::vector<int> OnScreen(const QWidget& widget, QRect rect) {
    const qreal ratio = widget.devicePixelRatioF();
    const QPoint topLeft = widget.mapToGlobal(rect.topLeft()) * ratio;
    return {topLeft.x(), topLeft.y(), qRound(rect.width() * ratio), qRound(rect.height() * ratio)};
}

/// Where a visible widget or tab shows `text` (as its text, tool tip, placeholder or object name), if one does.
std::optional<std::vector<int>> Find(const QWidget& within, const QString& text, bool rowsOnly) {
    for (QWidget* widget : within.findChildren<QWidget*>()) {
        // Pages of panels that are tabbed away, and windows kept off the screen, count as visible to Qt.
        if (!widget->isVisible() || widget->visibleRegion().isEmpty() ||
            !widget->screen()->geometry().intersects(QRect(widget->mapToGlobal(QPoint()), widget->size())))
            continue;
        if (auto* bar = qobject_cast<QTabBar*>(widget)) {
            for (int tab = 0; tab < bar->count(); ++tab)
                if (bar->tabText(tab) == text || bar->tabToolTip(tab) == text)
                    return OnScreen(*bar, bar->tabRect(tab));
        }
        if (auto* view = qobject_cast<QAbstractItemView*>(widget); view && view->model()) {
            const QAbstractItemModel& model = *view->model();
            for (int column = 0; column < model.columnCount(); ++column)
                for (const QModelIndex& item : model.match(model.index(0, column), Qt::DisplayRole, text, 1,
                                                           Qt::MatchExactly | Qt::MatchRecursive))
                    if (const QRect rect = view->visualRect(item); rect.isValid())
                        return OnScreen(*view->viewport(), rect);
        }
        if (rowsOnly)
            continue;
        const auto* combo = qobject_cast<QComboBox*>(widget);
        if (combo && combo->currentText() == text)
            return OnScreen(*widget, widget->rect());
        const auto* button = qobject_cast<QAbstractButton*>(widget);
        const auto* label = qobject_cast<QLabel*>(widget);
        const auto* edit = qobject_cast<QLineEdit*>(widget);
        if (widget->objectName() == text || (button && QString(button->text()).remove('&') == text) ||
            (button && button->text().isEmpty() && button->toolTip() == text) || (label && Shows(*label, text)) ||
            (edit && edit->placeholderText() == text))
            // A check box reacts only on its box and text, which its size hint spans.
            return OnScreen(*widget, button ? QRect({}, widget->size().boundedTo(widget->sizeHint())) : widget->rect());
    }
    return std::nullopt;
}

/// Where an open menu shows an entry of that text, without its mnemonic marks and the shortcut after a tab.
std::optional<std::vector<int>> FindEntry(const QMenu& menu, const QString& text) {
    for (QAction* action : menu.actions())
        if (action->isVisible() && !action->isSeparator() && action->text().section('\t', 0, 0).remove('&') == text)
            return OnScreen(menu, menu.actionGeometry(action));
    return std::nullopt;
}

} // namespace

/// Looks in an open menu or popup first and then in the active window, so that what lies on top wins over a widget of
/// the same name behind it.
std::vector<int> GetWidgetRectangle(const std::string& name, bool rowsOnly) {
    const QString text = QString::fromStdString(name);
    std::vector<QWidget*> windows;
    if (QWidget* popup = QApplication::activePopupWidget())
        windows.push_back(popup);
    if (QWidget* active = QApplication::activeWindow())
        windows.push_back(active);
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->isVisible())
            windows.push_back(window);
    for (const QWidget* window : windows) {
        // A window that the window system has not shown yet would not take a click sent to where it will be.
        if (const QWindow* handle = window->windowHandle(); handle && !handle->isExposed())
            continue;
        if (const auto* menu = qobject_cast<const QMenu*>(window); menu && !rowsOnly)
            if (const auto found = FindEntry(*menu, text))
                return *found;
        if (const auto found = Find(*window, text, rowsOnly))
            return *found;
    }
    return {};
}
