/*
 * Browses one sample collection at a time. The node shown is kept per root, ShowCurrentNode asks
 * the core for its children, and ReceiveMessage turns the answer into tiles or an error text. The
 * user may have moved on by then, so an answer is shown only if its node is still the current one.
 * A move or a filter change asks for the node again rather than reusing the old tiles. The spinner
 * and the lock on the filter box run from the request until a message arrives or another move
 * stops them.
 */
#include "ui/materials/SampleMaterialsWidget.h"

#include "core/materials/MaterialProvider.h"
#include "lingvel/I18N.h"
#include "ui/common/Desktop.h"
#include "ui/common/ExWidgets.h"
#include "ui/common/UIStyle.h"
#include "ui/common/WaitingSpinner.h"
#include "ui/mainwindow/QToolButtonContextMenu.h"
#include "ui/materials/MaterialEditorDialog.h"

#include <QAction>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QMenu>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>

using namespace Velmo;

namespace {

constexpr int kButtonSize = 150;
constexpr int kFolderIconSize = 90;
constexpr int kNameWidth = 190;

// Goes through QString so that letters outside ASCII are lowered too; a byte-wise tolower would
// leave them as they are.
std::string Lower(std::string text) {
    return QString::fromStdString(text).toLower().toStdString();
}

QFont DefaultFamilyFont() {
    return QFont(QFont().defaultFamily());
}

} // namespace

SampleMaterialsWidget::SampleMaterialsWidget(QWidget* parent) : QWidget(parent) {
    SetupUi();
    // One shot per wait: StartSpinner arms it, and StopSpinner disarms it if the answer comes
    // first.
    filterLockTimer.setSingleShot(true);
    connect(&filterLockTimer, &QTimer::timeout, this, [this] { filterBox->setEnabled(false); });
    // Subscribed last, since ReceiveMessage uses the widgets that SetupUi creates.
    MessageBroadcaster::SubscribeToMessage(this, kSampleMaterialsNodeLoaded);
    MessageBroadcaster::SubscribeToMessage(this, kSampleMaterialsNodeLoadFailed);
}

void SampleMaterialsWidget::SetupUi() {
    setObjectName("SampleMaterialsWidget");
    setMinimumWidth(UIStyle::DefaultPanelWidth());
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    toolbar = new QToolBar(this);
    toolbar->setObjectName("NavigateContentToolbar");
    toolbar->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    layout->addWidget(toolbar);
    navigateUpAction = toolbar->addAction(QIcon(":/Images/ContentLibrary/button_dir_up@2x.png"), QString());
    navigateUpAction->setToolTip(QTr("Navigate Up"));
    navigateUpAction->setEnabled(false);
    connect(navigateUpAction, &QAction::triggered, this, &SampleMaterialsWidget::NavigateUp);
    currentDirectoryLabel = new QLabel(toolbar);
    currentDirectoryLabel->setObjectName("CurrentDirectory");
    currentDirectoryLabel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    currentDirectoryLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    currentDirectoryLabel->setMinimumWidth(UIStyle::DefaultPanelWidth() / 4);
    toolbar->addWidget(currentDirectoryLabel);

    auto* filterRow = new QHBoxLayout;
    filterRow->setObjectName("SampleMaterialsFilterBoxLayout");
    filterRow->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(filterRow);
    filterBox = new QLineEditEx(this);
    filterBox->setObjectName("FilterBox");
    filterBox->setPlaceholderText(QTr("Filter..."));
    filterBox->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    filterBox->setTextMargins(10, 10, 10, 10);
    filterBox->setClearButtonEnabled(true);
    connect(filterBox, &QLineEdit::textChanged, this, &SampleMaterialsWidget::OnFilterTextChanged);
    filterRow->addWidget(filterBox);

    scrollArea = new QScrollArea(this);
    scrollArea->setFrameShape(QFrame::NoFrame);
    scrollArea->setWidgetResizable(true);
    scrollArea->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(scrollArea, &QWidget::customContextMenuRequested, this, &SampleMaterialsWidget::ShowBackgroundMenu);
    layout->addWidget(scrollArea, 1);
    buttonHolder = new QWidget(scrollArea);
    buttonHolder->setObjectName("ButtonHolder");
    gridLayout = new QGridLayout(buttonHolder);

    messageLabel = new QLabel(this);
    messageLabel->hide();
    messageLabel->setAlignment(Qt::AlignCenter);
    messageLabel->setWordWrap(true);
    // The text of a failed load may carry a link to "#refresh"; following it swaps the message for
    // the grid again and repeats the request without a filter.
    connect(messageLabel, &QLabel::linkActivated, this, [this](const QString& link) {
        if (link != "#refresh")
            return;
        messageLabel->hide();
        scrollArea->show();
        ClearFilter();
        ShowCurrentNode();
    });
    layout->addWidget(messageLabel);

    spinner = new WaitingSpinner(scrollArea, {6, 12}, 6, 3, 1, 200, 60,
                                 WaitingSpinner::CoverParent | WaitingSpinner::DisableParent);
    spinner->SetShowDelay(500);
}

