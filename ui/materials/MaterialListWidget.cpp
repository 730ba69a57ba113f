/*
 * Lists the sketch's materials as rows of swatch, name and status, with a default row first.
 * Rebuild empties two maps between rows and ids and lets AddRow fill them again, so a row pointer
 * lasts only until the next Rebuild, while an id outlives it. Messages and mouse events update
 * shared state, such as the used, selected and painted materials, and PaintRow draws a row from
 * it. PaintRow and AddRow block signals so that their own changes do not look like a rename, and
 * Rebuild does nothing while signals are blocked.
 */
#include "ui/materials/MaterialListWidget.h"

#include "core/graphics/Graphics.h"
#include "core/materials/SketchMaterials.h"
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
#include "ui/materials/MaterialSwatch.h"
#include "ui/panels/common/PanelParts.h"

#include <QApplication>
#include <QHeaderView>
#include <QScrollBar>
#include <QSignalBlocker>

#include <algorithm>

using namespace Velmo;

namespace {

// The widest column, 256, less the 5 that setIconSize takes off. Swatches are drawn at this size
// for all column widths and shrunk as icons.
constexpr int kSwatchSize = 251;
constexpr int kWidestSwatchColumn = 256;
constexpr char kSettingsPrefix[] = "MaterialListWidget";
constexpr char kPaintCursor[] = ":/Images/Cursors/edit_paintbrush.png";

QIcon Mark(const char* path) {
    return QIcon(QPixmap(path).scaled(25, 25, Qt::IgnoreAspectRatio, Qt::FastTransformation));
}

QColor SelectionColor() {
    const Gryph::Color color = Graphics::GetDefaultSelectionColor();
    return {color.r, color.g, color.b};
}

} // namespace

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

    // 100 is the width to start from. Restored widths may replace it, but the status column goes
    // back to 100 whatever was stored. The icon size is set here as well, because sectionResized
    // is not emitted for a width that stays the same.
    setColumnWidth(kSwatchColumn, 100);
    Utils::RestoreColumnWidths(this, kSettingsPrefix);
    setColumnWidth(kStatusColumn, 100);
    setIconSize({columnWidth(kSwatchColumn) - 5, columnWidth(kSwatchColumn) - 5});

    faceColorDialog = std::make_unique<QColorDialogEx>(this);
    faceColorDialog->setWindowTitle(QTr("Choose a default color for all faces in the sketch"));
    // Signal and slot are matched by these texts at run time, so renaming colorChanged or changing
    // its parameter breaks the connection without a compile error.
    connect(faceColorDialog.get(), SIGNAL(currentColorChanged(const QColor&)), this, SLOT(colorChanged(const QColor&)));

    for (const MessageStruct* message :
         std::initializer_list<const MessageStruct*>{&kMaterialDataChanged, &kSelectionsChanged, &kToolGotFocus,
                                                     &kToolRemoved, &kDefaultColorsChanged, &kMaterialPicked})
        MessageBroadcaster::SubscribeToMessage(this, *message);
}

MaterialListWidget::~MaterialListWidget() {
    Utils::SaveColumnWidths(this, kSettingsPrefix);
}

// Null and unknown rows give `kNoMaterial`, the same as the default row, so a caller that must
// tell them apart has to look in the map itself, as OnClickTimeout does. The cast only fits the
// key type.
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
    // Read before the rows are added, because PaintRow colours the names by it. PaintRow uses a
    // binary search, which needs the ids in ascending order.
    Gryph::ReadOrDefault(Gryph::APIGetUsedMaterialsReadOnly(Gryph::Model::kRootHistory, usedMaterials));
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
        // New rows start without marks, so the paint mark is set again. If the painted material
        // has no row now, whether deleted or filtered out, painting ends.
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
        // The bar's value is read as a row number. Row 0 is the default row, so value 5 stands for
        // `ids[4]`; that material is put back at the top if the filter still shows it.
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
    // The default row cannot be dragged. No row starts out editable; OnDoubleClicked allows that
    // for a name.
    row->setFlags(id == kNoMaterial ? Qt::ItemIsSelectable | Qt::ItemIsEnabled
                                    : Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemIsEnabled);
    row->setSizeHint(kSwatchColumn, {columnWidth(kSwatchColumn), columnWidth(kSwatchColumn)});
    // Both entries are made before PaintRow, which asks IdOf for the material and would otherwise
    // draw the default one.
    rowsByMaterial[id] = row;
    materialsByRow[row] = id;
    PaintRow(row, 0);
}

MaterialStatus* MaterialListWidget::StatusOf(QTreeWidgetItem* row) const {
    return dynamic_cast<MaterialStatus*>(itemWidget(row, kStatusColumn));
}

// Puts in a new widget instead of changing the old one. setItemWidget disposes of the old one, so
// a pointer from StatusOf must not be used after this call. The icons are kept as pointers, so
// they have to outlive the widget; null means no mark.
void MaterialListWidget::ReplaceStatus(QTreeWidgetItem* row, const QIcon* paint, const QIcon* selection) {
    auto* status = new MaterialStatus;
    status->paintMark = paint;
    status->selectionMark = selection;
    setItemWidget(row, kStatusColumn, status);
}

