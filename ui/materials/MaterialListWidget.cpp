#include "ui/materials/MaterialListWidget.h"

#include "core/graphics/Graphics.h"
#include "core/materials/SketchMaterials.h"
#include "core/notifications/UI.h"
#include "core/selection/Selection.h"
#include "core/styles/VisualStyles.h"
#include "core/tools/PaintTool.h"
#include "core/tools/ToolMessages.h"
#include "core/tools/Tools.h"
#include "gryph/Materials.h"
#include "gryph/model/Model.h"
#include "lingvel/I18N.h"
#include "ui/common/ColumnWidths.h"
#include "ui/common/ExWidgets.h"
#include "ui/materials/MaterialEditorDialog.h"
#include "ui/materials/MaterialSwatch.h"
#include "ui/panels/common/PanelParts.h"
#include "ui/view/ColorConversion.h"

#include <QApplication>
#include <QDateTime>
#include <QDropEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QSignalBlocker>

#include <algorithm>

using namespace Velmo;

namespace {

constexpr int kSwatchColumn = 0, kNameColumn = 1, kStatusColumn = 2;
constexpr int kSwatchSize = 251;
constexpr int kWidestSwatchColumn = 256;
constexpr char kSettingsPrefix[] = "MaterialListWidget";
constexpr char kPaintCursor[] = ":/Images/Cursors/edit_paintbrush.png";

QIcon Mark(const char* path) {
    return QIcon(QPixmap(path).scaled(25, 25, Qt::IgnoreAspectRatio, Qt::FastTransformation));
}

/// Where the material is in the sketch's own order; -1 for the default material and for none.
int IndexInModel(std::uint64_t id) {
    const std::vector<MaterialID> materials = MaterialProvider::GetMaterials(kSketchLibrary);
    const auto found = std::ranges::find(materials, id);
    return found == materials.end() ? -1 : static_cast<int>(found - materials.begin());
}

QColor SelectionColor() {
    const Gryph::Color color = Graphics::GetDefaultSelectionColor();
    return {color.r, color.g, color.b};
}

} // namespace

MaterialStatus::MaterialStatus(QWidget* parent) : QWidget(parent) {}

void MaterialStatus::paintEvent(QPaintEvent*) {
    const int s = std::min(height(), 30);
    const int top = (height() - s) / 2;
    const QRect first(0, top, s, s), second(s, top, s, s);
    QPainter painter(this);
    if (paintMark)
        painter.drawPixmap(first.adjusted(3, 3, -3, -3), paintMark->pixmap(first.adjusted(3, 3, -3, -3).size()));
    if (selectionMark)
        painter.drawPixmap(second.adjusted(3, 3, -3, -3), selectionMark->pixmap(second.adjusted(3, 3, -3, -3).size()));
}