SampleNode SampleMaterialsWidget::CurrentNode() const {
    const auto found = currentNodeByRoot.find(activeRoot);
    return found == currentNodeByRoot.end() ? kNoSampleNode : found->second;
}

// Each root remembers its own place. try_emplace writes only for a root not seen before, so
// returning to a collection opens the node last shown there: after moving from root 1 to node 5,
// SetRoot(1, kNoSampleNode, true) shows 5 again, while SetRoot(1, 8, true) shows 8.
void SampleMaterialsWidget::SetRoot(SampleNode root, SampleNode current, bool refresh) {
    StopSpinner();
    activeRoot = root;
    currentNodeByRoot.try_emplace(root, root);
    if (current != kNoSampleNode)
        currentNodeByRoot[root] = current;
    if (refresh) {
        ClearFilter();
        ShowCurrentNode();
    }
}

void SampleMaterialsWidget::Reload() {
    const SampleNode node = CurrentNode();
    if (!SampleMaterials::IsValidNode(SampleMaterials::GetRootNode()) || !SampleMaterials::IsValidNode(node) ||
        SampleMaterials::IsMaterialServerNode(node))
        return;
    StartSpinner();
    SampleMaterials::Reload(node);
}

void SampleMaterialsWidget::OnFilterTextChanged(QString filter) {
    filterText = filter.toLower();
    ShowCurrentNode();
}

void SampleMaterialsWidget::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    LayoutGrid();
}

void SampleMaterialsWidget::ShowCurrentNode() {
    const SampleNode node = CurrentNode();
    // With a fixed vertical policy the holder stays as high as its tiles need, so the space below
    // them remains the bare viewport, where ShowBackgroundMenu opens its menu.
    buttonHolder->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Started before the request, so that the answer finds a running spinner to stop.
    StartSpinner();
    SampleMaterials::GetChildrenNodes(node);
    currentPath = SampleMaterials::GetPathFromNode(node);
    const QString path = QString::fromStdString(currentPath);
    currentDirectoryLabel->setText(QFontMetrics(DefaultFamilyFont()).elidedText(path, Qt::ElideLeft, width()));
    currentDirectoryLabel->setToolTip(path);
    navigateUpAction->setEnabled(node != activeRoot);
}

void SampleMaterialsWidget::ReceiveMessage(const MessageStruct& message, const MessagePayloadStruct& payload) {
    if (&message == &kSampleMaterialsNodeLoaded) {
        const auto& [node, children] = kSampleMaterialsNodeLoaded.extract(payload);
        // A late answer for a node already left must not replace the tiles of the current one. The
        // contains test covers the time before SetRoot, when CurrentNode gives kNoSampleNode.
        if (currentNodeByRoot.contains(activeRoot) && node == CurrentNode())
            BuildGrid(children);
        StopSpinner();
    } else if (&message == &kSampleMaterialsNodeLoadFailed) {
        const auto& [node, text] = kSampleMaterialsNodeLoadFailed.extract(payload);
        if (currentNodeByRoot.contains(activeRoot) && node == CurrentNode()) {
            scrollArea->hide();
            messageLabel->setText(QString::fromStdString(text));
            messageLabel->show();
        }
        StopSpinner();
    }
}

