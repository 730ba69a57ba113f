/*
 * Shows a panel of tiles for browsing folders of Kinetra graphs and starting a graph with a click.
 * The combo box sets the root folder, and folder tiles and the up button move within it; these,
 * the filter and the refresh button all end in UpdateFilesList, which rebuilds the tiles. Whatever
 * starts a graph creates a new runner and puts it in the one runner field, so the spinner and
 * FinishSelection refer to the latest. Run state notifications only update the spinner.
 */
#include "ui/visualprogramming/KinetraWidget.h"

#include "core/app/Statistics.h"
#include "core/kinetra/Kinetra.h"
#include "core/kinetra/KinetraFile.h"
#include "core/notifications/UI.h"
#include "core/selection/Selection.h"
#include "core/system/FileSystem.h"
#include "lingvel/I18N.h"
#include "ui/common/Desktop.h"
#include "ui/common/ElidedPathLabel.h"
#include "ui/common/ExWidgets.h"
#include "ui/common/UIStyle.h"
#include "ui/common/WaitingSpinner.h"
#include "ui/mainwindow/QToolButtonContextMenu.h"
#include "ui/mainwindow/QtMainWindow.h"
#include "ui/panels/common/PanelParts.h"
#include "ui/preferences/PreferencesDialog.h"
#include "ui/visualprogramming/KinetraRunner.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScrollArea>
#include <QSettings>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

constexpr int kTileSize = 150;
// The stored value is a position in the combo box, not a path, so it depends on the order of the
// linked folders.
constexpr const char* kIndexKey = "selectedKinetraDirIndex";

QString Tr(const char* text) {
    return I18N::tr("VelmoUI", text);
}

} // namespace

KinetraWidget::KinetraWidget(QWidget* parent)
    : QWidget(parent), directories(new QComboBox), currentLabel(new ElidedPathLabel), filter(new QLineEditEx),
      holder(new QWidget), grid(new QGridLayout(holder)), scroll(new QScrollArea), spinner(new WaitingSpinner(this)) {
    setObjectName("KinetraWidget");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* toolBar = new QToolBar;
    toolBar->setObjectName("LinkContentToolbar");
    QAction* link = toolBar->addAction(QIcon(":/Images/Toolbars/button_add_folder@2x.png"), {});
    link->setToolTip(Tr("Link Kinetra Directory"));
    connect(link, &QAction::triggered, this, [this] { PreferencesDialog(PreferencesDialog::Kinetra, this).exec(); });
    QAction* refresh = toolBar->addAction(QIcon(":/Images/Customizers/refresh@2x.png"), {});
    refresh->setObjectName("UpdateFilesList");
    refresh->setToolTip(Tr("Refresh List"));
    connect(refresh, &QAction::triggered, this, [this] { UpdateFilesList(); });
    // The expanding spacer takes up the free width and so pushes the launch button to the far end
    // of the toolbar.
    auto* spacer = new QWidget;
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    toolBar->addWidget(spacer);
    QAction* launch = toolBar->addAction(QIcon(":/Images/Kinetra/Kinetra_launch@2x.png"), {});
    launch->setObjectName("LaunchKinetraButton");
    launch->setToolTip(Tr("Launch Kinetra"));
    connect(launch, &QAction::triggered, this, [this] { AddVelmoKinetraStartTemplate(false); });
    layout->addWidget(toolBar);

    auto* folders = new QWidget;
    folders->setObjectName("DirectoriesWidget");
    auto* foldersLayout = new QVBoxLayout(folders);
    foldersLayout->setContentsMargins(16, 16, 16, 16);
    directories->setObjectName("DirectoriesComboBox");
    directories->setMaxVisibleItems(30);
    foldersLayout->addWidget(directories);
    layout->addWidget(folders);

    auto* navigation = new QToolBar;
    navigation->setObjectName("NavigateContentToolbar");
    navigateUp = navigation->addAction(QIcon(":/Images/ContentLibrary/button_dir_up@2x.png"), Tr("Navigate Up"));
    connect(navigateUp, &QAction::triggered, this, [this] { NavigateUp(); });
    currentLabel->setObjectName("CurrentDirectory");
    navigation->addWidget(currentLabel);
    layout->addWidget(navigation);

    auto* filterRow = new QHBoxLayout;
    filterRow->setObjectName("KinetraFilesFilterBoxLayout");
    filterRow->setContentsMargins(0, 0, 0, 0);
    filter->setObjectName("FilterBox");
    filter->setPlaceholderText(Tr("Filter..."));
    filter->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    filter->setTextMargins(10, 10, 10, 10);
    filter->setClearButtonEnabled(true);
    connect(filter, &QLineEdit::textChanged, this, [this] { UpdateFilesList(); });
    filterRow->addWidget(filter);
    layout->addLayout(filterRow);

    holder->setObjectName("ButtonHolder");
    scroll->setFrameShape(QFrame::NoFrame);
    // Empty space below the tiles offers the folder in the file browser.
    scroll->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(scroll, &QScrollArea::customContextMenuRequested, this, &KinetraWidget::ShowFolderContextMenu);
    scroll->setWidgetResizable(true);
    scroll->setWidget(holder);
    layout->addWidget(scroll, 1);

    // The combo box is filled and its index set before its signal is connected, so during
    // construction only the explicit SelectDirectory call fills the panel.
    UpdateDirectoriesCombo();
    // Without a stored choice, the samples.
    const int stored = QSettings().value(kIndexKey, 0).toInt();
    // A stored 5 with three folders in the list falls back to 0.
    directories->setCurrentIndex(stored < directories->count() ? stored : 0);
    SelectDirectory(directories->currentIndex());
    connect(directories, qOverload<int>(&QComboBox::currentIndexChanged), this, [this](int i) { SelectDirectory(i); });

    // By now the combo box signal is connected, so refilling the list also selects a folder: the
    // first item added becomes current, which brings the panel back to the samples.
    On(Velmo::kKinetraFileLocationsChanged, [this] { UpdateDirectoriesCombo(); });
    On(Velmo::kKinetraRunStateChanged, [this] { UpdateBusy(); });
}