// `inset` is 1 for the swatch under the pointer and 0 otherwise. Without the blocker, setting the
// name would reach OnItemChanged as if the user had typed it.
void MaterialListWidget::PaintRow(QTreeWidgetItem* row, int inset) {
    const QSignalBlocker blocker(this);
    const std::uint64_t id = IdOf(row);
    const bool highlighted = selectionMaterials.contains(id) || (paintActive && id == paintMaterial);
    QString name, tooltip;
    QPixmap pixmap;
    // A hidden swatch column has no width; the frame is then as for the widest.
    const int frameWidth = 5 * (kWidestSwatchColumn / std::max(columnWidth(kSwatchColumn), 1));
    // The swatch is shrunk to the icon, so a narrow column gets a thicker frame. By integer
    // division a width of 100 gives 5 * 2 = 10, and 256 gives 5.
    CreateMaterialSwatch(id, kSwatchSize, false, highlighted, static_cast<std::uint8_t>(inset), frameWidth, &name,
                         &tooltip, &pixmap);
    row->setIcon(kSwatchColumn, QIcon(pixmap));
    row->setToolTip(kSwatchColumn, tooltip);
    row->setText(kNameColumn, name);
    // The default row takes the theme's text colour, so that it stays legible on a dark list.
    QColor colour = palette().color(QPalette::Text);
    // Highlighting outranks use: a material that is painted with or found on the selection takes
    // the selection colour, and only the others are told apart as used or unused.
    if (highlighted)
        colour = SelectionColor();
    else if (id != kNoMaterial)
        colour = std::ranges::binary_search(usedMaterials, id) ? QColor("#4676A9") : QColor(Qt::gray);
    row->setForeground(kNameColumn, colour);

    MaterialStatus* status = StatusOf(row);
    const bool marked = selectionMaterials.contains(id);
    // A new status widget is made only if the mark has to appear or go, and the paint mark is
    // carried over.
    if (status && (status->selectionMark != nullptr) != marked)
        ReplaceStatus(row, status->paintMark, marked ? &selectionMark : nullptr);
}

void MaterialListWidget::PaintAllRows() {
    for (int index = 0; index < topLevelItemCount(); ++index)
        PaintRow(topLevelItem(index), 0);
}

void MaterialListWidget::RefreshUsage() {
    std::vector<std::uint64_t> used;
    Gryph::ReadOrDefault(Gryph::APIGetUsedMaterialsReadOnly(Gryph::Model::kRootHistory, used));
    // exchange stores the new list and returns the old one, so the rows are repainted only if the
    // two differ.
    if (used != std::exchange(usedMaterials, used))
        PaintAllRows();
}

void MaterialListWidget::RefreshSelectionMaterials() {
    const bool wasEmpty = selectionMaterials.empty();
    SketchMaterials::GetMaterialIDsFromObjects(Selection::Selected(), selectionMaterials);
    // Going from some materials to none has to repaint too, or the old highlights would stay; only
    // none to none is skipped.
    if (!wasEmpty || !selectionMaterials.empty())
        PaintAllRows();
}

// Takes the paint mark off the rows that have it, then sets it on the paint tool's material if
// that has a row. PaintRow's highlight depends on `paintActive`, so all rows are repainted at the
// end.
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

void MaterialListWidget::ClearRowSelection() {
    for (QTreeWidgetItem* row : selectedItems())
        row->setSelected(false);
}

void MaterialListWidget::ScrollToCentre(std::uint64_t id) {
    if (const auto row = rowsByMaterial.find(id); row != rowsByMaterial.end())
        scrollToItem(row->second, QAbstractItemView::PositionAtCenter);
}

void MaterialListWidget::UpdateHover() {
    // The position comes from the cursor and not from an event, since scrolling calls this too.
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
        // Off the swatch column the inset has to go as well, so `previous` is repainted even if
        // the pointer is still in the same row.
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
    // Scrolling moves other rows under a still pointer. The base call comes first so that indexAt
    // sees the new positions.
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
    // A viewport 450 wide with two columns of 100 leaves 250 for the name; a negative rest becomes
    // 0.
    setColumnWidth(kNameColumn,
                   std::max(0, viewport()->width() - columnWidth(kSwatchColumn) - columnWidth(kStatusColumn)));
}

void MaterialListWidget::OnSectionResized(int section, int oldSize, int newSize) {
    // Other columns are ignored, including FitNameColumn's own resizing, which would otherwise
    // come back here.
    if (section != kSwatchColumn)
        return;
    if (newSize > kWidestSwatchColumn) {
        // This emits sectionResized again with 256, and that nested call does the rest.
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
    // Messages that arrive during a suspension are dropped here, not kept for later.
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
        // Both tool messages are read with kToolGotFocus's extractor, so their payloads must have
        // the same form. The eyedropper matters only while painting is marked as active.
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