void SampleMaterialsWidget::BuildGrid(const std::vector<SampleNode>& children) {
    // Hidden at once and deleted later: a tile may be in the middle of its own click.
    for (QToolButtonContextMenu* button : buttons) {
        button->hide();
        button->deleteLater();
    }
    buttons.clear();
    if (children.empty())
        return;
    scrollArea->show();
    messageLabel->hide();
    StartSpinner();

    std::vector<SampleNode> sorted = children;
    // The projection compares lowered names, so "asphalt" comes before "Brick"; comparing the raw
    // text would put capitals first.
    std::ranges::sort(sorted, {}, [](SampleNode node) { return Lower(SampleMaterials::GetNodeName(node)); });
    const auto isFolder = [](SampleNode node) {
        return SampleMaterials::IsContainerNode(node) && !SampleMaterials::IsVMDFileNode(node);
    };
    const auto isModel = [](SampleNode node) {
        return SampleMaterials::IsContainerNode(node) && SampleMaterials::IsVMDFileNode(node);
    };
    const auto isMaterial = [](SampleNode node) { return !SampleMaterials::IsContainerNode(node); };
    // Three passes over the sorted list keep the name order inside each group: with a folder
    // "Wood", a sketch file "Chairs" and materials "asphalt" and "Brick", the tiles are Wood,
    // Chairs, asphalt, Brick. The predicates exclude one another, so no node is taken by two
    // groups.
    for (const auto& group : {std::function<bool(SampleNode)>(isFolder), std::function<bool(SampleNode)>(isModel),
                              std::function<bool(SampleNode)>(isMaterial)})
        for (const SampleNode node : sorted) {
            if (!group(node))
                continue;
            QToolButtonContextMenu* button = CreateNodeButton(node);
            if (!button)
                continue;
            if (SampleMaterials::IsContainerNode(node)) {
                button->setToolTip(QString::fromStdString(SampleMaterials::GetPathFromNode(node)));
                button->setIcon(QIcon(SampleMaterials::IsVMDFileNode(node)
                                          ? ":/Images/MaterialEdition/button_velmo_folder@5x.png"
                                          : ":/Images/ContentLibrary/button_folder@5x.png"));
                button->setIconSize({kFolderIconSize, kFolderIconSize});
                connect(button, &QToolButton::clicked, this, [this, node] {
                    ClearFilter();
                    NavigateTo(node);
                });
            } else {
                button->setCursor(QCursor(QPixmap(":/Images/Cursors/edit_paintbrush.png"), 1, 26));
                button->setToolTip(QString::fromStdString(SampleMaterials::GetNodeName(node)) +
                                   QTr("\nClick to copy this material to the sketch.\nRight click to preview."));
                std::vector<std::uint8_t> bytes;
                // No bytes give the checkers picture. A readable PNG is shown at 150 * 3 / 4 = 112
                // pixels, in whole numbers. Bytes that do not decode leave the tile with its name
                // only.
                SampleMaterials::GetMaterialPreview(node, bytes);
                QPixmap picture;
                if (bytes.empty()) {
                    button->setIcon(QIcon(":/Images/MaterialPreview/checkers.png"));
                    button->setIconSize({kFolderIconSize, kFolderIconSize});
                } else if (picture.loadFromData(bytes.data(), static_cast<uint>(bytes.size()), "png")) {
                    button->setIcon(QIcon(picture));
                    button->setIconSize({kButtonSize * 3 / 4, kButtonSize * 3 / 4});
                }
                connect(button, &QToolButton::clicked, this, [this, node] { CopyToSketch(node); });
                button->setContextMenuPolicy(Qt::CustomContextMenu);
                connect(button, &QWidget::customContextMenuRequested, this,
                        [this, node, button](const QPoint& position) { ShowMaterialMenu(node, button, position); });
            }
        }
    LayoutGrid();
}

// Makes the tile and adds it to the list of buttons, or returns null if the filter text is not
// part of the name. A filter "oak" keeps "Dark Oak" and drops "Pine".
QToolButtonContextMenu* SampleMaterialsWidget::CreateNodeButton(SampleNode node) {
    const QString name = QString::fromStdString(SampleMaterials::GetNodeName(node));
    if (!filterText.isEmpty() && !name.toLower().contains(filterText))
        return nullptr;
    const SampleNode parent = SampleMaterials::GetParentNode(node);
    const bool container = SampleMaterials::IsContainerNode(node);
    // A node directly inside a sketch file takes the path of that file. Otherwise it keeps its own
    // path, and a container that is no sketch file is marked as a folder.
    std::string path = SampleMaterials::GetPathFromNode(node);
    bool isFile = true;
    if (SampleMaterials::IsVMDFileNode(parent))
        path = SampleMaterials::GetPathFromNode(parent);
    else if (container && !SampleMaterials::IsVMDFileNode(node))
        isFile = false;
    auto* button = new QToolButtonContextMenu(path, buttonHolder, isFile, false);
    button->noContextMenu = SampleMaterials::IsMaterialServerNode(parent) || !container;
    button->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    button->setMinimumSize(kButtonSize, kButtonSize);
    button->setMaximumSize(kButtonSize, kButtonSize);
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setText(QFontMetrics(DefaultFamilyFont()).elidedText(name, Qt::ElideRight, kNameWidth));
    buttons.push_back(button);
    return button;
}

void SampleMaterialsWidget::LayoutGrid() {
    if (!buttonHolder || buttons.empty())
        return;
    const int width = scrollArea->size().width();
    // A width of 500 with a spacing of 6 gives 500 / 159, so 3 columns, and the tile at index 4
    // lands in row 1, column 1. At least one column is kept, since a narrow panel would otherwise
    // cause a division by zero below.
    const int columns = std::max(1, static_cast<int>(width / (gridLayout->spacing() * 1.5 + kButtonSize)));
    for (std::size_t index = 0; index < buttons.size(); ++index)
        gridLayout->addWidget(buttons[index], static_cast<int>(index) / columns, static_cast<int>(index) % columns);
    if (scrollArea->widget() != buttonHolder)
        scrollArea->setWidget(buttonHolder);
}