KinetraWidget::~KinetraWidget() {
    // The child widgets are deleted by the base class destructor, so the combo box can still be
    // read here.
    QSettings().setValue(kIndexKey, directories->currentIndex());
}

std::string KinetraWidget::GetKinetraSamplesPath() {
    // The name is appended directly, so the data folder has to end in a separator.
    // AddDirectoryTiles looks for the same folder name in paths; the two must change together.
    return Velmo::FileSystem::GetInstalledDataFolder() + "Kinetra Samples";
}

void KinetraWidget::UpdateDirectoriesCombo() {
    folderByIndex.clear();
    directories->clear();
    std::vector<std::string> folders{GetKinetraSamplesPath()};
    for (const std::string& folder : QtMainWindow::GetKinetraFileDirs())
        folders.push_back(folder);
    for (const std::string& folder : folders) {
        // Empty entries are skipped before an index is given out, so the indices have no gaps:
        // samples, "" and "/b" give 0 for the samples and 1 for "/b".
        if (folder.empty())
            continue;
        // The entry must be in the map before addItem. Adding the first item to an empty combo box
        // changes its current index, and the connected SelectDirectory looks up index 0 at once.
        folderByIndex[directories->count()] = folder;
        directories->addItem(QFileInfo(QString::fromStdString(folder)).baseName());
    }
}

void KinetraWidget::SelectDirectory(int index) {
    // An index that isn't in the map, such as the -1 of an emptied combo box, gives an empty root
    // folder, and the panel then shows no tiles.
    const auto found = folderByIndex.find(index);
    rootFolder = found == folderByIndex.end() ? QString() : QString::fromStdString(found->second);
    currentFolder = rootFolder;
    // Without the block, clearing the filter would rebuild the tiles once through textChanged and
    // a second time below.
    const QSignalBlocker block(filter);
    filter->clear();
    UpdateFilesList();
}

void KinetraWidget::UpdateFilesList() {
    ClearTiles();
    // The fixed vertical policy keeps the holder as tall as its tiles. The viewport then shows
    // below them, and ShowFolderContextMenu offers its menu only there.
    holder->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    if (!currentFolder.isEmpty())
        AddDirectoryTiles(currentFolder);
    UpdateNavigationBar();
    UpdateBusy();
}