MaterialListWidget::MaterialListWidget(QWidget* parent) : QTreeWidget(parent) {
    setObjectName("MaterialTreeWidget");
    setFrameShape(QFrame::NoFrame);
    setMinimumWidth(350);
    setAlternatingRowColors(true);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setMouseTracking(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setDragEnabled(true);
    viewport()->setAcceptDrops(true);
    setDropIndicatorShown(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    setRootIsDecorated(false);

    setHeaderLabels({QTr("Material"), QTr("Name"), QTr("Status")});
    header()->setStretchLastSection(false);
    header()->setSectionResizeMode(kSwatchColumn, QHeaderView::Interactive);
    header()->setSectionResizeMode(kNameColumn, QHeaderView::Fixed);
    header()->setSectionResizeMode(kStatusColumn, QHeaderView::Fixed);
    connect(header(), &QHeaderView::sectionResized, this, &MaterialListWidget::OnSectionResized);

    qRegisterMetaType<quint64>("MaterialID");
    qRegisterMetaTypeStreamOperators<quint64>("MaterialID");

    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this, &MaterialListWidget::ShowContextMenu);
    connect(this, &QTreeWidget::itemDoubleClicked, this, &MaterialListWidget::OnDoubleClicked);
    connect(this, &QTreeWidget::itemClicked, this, &MaterialListWidget::OnClicked);
    connect(this, &QTreeWidget::itemChanged, this, &MaterialListWidget::OnItemChanged);

    clickTimer.setInterval(QApplication::doubleClickInterval());
    clickTimer.setSingleShot(true);
    connect(&clickTimer, &QTimer::timeout, this, &MaterialListWidget::OnClickTimeout);

    paintMark = Mark(":/Images/MaterialEdition/paintbrush_indicator@2x.png");
    selectionMark = Mark(":/Images/MaterialEdition/selection_indicator.png");

    setColumnWidth(kSwatchColumn, 100);
    Utils::RestoreColumnWidths(this, kSettingsPrefix);
    setColumnWidth(kStatusColumn, 100);
    setIconSize({columnWidth(kSwatchColumn) - 5, columnWidth(kSwatchColumn) - 5});

    faceColorDialog = std::make_unique<QColorDialogEx>(this);
    faceColorDialog->setWindowTitle(QTr("Choose a default color for all faces in the sketch"));
    connect(faceColorDialog.get(), SIGNAL(currentColorChanged(const QColor&)), this, SLOT(colorChanged(const QColor&)));

    for (const MessageStruct* message :
         std::initializer_list<const MessageStruct*>{&kMaterialDataChanged, &kSelectionsChanged, &kToolGotFocus,
                                                     &kToolRemoved, &kDefaultColorsChanged, &kMaterialPicked})
        MessageBroadcaster::SubscribeToMessage(this, *message);
}

MaterialListWidget::~MaterialListWidget() {
    Utils::SaveColumnWidths(this, kSettingsPrefix);
}

std::uint64_t MaterialListWidget::IdOf(const QTreeWidgetItem* row) const {
    const auto found = materialsByRow.find(const_cast<QTreeWidgetItem*>(row));
    return found == materialsByRow.end() ? kNoMaterial : found->second;
}

void MaterialListWidget::Rebuild(const std::string& filter) {
    if (signalsBlocked())
        return;
    const int scrolled = verticalScrollBar() ? verticalScrollBar()->value() : 0;
    rowsByMaterial.clear();
    materialsByRow.clear();
    {
        const QSignalBlocker blocker(this);
        clear();
    }
    hoveredRow = -1;
    Gryph::APIGetUsedMaterialsReadOnly(Gryph::Model::kRootHistory, usedMaterials);
    AddRow(kNoMaterial);
    const QString wanted = QString::fromStdString(filter).toLower();
    const std::vector<MaterialID> ids = MaterialProvider::GetMaterials(kSketchLibrary);
    for (const MaterialID id : ids) {
        std::string name;
        // Both sides are lower-cased alike, so that "é" finds "Ébène".
        if (!wanted.isEmpty() && MaterialProvider::GetMaterialName(kSketchLibrary, id, name) &&
            !QString::fromStdString(name).toLower().contains(wanted))
            continue;
        AddRow(id);
    }
    RefreshSelectionMaterials();

    if (paintActive) {
        if (QTreeWidgetItem* row = rowsByMaterial.contains(paintMaterial) ? rowsByMaterial[paintMaterial] : nullptr) {
            MaterialStatus* status = StatusOf(row);
            ReplaceStatus(row, &paintMark, status ? status->selectionMark : nullptr);
        } else {
            paintActive = false;
            Tools::ClearTools();
        }
    }

    if (scrollTarget != kNoMaterial) {
        ScrollToCentre(std::exchange(scrollTarget, kNoMaterial));
    } else if (scrolled > 0 && scrolled - 1 < static_cast<int>(ids.size())) {
        if (const auto row = rowsByMaterial.find(ids[scrolled - 1]); row != rowsByMaterial.end())
            scrollToItem(row->second, QAbstractItemView::PositionAtTop);
    }
}

void MaterialListWidget::AddRow(std::uint64_t id) {
    if (id != kNoMaterial && !MaterialProvider::IsValidMaterial(kSketchLibrary, id))
        return;
    const QSignalBlocker blocker(this);
    auto* row = new QTreeWidgetItem(this);
    setItemWidget(row, kStatusColumn, new MaterialStatus);
    row->setFlags(id == kNoMaterial ? Qt::ItemIsSelectable | Qt::ItemIsEnabled
                                    : Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemIsEnabled);
    row->setSizeHint(kSwatchColumn, {columnWidth(kSwatchColumn), columnWidth(kSwatchColumn)});
    rowsByMaterial[id] = row;
    materialsByRow[row] = id;
    PaintRow(row, 0);
}

MaterialStatus* MaterialListWidget::StatusOf(QTreeWidgetItem* row) const {
    return dynamic_cast<MaterialStatus*>(itemWidget(row, kStatusColumn));
}

void MaterialListWidget::ReplaceStatus(QTreeWidgetItem* row, const QIcon* paint, const QIcon* selection) {
    auto* status = new MaterialStatus;
    status->paintMark = paint;
    status->selectionMark = selection;
    setItemWidget(row, kStatusColumn, status);
}

void MaterialListWidget::PaintRow(QTreeWidgetItem* row, int inset) {
    const QSignalBlocker blocker(this);
    const std::uint64_t id = IdOf(row);
    const bool highlighted = selectionMaterials.contains(id) || (paintActive && id == paintMaterial);
    QString name, tooltip;
    QPixmap pixmap;
    // A hidden swatch column has no width; the frame is then as for the widest.
    const int frameWidth = 5 * (kWidestSwatchColumn / std::max(columnWidth(kSwatchColumn), 1));
    CreateMaterialSwatch(id, kSwatchSize, false, highlighted, static_cast<std::uint8_t>(inset), frameWidth, &name,
                         &tooltip, &pixmap);
    row->setIcon(kSwatchColumn, QIcon(pixmap));
    row->setToolTip(kSwatchColumn, tooltip);
    row->setText(kNameColumn, name);
    // The default row takes the theme's text colour, so that it stays legible on a dark list.
    QColor colour = palette().color(QPalette::Text);
    if (highlighted)
        colour = SelectionColor();
    else if (id != kNoMaterial)
        colour = std::ranges::binary_search(usedMaterials, id) ? QColor("#4676A9") : QColor(Qt::gray);
    row->setForeground(kNameColumn, colour);

    MaterialStatus* status = StatusOf(row);
    const bool marked = selectionMaterials.contains(id);
    if (status && (status->selectionMark != nullptr) != marked)
        ReplaceStatus(row, status->paintMark, marked ? &selectionMark : nullptr);
}

void MaterialListWidget::PaintAllRows() {
    for (int index = 0; index < topLevelItemCount(); ++index)
        PaintRow(topLevelItem(index), 0);
}

void MaterialListWidget::RefreshUsage() {
    std::vector<std::uint64_t> used;
    Gryph::APIGetUsedMaterialsReadOnly(Gryph::Model::kRootHistory, used);
    if (used != std::exchange(usedMaterials, used))
        PaintAllRows();
}

void MaterialListWidget::RefreshSelectionMaterials() {
    const bool wasEmpty = selectionMaterials.empty();
    SketchMaterials::GetMaterialIDsFromObjects(Selection::GetSelections(), selectionMaterials);
    if (!wasEmpty || !selectionMaterials.empty())
        PaintAllRows();
}

void MaterialListWidget::SetPaintMarks(bool toolActive) {
    for (int index = 0; index < topLevelItemCount(); ++index)
        if (MaterialStatus* status = StatusOf(topLevelItem(index)); status && status->paintMark)
            ReplaceStatus(topLevelItem(index), nullptr, status->selectionMark);
    if (toolActive) {
        paintActive = Tools::GetPaintToolMaterial(paintMaterial);
        if (paintActive && rowsByMaterial.contains(paintMaterial)) {
            QTreeWidgetItem* row = rowsByMaterial[paintMaterial];
            MaterialStatus* status = StatusOf(row);
            ReplaceStatus(row, &paintMark, status ? status->selectionMark : nullptr);
        }
    } else {
        paintActive = false;
    }
    PaintAllRows();
}

std::vector<std::uint64_t> MaterialListWidget::GetSelectedMaterialIds() const {
    std::vector<std::uint64_t> ids;
    for (const QTreeWidgetItem* row : selectedItems())
        ids.push_back(IdOf(row));
    return ids;
}

void MaterialListWidget::DeleteMaterials(std::vector<std::uint64_t> ids) {
    if (std::ranges::count(ids, paintMaterial) > 0 && paintMaterial != kNoMaterial)
        Tools::ClearTools();
    std::erase(ids, kNoMaterial);
    MaterialProvider::DeleteMaterials(kSketchLibrary, ids);
}

void MaterialListWidget::PaintWithMaterial(std::uint64_t id) {
    scrollTarget = id;
    SketchMaterials::AssignMaterialToObjects(id, Selection::GetSelections(), Gryph::Transf3d::kIdentity);
    ClearRowSelection();
    ToolUI::Paintbrush(id, false, false);
}

void MaterialListWidget::colorChanged(const QColor& colour) {
    if (colour.isValid())
        Graphics::SetFaceFrontDefault(QColorToGryphColor(colour));
}

void MaterialListWidget::ClearRowSelection() {
    for (QTreeWidgetItem* row : selectedItems())
        row->setSelected(false);
}

void MaterialListWidget::ScrollToCentre(std::uint64_t id) {
    if (const auto row = rowsByMaterial.find(id); row != rowsByMaterial.end())
        scrollToItem(row->second, QAbstractItemView::PositionAtCenter);
}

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
    if (!row || !materialsByRow.contains(row))
        return;
    const std::uint64_t id = IdOf(row);
    SketchMaterials::AssignMaterialToObjects(id, Selection::GetSelections(), Gryph::Transf3d::kIdentity);
    RefreshSelectionMaterials();
    if (clickTimer.column == kSwatchColumn) {
        ClearRowSelection();
        ToolUI::Paintbrush(id, false, false);
    }
}