// Stops the spinner first, so that the new request gets its full delay; a running one would make
// StartSpinner return at once.
void SampleMaterialsWidget::NavigateTo(SampleNode node) {
    StopSpinner();
    currentNodeByRoot[activeRoot] = node;
    ClearFilter();
    ShowCurrentNode();
}

void SampleMaterialsWidget::NavigateUp() {
    const SampleNode parent = SampleMaterials::GetParentNode(CurrentNode());
    if (parent == kNoSampleNode)
        return;
    StopSpinner();
    NavigateTo(parent);
}

// Empties both copies of the filter. The signals are blocked because textChanged would call
// ShowCurrentNode, and the callers make that request themselves; for the same reason filterText
// has to be cleared by hand.
void SampleMaterialsWidget::ClearFilter() {
    filterText.clear();
    const QSignalBlocker blocker(filterBox);
    filterBox->clear();
}

// The filter box lies outside the scroll area the spinner belongs to, so the timer locks it after
// the same delay. A quick answer leaves the box enabled, and typing goes on undisturbed. A second
// call during a wait does not restart the delay.
void SampleMaterialsWidget::StartSpinner() {
    if (spinner->IsSpinning())
        return;
    spinner->Start();
    filterLockTimer.start(spinner->GetShowDelay());
}

// Undoes both halves of StartSpinner. The timer must be stopped too, or it would lock the filter
// box after the answer had come.
void SampleMaterialsWidget::StopSpinner() {
    if (!spinner->IsSpinning())
        return;
    if (filterLockTimer.isActive())
        filterLockTimer.stop();
    spinner->Stop(false);
    filterBox->setEnabled(true);
}

void SampleMaterialsWidget::CopyToSketch(SampleNode node) {
    Materials::MaterialData data({255, 255, 255, 255}, {}, {1.0, 1.0}, true);
    if (!SampleMaterials::GetMaterialData(node, data))
        return;
    // A name that the sketch library refuses is replaced by a new one made from it, rather than
    // giving up the copy.
    if (std::string error; !MaterialProvider::IsValidMaterialName(kSketchLibrary, kNoMaterial, data.name, error))
        data.name = MaterialProvider::GetNewMaterialName(kSketchLibrary, data.name);
    const MaterialID id = MaterialProvider::CreateMaterial(kSketchLibrary, data);
    if (id != kNoMaterial)
        kMaterialCreatedFromSample.Broadcast(id);
}

void SampleMaterialsWidget::ShowMaterialMenu(SampleNode node, QToolButtonContextMenu* button, const QPoint& position) {
    QMenu menu;
    menu.addAction(QTr("Preview Material"), this, [this, node] { PreviewMaterial(node); });
    const std::string path = SampleMaterials::GetPathFromMaterial(node);
    if (!SampleMaterials::IsMaterialServerNode(SampleMaterials::GetParentNode(node)) && !path.empty())
        menu.addAction(UIStyle::ShowInExplorerText(), this, [path] { Utils::ShowFileInExplorer(path); });
    menu.exec(button->mapToGlobal(position));
}

void SampleMaterialsWidget::PreviewMaterial(SampleNode node) {
    Materials::MaterialData data({255, 255, 255, 255}, {}, {1.0, 1.0}, true);
    if (!SampleMaterials::GetMaterialData(node, data))
        return;
    // The browser, not the tile: a late answer may delete the tile while the preview is open.
    MaterialEditorDialog preview(this, &data, kNoMaterial, true);
    preview.exec();
}

void SampleMaterialsWidget::ShowBackgroundMenu(const QPoint& position) {
    if (Utils::IsSamplesPath(QString::fromStdString(currentPath)))
        return;
    QMenu menu;
    // Reads currentPath when the entry is chosen, and tells a folder, which is opened, from a
    // file, which is shown in the file manager. A path that is neither does nothing.
    menu.addAction(UIStyle::ShowInExplorerText(), this, [this] {
        const QFileInfo target(QString::fromStdString(currentPath));
        if (target.isDir())
            Utils::OpenDirectory(currentPath);
        else if (target.isFile())
            Utils::ShowFileInExplorer(currentPath);
    });
    // The menu is for the bare viewport; a click on a tile or the holder finds another child. The
    // object name is the one Qt gives the viewport of a scroll area.
    const QWidget* under = scrollArea->childAt(position);
    if (under && under->objectName() == "qt_scrollarea_viewport")
        menu.exec(scrollArea->mapToGlobal(position));
}
