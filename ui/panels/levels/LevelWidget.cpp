#include "ui/panels/levels/LevelWidget.h"

#include "core/app/Testing.h"
#include "core/document/Model.h"
#include "core/layers/Layers.h"
#include "core/levels/Levels.h"
#include "core/notifications/UI.h"
#include "core/units/StringConversion.h"
#include "lingvel/I18N.h"
#include "ui/common/ColumnWidths.h"
#include "ui/panels/common/PanelParts.h"
#include "ui/panels/common/TreeRows.h"
#include "ui/panels/levels/AddMulitpleLevelsDialog.h"

#include <QMenu>

using namespace Velmo;
using namespace Velmo::Panels;

namespace {

enum Column { kName, kArea, kElevation };

constexpr char kSettingsPrefix[] = "LevelWidget";
constexpr int kMinimumWidth = 350;
constexpr int kNameWidth = 95;
constexpr int kAreaWidth = 130;

void AddLevel() {
    AddLevelsOnTop(1, Levels::GetDefaultLevelHeight());
}

void OnCellEdited(const QTreeWidgetItem* row, int column, const std::string& text) {
    const Gryph::HistoryID root = Model::GetHistoryID();
    const Levels::LevelID level = RowID(row);
    std::string refusal;
    if (column == kName) {
        if (Levels::IsValidLevelName(root, level, text, refusal))
            Levels::ChangeLevelName(root, level, text);
    } else if (const auto [valid, elevation] = Levels::IsValidLevelElevation(root, level, text, refusal); valid) {
        Levels::ChangeLevelElevation(root, level, elevation);
    }
    if (!refusal.empty())
        UI::ShowError(refusal);
}

void FillRow(QTreeWidgetItem* row, const LevelData& level) {
    SetRowID(row, level.id);
    row->setText(kName, QString::fromStdString(level.name));
    row->setText(kArea, QString::fromStdString(StringConversion::AreaValueToString(level.area)));
    row->setText(kElevation, QString::fromStdString(StringConversion::LinearValueToString(level.elevation, true)));
}

} // namespace

LevelWidget::LevelWidget(QWidget* parent) : QWidget(parent) {
    setObjectName("LevelWidget");
    setMinimumWidth(kMinimumWidth);
    MakePanelLayout(this);
    SetupToolbar();
    SetupList();

    OnAny({&kLoadComplete, &kTestRunning, &kUnitTypeChanged, &kLayerVisibilityChanged, &kLevelManagerChanged},
          [this] { Rebuild(); });
    On(kModelChanged, [this](const Gryph::ModelChangeData& change) {
        using enum Gryph::ChangeKind;
        if (change.kind == ModelEmptying)
            list->clear();
        else if (change.HasDeltas() || change.kind == ModelReplaced || change.kind == HistoryCreated ||
                 change.kind == HistoryRewritten)
            Rebuild();
    });
    Rebuild();
}

LevelWidget::~LevelWidget() {
    Utils::SaveColumnWidths(list, kSettingsPrefix);
}

void LevelWidget::ReceiveMessage(const MessageStruct& message, const MessagePayloadStruct& payload) {
    if (!AreUpdatesSuspended())
        MessageListener::ReceiveMessage(message, payload);
}

void LevelWidget::enterEvent(QEvent*) {
    ReportPanelUsage("Levels");
}

void LevelWidget::SetupToolbar() {
    QToolBar* toolbar = AddToolbar(this, "LevelsToolbar");
    AddToolbarButton(toolbar, kAddIcon, Tr("Add Level"), AddLevel, "AddLevelButton");
    AddToolbarButton(toolbar, ":/Images/Levels/button_add_multi@2x.png", Tr("Add Multiple Levels"),
                     [this] { AddMultipleLevels(); });
    deleteAction = AddToolbarButton(toolbar, kRemoveIcon, Tr("Delete Level"), [this] { DeleteSelectedLevels(); });
    deleteAction->setEnabled(false);
    toolbar->addSeparator();
    renumberAction = AddToolbarButton(
        toolbar, ":/Images/Levels/button_levels_rename@2x.png",
        Tr("Renumber all default level names. Custom names will be skipped."),
        [] { Levels::AutoRenameLevels(Model::GetHistoryID()); }, "RenameLevelsButton");
}

void LevelWidget::SetupList() {
    list = new QTreeWidget(this);
    layout()->addWidget(list);
    SetUpPanelTree(list, {Tr("Name"), Tr("Area"), Tr("Elevation")});
    list->setRootIsDecorated(false);
    list->setColumnWidth(kName, kNameWidth);
    list->setColumnWidth(kArea, kAreaWidth);
    Utils::RestoreColumnWidths(list, kSettingsPrefix);

    SetCellEditHandler(list, OnCellEdited);
    SetContextMenu(list, [this](QMenu& menu) { FillContextMenu(menu); });
    SetDeleteKeyHandler(list, [this] { DeleteSelectedLevels(); });
    // The rest of the panel, such as the toolbar's free end, offers the same.
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this, [this](const QPoint& position) {
        QMenu menu;
        FillContextMenu(menu);
        menu.exec(mapToGlobal(position));
    });
    connect(list, &QTreeWidget::itemSelectionChanged, this,
            [this] { deleteAction->setEnabled(list->selectionModel()->hasSelection()); });
    connect(list, &QTreeWidget::itemDoubleClicked, this, [](QTreeWidgetItem* row, int column) {
        if (column != kArea)
            EditCell(row, column);
    });
}

void LevelWidget::FillContextMenu(QMenu& menu) {
    menu.addAction(Tr("Add Level"), AddLevel);
    menu.addAction(Tr("Add Multiple Levels"), [this] { AddMultipleLevels(); });
    menu.addSeparator();
    if (list->selectionModel()->hasSelection())
        menu.addAction(Tr("&Delete Level"), [this] { DeleteSelectedLevels(); });
    if (OnlySelectedRow(list)) {
        menu.addAction(Tr("&Edit Name"), [this] { EditCell(OnlySelectedRow(list), kName); });
        menu.addAction(Tr("&Edit Elevation"), [this] { EditCell(OnlySelectedRow(list), kElevation); });
    }
    menu.addSeparator();
    menu.addAction(Tr("Select All Levels"), list, &QTreeView::selectAll);
}

void LevelWidget::Rebuild() {
    const std::vector<LevelData> levels = Levels::GetLevelsData(Model::GetHistoryID(), true);
    int number = static_cast<int>(levels.size());
    ResetRows(list, number);
    for (const LevelData& level : levels)
        FillRow(list->topLevelItem(--number), level);
    renumberAction->setEnabled(!levels.empty());
}

void LevelWidget::AddMultipleLevels() {
    AddMulitpleLevelsDialog(this).exec();
}

void LevelWidget::DeleteSelectedLevels() {
    Levels::DeleteLevels(Model::GetHistoryID(), SelectedRowIDs(list));
}
