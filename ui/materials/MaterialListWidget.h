#pragma once

#include "core/materials/MaterialProvider.h"
#include "core/messages/MessageListener.h"
#include "ui/materials/MaterialStatus.h"

#include <QIcon>
#include <QTimer>
#include <QTreeWidget>

#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

class QColorDialogEx;

/// Tells a single click from the first of a double click.
class QMaterialTimer : public QTimer {
public:
    QTreeWidgetItem* row = nullptr;
    int column = -1;
};

/// The "In Sketch" view of the Materials panel: the default material and the sketch's materials, in their order,
/// with swatches and marks. A click paints the selection, a click on a swatch also starts the paint tool, a double
/// click on a swatch edits and on a name renames; rows are reordered by dragging or with Ctrl+Up and Ctrl+Down.
class MaterialListWidget : public QTreeWidget, public Velmo::MessageListener {
    Q_OBJECT

public:
    explicit MaterialListWidget(QWidget* parent);
    ~MaterialListWidget() override;

    /// Refills the rows; `filter` is lower case already.
    void Rebuild(const std::string& filter);
    std::vector<std::uint64_t> GetSelectedMaterialIds() const;
    void DeleteMaterials(std::vector<std::uint64_t> ids);
    /// Paints the selection with it, and starts the paint tool with it.
    void PaintWithMaterial(std::uint64_t id);
    /// The row to centre after the next rebuild.
    void SetScrollTarget(std::uint64_t id) { scrollTarget = id; }
    bool HasRow(std::uint64_t id) const { return rowsByMaterial.contains(id); }
    /// Repaints the names when what the sketch uses has changed, since used materials are shown in another colour.
    void RefreshUsage();

    void ReceiveMessage(const Velmo::MessageStruct& message, const Velmo::MessagePayloadStruct& payload) override;

public slots:
    void colorChanged(const QColor& colour);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    enum Column { kSwatchColumn = 0, kNameColumn = 1, kStatusColumn = 2 };

    void AddRow(std::uint64_t id);
    void PaintRow(QTreeWidgetItem* row, int inset);
    void PaintAllRows();
    void RefreshSelectionMaterials();
    void SetPaintMarks(bool toolActive);
    void ReplaceStatus(QTreeWidgetItem* row, const QIcon* paint, const QIcon* selection);
    MaterialStatus* StatusOf(QTreeWidgetItem* row) const;
    std::uint64_t IdOf(const QTreeWidgetItem* row) const;
    void ClearRowSelection();
    void UpdateHover();
    void FitNameColumn();
    void OnSectionResized(int section, int oldSize, int newSize);

    void OnClicked(QTreeWidgetItem* row, int column);
    void OnClickTimeout();
    void OnDoubleClicked(QTreeWidgetItem* row, int column);
    void OnItemChanged(QTreeWidgetItem* row, int column);
    void Edit(std::uint64_t id);
    void Duplicate(std::uint64_t id);
    void ShowContextMenu(const QPoint& position);
    void ScrollToCentre(std::uint64_t id);

    std::unique_ptr<QColorDialogEx> faceColorDialog;
    int hoveredRow = -1;
    std::map<std::uint64_t, QTreeWidgetItem*> rowsByMaterial;
    std::map<QTreeWidgetItem*, std::uint64_t> materialsByRow;
    std::set<std::uint64_t> selectionMaterials;
    /// What the sketch uses, ascending, as of the last rebuild or change of the model.
    std::vector<std::uint64_t> usedMaterials;
    QIcon paintMark;
    QIcon selectionMark;
    std::uint64_t scrollTarget = Velmo::kNoMaterial;
    std::uint64_t paintMaterial = Velmo::kNoMaterial;
    bool paintActive = false;
    qint64 lastDoubleClick = 0;
    QMaterialTimer clickTimer;
    std::recursive_mutex rowLock;
};