// Adds the subfolders first and the graphs after them, each sorted by name without regard to case.
// The order in which tiles are added is their order in the grid.
void KinetraWidget::AddDirectoryTiles(const QString& folder) {
    const QDir dir(folder);
    const QString lowerFilter = filter->text().toLower();
    for (const QString& name : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase)) {
        const QString lower = name.toLower();
        // The filter matches any part of the name in any case, so "WALL" finds "Drywall". A
        // gpucache folder stays hidden even without a filter.
        if ((!lowerFilter.isEmpty() && !lower.contains(lowerFilter)) || lower == "gpucache")
            continue;
        const QString path = dir.absoluteFilePath(name);
        auto* tile = new QToolButtonContextMenu(path.toStdString(), holder, false, false);
        tile->setFixedSize(kTileSize, kTileSize);
        tile->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        tile->setText(fontMetrics().elidedText(name, Qt::ElideRight, 190));
        tile->setToolTip(name);
        tile->setIcon(QIcon(":/Images/ContentLibrary/button_folder@5x.png"));
        tile->setIconSize({90, 90});
        // The click replaces the tiles, this one too, so the tile goes only after its handler.
        connect(tile, &QToolButton::clicked, this, [this, path] {
            QMetaObject::invokeMethod(
                this, [this, path] { OpenFolder(path); }, Qt::QueuedConnection);
        });
        tiles.push_back(tile);
    }
    // The whole path is tested, so graphs in subfolders of the samples get no menu either.
    const bool withMenu = !folder.contains("Kinetra Samples");
    for (const QString& name : dir.entryList({"*.ktg"}, QDir::Files, QDir::Name | QDir::IgnoreCase)) {
        const std::string path = dir.filePath(name).toStdString();
        QToolButton* tile = AddGraphTile(path, withMenu);
        // A null tile means that the filter excludes the graph. Checking this first saves loading
        // its file.
        if (!tile)
            continue;
        // The icon depends on whether the graph has selection nodes, so each graph shown is loaded
        // on every rebuild, which makes large folders slower to list.
        Velmo::KinetraFile graph;
        graph.LoadKTGFile(path);
        tile->setIcon(QIcon(graph.HasVelmoSelectionNodes(false) ? ":/Images/Kinetra/kinetra_wireframe_select@5x.png"
                                                                : ":/Images/Kinetra/Kinetra_wireframe@5x.png"));
        tile->setIconSize({90, 90});
        connect(tile, &QToolButton::clicked, this, [this, path] { AddKTGInstance(path, false, false, false); });
    }
    LayoutTiles();
}

QToolButton* KinetraWidget::AddGraphTile(const std::string& path, bool withMenu) {
    const QString file = QFileInfo(QString::fromStdString(path)).fileName();
    // Cuts off the four characters of ".ktg": "house.ktg" has 9, and the first 5 give "house".
    // Callers must pass a path with that ending.
    const QString name = file.left(file.size() - 4);
    if (!filter->text().isEmpty() && !name.toLower().contains(filter->text().toLower()))
        return nullptr;
    auto* tile = new QToolButtonContextMenu(path, holder, true, withMenu);
    tile->setObjectName(name);
    tile->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    tile->setFixedSize(kTileSize, kTileSize);
    tile->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    tile->setText(fontMetrics().elidedText(name, Qt::ElideRight, 190));
    tile->setToolTip(Tr("Send to Velmo:  ") + QString::fromStdString(path));
    if (withMenu) {
        // The tile is the menu's parent, so the menu is deleted along with it on the next rebuild.
        auto* menu = new QMenu(tile);
        menu->addAction(QIcon(":/Images/Kinetra/Kinetra_force_run@2x.png"), Tr("Force Run + Send to Velmo"), this,
                        [this, path] {
                            Velmo::Statistics::Log(64);
                            runner = KinetraRunner::CreateUnboundRunner();
                            runner->AddKTGInstance(path, true, false, false);
                        });
        menu->addAction(QIcon(":/Images/Kinetra/Kinetra_launch@2x.png"), Tr("Edit Source Graph"), this,
                        [this, path] { EditSourceGraph(path, false); });
        menu->addAction(QIcon(":/Images/Toolbars/button_folder20@2x.png"), UIStyle::ShowInExplorerText(), this,
                        [path] { Velmo::Utils::ShowFileInExplorer(path); });
        tile->setMenu(menu);
        // Only the arrow of the button opens the menu; a click on the rest still sends the graph.
        tile->setPopupMode(QToolButton::MenuButtonPopup);
    }
    // LayoutTiles and ClearTiles work from this list. A tile left out of it would get no cell in
    // the grid and would outlive the rebuild.
    tiles.push_back(tile);
    return tile;
}

// Enters a folder with an empty filter, since the old text was meant for the names in the folder
// being left.
void KinetraWidget::OpenFolder(const QString& folder) {
    {
        const QSignalBlocker block(filter);
        filter->clear();
    }
    const std::string key = folder.toStdString();
    // Remembers the way back for NavigateUp: opening "/lib/walls" stores "/lib" as its parent. A
    // folder opened before keeps its entry.
    if (!parentByFolder.contains(key))
        parentByFolder[key] = QFileInfo(folder).absolutePath().toStdString();
    currentFolder = folder;
    UpdateFilesList();
}

