#pragma once

#include <QTreeWidget>

#include <string>
#include <vector>

/// The tree of the Scenes panel. It turns drops and keys into calls of the core, and never moves a row itself.
class DragDropReorderTreeWidget : public QTreeWidget {
    Q_OBJECT

public:
    explicit DragDropReorderTreeWidget(QWidget* parent);

    /// Appends a row at the top level, or to `animationRow`.
    QTreeWidgetItem* AddRow(const std::string& name, bool isAnimation, QTreeWidgetItem* animationRow = nullptr);
    QTreeWidgetItem* FindItem(const std::string& name) const;
    void ExpandAnimationItem(const std::string& name);
    /// Of the selected animation rows, or of the selected scene rows.
    std::vector<std::string> GetSelectedNames(bool animations) const;

    static bool IsAnimationItem(const QTreeWidgetItem* row);
    /// Empty for no row.
    static std::string NameOf(const QTreeWidgetItem* row);

protected:
    void startDrag(Qt::DropActions supportedActions) override;
    void dropEvent(QDropEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void DropScenes(QTreeWidgetItem* target);
};