void MaterialListWidget::OnDoubleClicked(QTreeWidgetItem* row, int column) {
    clickTimer.stop();
    clickTimer.row = nullptr;
    lastDoubleClick = QDateTime::currentSecsSinceEpoch();
    ClearRowSelection();
    if (!row)
        return;
    const std::uint64_t id = IdOf(row);
    if (column == kSwatchColumn) {
        Edit(id);
        return;
    }
    const QSignalBlocker blocker(this);
    if (column == kNameColumn && id != kNoMaterial)
        row->setFlags(row->flags() | Qt::ItemIsEditable);
    else
        row->setFlags(row->flags() & ~Qt::ItemIsEditable);
}

void MaterialListWidget::Edit(std::uint64_t id) {
    if (id == kNoMaterial) {
        const Gryph::Color before = Graphics::GetFaceFrontDefault();
        faceColorDialog->setCurrentColor(GryphColorToQColor(before));
        if (faceColorDialog->exec() == 0)
            Graphics::SetFaceFrontDefault(before);
        return;
    }
    Materials::MaterialData data;
    if (!MaterialProvider::GetMaterialData(kSketchLibrary, id, data))
        return;
    const Materials::MaterialData unedited = data;
    {
        MaterialEditorDialog editor(this, &data, id, false);
        if (editor.exec() != QDialog::Accepted)
            return;
    }
    if (!data.name.empty() && data.name.find("modified") == std::string::npos &&
        SketchMaterials::HashValueForMaterialData(unedited) != SketchMaterials::HashValueForMaterialData(data))
        data.name += Tr(" (modified)");
    const QSignalBlocker blocker(this);
    MaterialProvider::SetMaterialData(kSketchLibrary, id, data);
}