void KinetraWidget::LayoutTiles() {
    if (tiles.empty())
        return;
    // A width of 700 with a spacing of 6 gives 700 / (9 + 150) = 4.4, so 4 columns, and the tile
    // with index 5 lands in row 1, column 1. The minimum of 1 keeps a very narrow panel from
    // dividing by zero below.
    const int columns = std::max(1, static_cast<int>(scroll->width() / (grid->spacing() * 1.5 + kTileSize)));
    for (std::size_t i = 0; i < tiles.size(); ++i)
        grid->addWidget(tiles[i], static_cast<int>(i) / columns, static_cast<int>(i) % columns,
                        Qt::AlignLeft | Qt::AlignTop);
}

void KinetraWidget::ClearTiles() {
    for (QToolButton* tile : tiles) {
        grid->removeWidget(tile);
        // deleteLater takes effect only when control is back in the event loop. Until then a tile
        // that isn't hidden would show along with the new ones.
        tile->hide();
        tile->deleteLater();
    }
    tiles.clear();
}

void KinetraWidget::UpdateNavigationBar() {
    currentLabel->SetPath(currentFolder);
    // At the root the button is off, so the user can't climb out of the chosen folder. With no
    // folder both paths are empty, and it is off too.
    navigateUp->setEnabled(currentFolder != rootFolder);
}

void KinetraWidget::NavigateUp() {
    const auto parent = parentByFolder.find(currentFolder.toStdString());
    // A folder without a recorded parent leads back to the root.
    currentFolder = parent == parentByFolder.end() ? rootFolder : QString::fromStdString(parent->second);
    const QSignalBlocker block(filter);
    filter->clear();
    UpdateFilesList();
}

void KinetraWidget::UpdateBusy() {
    // There is no runner until the first graph is started.
    if (runner && runner->IsRunningOrBaking())
        spinner->Start();
    else
        spinner->Stop(true);
}

void KinetraWidget::ShowFolderContextMenu(const QPoint& position) {
    const QWidget* under = scroll->childAt(position);
    // Qt gives the viewport of a scroll area this object name. A click on a tile or on the holder
    // finds another widget and opens no menu, and neither does a click anywhere in the samples.
    if (Velmo::Utils::IsSamplesPath(currentFolder) || !under || under->objectName() != "qt_scrollarea_viewport")
        return;
    QMenu menu;
    const std::string folder = currentFolder.toStdString();
    menu.addAction(UIStyle::ShowInExplorerText(), [folder] { Velmo::Utils::OpenDirectory(folder); });
    menu.exec(scroll->mapToGlobal(position));
}

void KinetraWidget::enterEvent(QEvent* event) {
    Velmo::Panels::ReportPanelUsage("Kinetra");
    QWidget::enterEvent(event);
}

void KinetraWidget::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // A new width can change only the number of columns, so the existing tiles are moved and the
    // folder isn't read again.
    LayoutTiles();
}

bool KinetraWidget::AddKTGInstance(const std::string& fileName, bool forceBake, bool insertDirectly, bool wait) {
    Velmo::Statistics::Log(63);
    // The new runner replaces the previous one in the field, and from here on the spinner and
    // FinishSelection follow this one.
    runner = KinetraRunner::CreateUnboundRunner();
    const bool result = runner->AddKTGInstance(fileName, forceBake, insertDirectly, wait);
    // Updates the spinner at once, without relying on a run state notification.
    UpdateBusy();
    return result;
}

bool KinetraWidget::AddVelmoKinetraStartTemplate(bool wait) {
    Velmo::Statistics::Log(66);
    // The template starts with nothing selected in the model.
    Velmo::Selection::ClearSelections();
    const std::string path = Velmo::FileSystem::GetInstalledDataFolder() + "KinetraTemplates/Start Template.ktg";
    runner = KinetraRunner::CreateUnboundRunner();
    const bool result = runner->AddKTGInstanceAndEditInKinetra(path, false, wait);
    // Shown whatever the result, unlike in EditSourceGraph, where the message depends on success.
    Velmo::UI::ShowNotification(Tr("Starting Kinetra...").toStdString(), Velmo::NotificationType::Information, 8000);
    return result;
}

bool KinetraWidget::EditSourceGraph(const std::string& fileName, bool wait) {
    Velmo::Statistics::Log(65);
    runner = KinetraRunner::CreateUnboundRunner();
    // A wait that ran out counts as failure even if the graph itself was added. The timeout is
    // asked for only after the call has succeeded.
    const bool result = runner->AddKTGInstanceAndEditInKinetra(fileName, true, wait) && !runner->WaitTimedOut();
    if (result)
        Velmo::UI::ShowNotification(Tr("Starting Kinetra...").toStdString(), Velmo::NotificationType::Information,
                                    8000);
    return result;
}

void KinetraWidget::FinishSelection(const json& selectedItems, bool wait) {
    // Picks given before any graph was started have no runner to go to and are dropped.
    if (runner)
        runner->FinishSelection(selectedItems, wait);
}
