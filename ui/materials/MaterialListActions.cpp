// What a click, a double click, a key, a drop or the context menu does with the sketch's materials.

#include "ui/materials/MaterialListWidget.h"

#include "core/graphics/Graphics.h"
#include "core/materials/SketchMaterials.h"
#include "core/notifications/UI.h"
#include "core/selection/Selection.h"
#include "core/tools/PaintTool.h"
#include "core/tools/Tools.h"
#include "lingvel/I18N.h"
#include "ui/common/ExWidgets.h"
#include "ui/materials/MaterialEditorDialog.h"
#include "ui/view/ColorConversion.h"

#include <QDateTime>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QSignalBlocker>

#include <algorithm>

using namespace Velmo;

namespace {

/// Where the material is in the sketch's own order; -1 for the default material and for none.
int IndexInModel(std::uint64_t id) {
    // This order leaves out the default row: the material at index 0 stands in row 1 of an
    // unfiltered list.
    const std::vector<MaterialID> materials = MaterialProvider::GetMaterials(kSketchLibrary);
    const auto found = std::ranges::find(materials, id);
    return found == materials.end() ? -1 : static_cast<int>(found - materials.begin());
}

} // namespace

// The list is taken by value because it is altered here. A paint tool that holds one of the
// materials is cleared before they go, and the default entry is dropped, so a selection that
// includes it still deletes the others.
void MaterialListWidget::DeleteMaterials(std::vector<std::uint64_t> ids) {
    if (std::ranges::count(ids, paintMaterial) > 0 && paintMaterial != kNoMaterial)
        Tools::ClearTools();
    std::erase(ids, kNoMaterial);
    MaterialProvider::DeleteMaterials(kSketchLibrary, ids);
}

// `scrollTarget` is used up by the next Rebuild, which centres that row instead of going back to
// the old scroll position.
void MaterialListWidget::PaintWithMaterial(std::uint64_t id) {
    scrollTarget = id;
    SketchMaterials::AssignMaterialToObjects(id, Selection::GetSelections(), Gryph::Transf3d::kIdentity);
    ClearRowSelection();
    ToolUI::Paintbrush(id, false, false);
}

// Runs at each change in the face colour dialog, so the new default applies while the dialog is
// still open; Edit restores the former one on cancel.
void MaterialListWidget::colorChanged(const QColor& colour) {
    if (colour.isValid())
        Graphics::SetFaceFrontDefault(QColorToGryphColor(colour));
}

// A click is held back until the timer runs out, because it may be the first half of a double
// click. A click is dropped while another is waiting, and also within the same clock second as a
// double click, whose second release would otherwise count as a new click.
void MaterialListWidget::OnClicked(QTreeWidgetItem* row, int column) {
    if (QDateTime::currentSecsSinceEpoch() - lastDoubleClick < 1 || clickTimer.isActive())
        return;
    clickTimer.row = row;
    clickTimer.column = column;
    clickTimer.start();
}

void MaterialListWidget::OnClickTimeout() {
    const std::lock_guard lock(rowLock);
    QTreeWidgetItem* row = std::exchange(clickTimer.row, nullptr);
    // A Rebuild may have deleted the row while the timer ran. The pointer is only looked up here,
    // not followed, and the click is dropped if the map no longer holds it.
    if (!row || !materialsByRow.contains(row))
        return;
    const std::uint64_t id = IdOf(row);
    SketchMaterials::AssignMaterialToObjects(id, Selection::GetSelections(), Gryph::Transf3d::kIdentity);
    RefreshSelectionMaterials();
    // A click in any column gives the material to the selected objects; one on the swatch also
    // starts painting with it.
    if (clickTimer.column == kSwatchColumn) {
        ClearRowSelection();
        ToolUI::Paintbrush(id, false, false);
    }
}