void MaterialListWidget::OnItemChanged(QTreeWidgetItem* row, int column) {
    if (column != kNameColumn)
        return;
    const std::uint64_t id = IdOf(row);
    if (id == kNoMaterial)
        return;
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
    const MaterialID copy = MaterialProvider::CreateMaterial(kSketchLibrary, data);
    // Right after the original, counted as if no filter hid rows.
    if (const int index = IndexInModel(id); index >= 0 && copy != kNoMaterial)
        SketchMaterials::ChangeMaterialOrder(copy, static_cast<std::uint64_t>(index + 1));
}

void MaterialListWidget::ShowContextMenu(const QPoint& position) {
    const std::vector<std::uint64_t> ids = GetSelectedMaterialIds();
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
    event->ignore();
    const QList<QTreeWidgetItem*> selected = selectedItems();
    QTreeWidgetItem* under = itemAt(event->pos());
    if (selected.isEmpty() || IdOf(selected.front()) == kNoMaterial || !under)
        return;
    // Counted in the sketch's order, whatever the filter hides.
    const std::uint64_t dragged = IdOf(selected.front());
    int target = IndexInModel(IdOf(under));
    const std::vector<MaterialID> materials = MaterialProvider::GetMaterials(kSketchLibrary);
    const int position = IndexInModel(dragged) < 0 ? static_cast<int>(materials.size()) : IndexInModel(dragged);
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
        const int moved = up ? index - 1 : index + 1;
        if (index >= 0 && moved >= 0 && SketchMaterials::ChangeMaterialOrder(id, static_cast<std::uint64_t>(moved)))
            if (const auto row = rowsByMaterial.find(id); row != rowsByMaterial.end()) {
                setCurrentItem(row->second);
                scrollToItem(row->second, QAbstractItemView::PositionAtCenter);
            }
        return;
    }
    QTreeWidget::keyPressEvent(event);
}

