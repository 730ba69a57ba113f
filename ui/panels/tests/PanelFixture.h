/*
 * Gives panel tests the means to open a dock, find its widgets and work them as a user would. Open
 * must come first: it sets the dock that the lookups search, which is null until then. Find
 * settles the window before it looks, so rebuilt panels are seen, but a widget pointer kept from
 * before may be dangling after it.
 */
#pragma once

#include "core/groupedit/GroupEdit.h"
#include "core/selection/Selection.h"
#include "core/undo/UndoManagement.h"
#include "testing/Massing.h"
#include "testing/WindowFixture.h"
#include "ui/panels/EditGeometry.h"

#include <QTest>

/// Works the panels of a real window with the mouse and the keyboard.
class PanelFixture : public WindowFixture {
protected:
    /// Brings a dock into view; the other functions then look only in it.
    void Open(const QString& dockName) {
        dock = window->findChild<QDockWidget*>(dockName);
        if (!dock)
            throw std::runtime_error("No dock named " + dockName.toStdString());
        dock->show();
        dock->raise();
        Settle();
    }

    /// Lets postponed rebuilds run, and the widgets they replace go.
    static void Settle() {
        Velmo::HandleTimerTick(0);
        QCoreApplication::processEvents();
        // Outside a running event loop, processEvents leaves deferred deletes waiting, so they are
        // sent by name. Otherwise Find could still return a replaced widget.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Without a name the first widget of the type is taken. A missing one throws instead of giving
    // null, so a test can also expect the throw to show that a widget is gone.
    template <class Widget>
    Widget* Find(const QString& name = {}) const {
        Settle();
        auto* widget = dock->findChild<Widget*>(name);
        if (!widget)
            throw std::runtime_error("No widget named " + name.toStdString());
        return widget;
    }

    QTreeWidget* Tree() const { return Find<QTreeWidget>(); }
    QTreeWidgetItem* Row(int number) const { return Tree()->topLevelItem(number); }

    /// The texts of a column, from every row at any depth.
    std::vector<std::string> Column(int column) const {
        std::vector<std::string> texts;
        for (QTreeWidgetItemIterator row(Tree()); *row; ++row)
            texts.push_back((*row)->text(column).toStdString());
        return texts;
    }

    std::string Field(const QString& label) const { return Find<QLineEdit>(label)->text().toStdString(); }

    static void Enter(QLineEdit* field, const QString& text) {
        field->selectAll();
        // Replaces the selected text as typing does and leaves the field marked as modified, which
        // setText would not.
        field->insert(text);
        QTest::keyClick(field, Qt::Key_Return);
        Settle();
    }

    void Choose(const QString& entry) const {
        auto* combo = Find<QComboBox>();
        const int index = combo->findText(entry);
        ASSERT_GE(index, 0);
        combo->setCurrentIndex(index);
        // Qt emits this only when a user picks an entry, not for setCurrentIndex, so it is sent by
        // hand.
        emit combo->activated(index);
    }

    /// On the check box, where the cell has one.
    static QPoint Cell(QTreeWidgetItem* row, int column) {
        QTreeWidget* tree = row->treeWidget();
        tree->scrollToItem(row);
        const QRect rect = tree->visualItemRect(row);
        // In column 0 the indented start of the row is further right and wins; in later columns
        // the column's own start does. The row is scrolled into view first, as both are viewport
        // coordinates.
        return {std::max(rect.left(), tree->columnViewportPosition(column)) + 14, rect.center().y()};
    }

    static void Click(QTreeWidgetItem* row, int column = 0, Qt::KeyboardModifiers modifiers = {}) {
        QTest::mouseClick(row->treeWidget()->viewport(), Qt::LeftButton, modifiers, Cell(row, column));
    }

    static void DoubleClick(QTreeWidgetItem* row, int column = 0) {
        Click(row, column);
        QTest::mouseDClick(row->treeWidget()->viewport(), Qt::LeftButton, {}, Cell(row, column));
    }

    void EditCell(QTreeWidgetItem* row, int column, const QString& text) const {
        DoubleClick(row, column);
        auto* editor = Tree()->viewport()->findChild<QLineEdit*>();
        ASSERT_TRUE(editor);
        Enter(editor, text);
    }

    void RunFromContextMenu(const QString& entry) const {
        // Queued before the menu opens, since the signal below may not return until the menu is
        // closed.
        QTimer::singleShot(0, [&] {
            auto* menu = static_cast<QMenu*>(QApplication::activePopupWidget());
            const QList<QAction*> actions = menu->actions();
            const auto action = std::ranges::find(actions, entry, &QAction::text);
            // Closed before the action runs, so that a dialog opened by the action does not come
            // up under the popup.
            menu->close();
            ASSERT_NE(action, actions.end()) << entry.toStdString();
            (*action)->trigger();
        });
        emit dock->findChild<QTreeWidget*>()->customContextMenuRequested({});
    }

    QDockWidget* dock = nullptr;
};