void MaterialListWidget::OnDoubleClicked(QTreeWidgetItem* row, int column) {
    // Cancels the click that began this double click, so that it does not assign the material as
    // well.
    clickTimer.stop();
    clickTimer.row = nullptr;
    lastDoubleClick = QDateTime::currentSecsSinceEpoch();
    ClearRowSelection();
    if (!row)
        return;
    const std::uint64_t id = IdOf(row);
    // The view opens its own editor after this on an editable row, so a row renamed before must not stay editable
    // when its swatch is double-clicked, or a field would open over the swatch once the material editor closes.
    {
        const QSignalBlocker blocker(this);
        if (column == kNameColumn && id != kNoMaterial)
            row->setFlags(row->flags() | Qt::ItemIsEditable);
        else
            row->setFlags(row->flags() & ~Qt::ItemIsEditable);
    }
    if (column == kSwatchColumn)
        Edit(id);
}

void MaterialListWidget::Edit(std::uint64_t id) {
    if (id == kNoMaterial) {
        // The default entry has no material record here, only the default front face colour. The
        // dialog applies each choice at once through colorChanged, so cancelling has to put
        // `before` back.
        const Gryph::Color before = Graphics::GetFaceFrontDefault();
        faceColorDialog->setCurrentColor(GryphColorToQColor(before));
        if (faceColorDialog->exec() == 0)
            Graphics::SetFaceFrontDefault(before);
        return;
    }
    Materials::MaterialData data;
    if (!MaterialProvider::GetMaterialData(kSketchLibrary, id, data))
        return;
    // The editor writes straight into `data`, so the comparison further down needs a copy from
    // before.
    const Materials::MaterialData unedited = data;
    {
        MaterialEditorDialog editor(this, &data, id, false);
        if (editor.exec() != QDialog::Accepted)
            return;
    }
    // The mark is added once, also where the language's own word for it does not contain "modified".
    const std::string mark = Tr(" (modified)");
    // In English, "Oak" becomes "Oak (modified)" if the two hashes differ. Edited once more it
    // keeps that name, and an empty name stays empty.
    if (!data.name.empty() && data.name.find("modified") == std::string::npos &&
        data.name.find(mark) == std::string::npos &&
        SketchMaterials::HashValueForMaterialData(unedited) != SketchMaterials::HashValueForMaterialData(data))
        data.name += mark;
    // Rebuild returns at once while signals are blocked, so a call to it during the store leaves
    // the rows alone.
    const QSignalBlocker blocker(this);
    MaterialProvider::SetMaterialData(kSketchLibrary, id, data);
}

void MaterialListWidget::OnItemChanged(QTreeWidgetItem* row, int column) {
    if (column != kNameColumn)
        return;
    const std::uint64_t id = IdOf(row);
    if (id == kNoMaterial)
        return;
    // Stops setText below from coming back here, and a Rebuild from deleting `row` while it is
    // still needed.
    const QSignalBlocker blocker(this);
    const std::string name = row->text(kNameColumn).toStdString();
    const std::string old = MaterialProvider::GetMaterialName(kSketchLibrary, id);
    if (name == old)
        return;
    std::string message;
    if (MaterialProvider::IsValidMaterialName(kSketchLibrary, id, name, message)) {
        Materials::MaterialData data;
        MaterialProvider::GetMaterialData(kSketchLibrary, id, data);
        data.name = name;
        MaterialProvider::SetMaterialData(kSketchLibrary, id, data);
    } else {
        UI::ShowNotification(message, NotificationType::Error, 8000);
        row->setText(kNameColumn, QString::fromStdString(old));
    }
}

void MaterialListWidget::Duplicate(std::uint64_t id) {
    Materials::MaterialData data;
    if (id == kNoMaterial || !MaterialProvider::GetMaterialData(kSketchLibrary, id, data))
        return;
    data.name = MaterialProvider::GetNewMaterialName(kSketchLibrary, data.name);
    // With the original at index 2, the copy is moved to index 3.
    const MaterialID copy = MaterialProvider::CreateMaterial(kSketchLibrary, data);
    // Right after the original, counted as if no filter hid rows.
    if (const int index = IndexInModel(id); index >= 0 && copy != kNoMaterial)
        SketchMaterials::ChangeMaterialOrder(copy, static_cast<std::uint64_t>(index + 1));
}