void MaterialListWidget::UpdateHover() {
    const QPoint position = viewport()->mapFromGlobal(QCursor::pos());
    const QModelIndex index = indexAt(position);
    QTreeWidgetItem* previous = hoveredRow >= 0 ? topLevelItem(hoveredRow) : nullptr;
    hoveredRow = index.isValid() ? index.row() : -1;
    QTreeWidgetItem* current = hoveredRow >= 0 ? topLevelItem(hoveredRow) : nullptr;
    if (current && index.column() == kSwatchColumn) {
        viewport()->setCursor(QCursor(QPixmap(kPaintCursor), 1, 26));
        if (previous && previous != current)
            PaintRow(previous, 0);
        PaintRow(current, 1);
    } else {
        viewport()->setCursor(Qt::ArrowCursor);
        if (previous)
            PaintRow(previous, 0);
    }
}

bool MaterialListWidget::viewportEvent(QEvent* event) {
    if (event->type() == QEvent::MouseMove) {
        const std::lock_guard lock(rowLock);
        UpdateHover();
    }
    return QTreeWidget::viewportEvent(event);
}

void MaterialListWidget::scrollContentsBy(int dx, int dy) {
    QTreeWidget::scrollContentsBy(dx, dy);
    UpdateHover();
}

void MaterialListWidget::leaveEvent(QEvent* event) {
    const std::lock_guard lock(rowLock);
    if (QTreeWidgetItem* row = hoveredRow >= 0 ? topLevelItem(hoveredRow) : nullptr)
        PaintRow(row, 0);
    hoveredRow = -1;
    setCursor(Qt::ArrowCursor);
    viewport()->setCursor(Qt::ArrowCursor);
    QTreeWidget::leaveEvent(event);
}

void MaterialListWidget::FitNameColumn() {
    setColumnWidth(kNameColumn,
                   std::max(0, viewport()->width() - columnWidth(kSwatchColumn) - columnWidth(kStatusColumn)));
}

void MaterialListWidget::OnSectionResized(int section, int oldSize, int newSize) {
    if (section != kSwatchColumn)
        return;
    if (newSize > kWidestSwatchColumn) {
        header()->resizeSection(kSwatchColumn, kWidestSwatchColumn);
        return;
    }
    if (newSize != oldSize) {
        setIconSize({newSize - 5, newSize - 5});
        for (int index = 0; index < topLevelItemCount(); ++index)
            topLevelItem(index)->setSizeHint(kSwatchColumn, {newSize, newSize});
        PaintAllRows();
    }
    FitNameColumn();
}

void MaterialListWidget::resizeEvent(QResizeEvent* event) {
    FitNameColumn();
    QTreeWidget::resizeEvent(event);
}

void MaterialListWidget::ReceiveMessage(const MessageStruct& message, const MessagePayloadStruct& payload) {
    if (Panels::AreUpdatesSuspended())
        return;
    if (&message == &kMaterialDataChanged) {
        const std::uint64_t id = kMaterialDataChanged.extract(payload);
        if (const auto row = rowsByMaterial.find(id); row != rowsByMaterial.end()) {
            row->second->setSizeHint(kSwatchColumn, {columnWidth(kSwatchColumn), columnWidth(kSwatchColumn)});
            PaintRow(row->second, 0);
        }
    } else if (&message == &kSelectionsChanged) {
        RefreshSelectionMaterials();
    } else if (&message == &kToolGotFocus || &message == &kToolRemoved) {
        const auto [type, subType] = kToolGotFocus.extract(payload);
        if (type != ToolType::Paint || (subType == ToolType::Eyedropper && !paintActive))
            return;
        SetPaintMarks(&message == &kToolGotFocus);
    } else if (&message == &kDefaultColorsChanged) {
        if (const auto row = rowsByMaterial.find(kNoMaterial); row != rowsByMaterial.end())
            PaintRow(row->second, 0);
    } else if (&message == &kMaterialPicked) {
        ClearRowSelection();
        ScrollToCentre(kMaterialPicked.extract(payload));
        SetPaintMarks(true);
        UpdateHover();
    }
}