void MaterialListWidget::ShowContextMenu(const QPoint& position) {
    const std::vector<std::uint64_t> ids = GetSelectedMaterialIds();
    // Also true for an empty selection, which is why the delete entry tests for that as well.
    const bool onlyDefault = std::ranges::all_of(ids, [](std::uint64_t id) { return id == kNoMaterial; });
    QMenu menu(this);
    if (ids.size() == 1) {
        const std::uint64_t id = ids.front();
        menu.addAction(QTr("Paint With Material"), this, [this, id] {
            ClearRowSelection();
            ToolUI::Paintbrush(id, false, false);
        });
        if (id != kNoMaterial)
            menu.addAction(QTr("Duplicate Material"), this, [this, id] {
                ClearRowSelection();
                Duplicate(id);
            });
        menu.addAction(QTr("Edit Material"), this, [this, id] { Edit(id); });
    }
    if (!ids.empty() && !onlyDefault)
        menu.addAction(QTr("Delete Material"), this, [this, ids] { DeleteMaterials(ids); });
    if (!ids.empty() && !SketchMaterials::GetAllObjectsUsingMaterials(ids).empty()) {
        menu.addSeparator();
        menu.addAction(QTr("Select All Using These Materials"), this, [this, ids] {
            ClearRowSelection();
            Selection::SetSelections(SketchMaterials::GetAllObjectsUsingMaterials(ids));
        });
    }
    if (!menu.isEmpty())
        menu.exec(viewport()->mapToGlobal(position));
}

void MaterialListWidget::dropEvent(QDropEvent* event) {
    const std::lock_guard lock(rowLock);
    // The move is made in the model alone. The event is ignored and the base class is not called,
    // so that Qt does not move or copy rows itself.
    event->ignore();
    const QList<QTreeWidgetItem*> selected = selectedItems();
    QTreeWidgetItem* under = itemAt(event->pos());
    if (selected.isEmpty() || IdOf(selected.front()) == kNoMaterial || !under)
        return;
    // Counted in the sketch's order, whatever the filter hides.
    const std::uint64_t dragged = IdOf(selected.front());
    // Dropping on the default row gives -1, which is raised to 0 at the end, so the material goes
    // to the front.
    int target = IndexInModel(IdOf(under));
    const std::vector<MaterialID> materials = MaterialProvider::GetMaterials(kSketchLibrary);
    const int position = IndexInModel(dragged) < 0 ? static_cast<int>(materials.size()) : IndexInModel(dragged);
    // With five materials, index 0 dropped on index 3 gets target 2. Dropped on its neighbour 1 it
    // keeps 1, and dropped on the last, 4, it keeps 4. A dragged material that is not in the model
    // counts as past the end, so nothing is taken off its target.
    if (position < target && target - position > 1 && target != static_cast<int>(materials.size()) - 1)
        --target;
    SketchMaterials::ChangeMaterialOrder(dragged, static_cast<std::uint64_t>(std::max(target, 0)));
}

void MaterialListWidget::keyPressEvent(QKeyEvent* event) {
    const std::lock_guard lock(rowLock);
    const QList<QTreeWidgetItem*> selected = selectedItems();
    if (selected.isEmpty())
        return;
    if (event->key() == Qt::Key_Delete) {
        DeleteMaterials(GetSelectedMaterialIds());
        return;
    }
    const bool up = event->key() == Qt::Key_Up, down = event->key() == Qt::Key_Down;
    if (event->modifiers() == Qt::ControlModifier && (up || down)) {
        const std::uint64_t id =
            IdOf(selectedIndexes().isEmpty() ? selected.front() : itemFromIndex(selectedIndexes().front()));
        // The row that the material would have with no filter, less the default row.
        const int index = IndexInModel(id);
        // Up from index 0 gives -1 and is refused. The default row has index -1, which Down would
        // turn into 0, so `index` is tested too.
        const int moved = up ? index - 1 : index + 1;
        if (index >= 0 && moved >= 0 && SketchMaterials::ChangeMaterialOrder(id, static_cast<std::uint64_t>(moved)))
            if (const auto row = rowsByMaterial.find(id); row != rowsByMaterial.end()) {
                // The row is looked up by id after the move, since a rebuild in between replaces
                // the items.
                setCurrentItem(row->second);
                scrollToItem(row->second, QAbstractItemView::PositionAtCenter);
            }
        return;
    }
    QTreeWidget::keyPressEvent(event);
}
