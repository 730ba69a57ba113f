/*
 * Connects the tree and the toolbar to the core's scene functions and keeps them in step with it.
 * A command calls the core and leaves the rows alone; the messages that follow reach the handlers
 * of Subscribe, which only note that a rebuild is due, and the timer tick then does it once for
 * all of them. OnSelectionChanged is where every path ends: it picks the pane, enables the actions
 * and points camera editing at the selected rows. Selected rows are handed on by name, because a
 * rebuild deletes the row objects.
 */
#include "ui/scenes/ScenesWidget.h"

#include "core/app/AppMessages.h"
#include "core/app/Testing.h"
#include "core/document/Model.h"
#include "core/files/Files.h"
#include "core/scenes/CameraEditor.h"
#include "core/scenes/Playback.h"
#include "core/tools/Tools.h"
#include "ui/mainwindow/QtMainWindow.h"
#include "ui/scenes/DragDropReorderTreeWidget.h"

#include <QBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QStackedWidget>
#include <QToolBar>

using namespace Velmo;
using Tree = DragDropReorderTreeWidget;

namespace {

constexpr char kPlayIcon[] = ":/Images/Information/getting_started_video@2x.png";
constexpr char kStopIcon[] = ":/Images/Scenes/button_scene_stop@2x.png";
constexpr char kEditCamerasIcon[] = ":/Images/Scenes/button_scene_edit@2x.png";
constexpr char kEditingCamerasIcon[] = ":/Images/Scenes/button_scene_edit_selected@2x.png";

/// The name of the row if it is an animation, else that of its animation, if any.
std::string AnimationOf(const QTreeWidgetItem* row) {
    // The row must not be null. A scene outside animations has no parent and gives an empty name.
    return Tree::NameOf(Tree::IsAnimationItem(row) ? row : row->parent());
}

} // namespace

ScenesWidget::ScenesWidget(QWidget* parent) : QWidget(parent) {
    // The order matters: the message handlers and OnSelectionChanged use the tree and the actions
    // that SetupUi creates. The last call sets the state for an empty selection.
    SetupUi();
    Subscribe();
    OnSelectionChanged();
}

void ScenesWidget::SetupUi() {
    setObjectName("ScenesWidget");
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this, &ScenesWidget::ShowContextMenu);

    tree = new Tree(this);
    connect(tree, &Tree::itemActivated, this, &ScenesWidget::ActivateScene);
    connect(tree, &Tree::itemSelectionChanged, this, &ScenesWidget::OnSelectionChanged);
    // The core keeps the collapsed state, since the rows do not outlive a rebuild; Rebuild reads
    // it back.
    connect(tree, &Tree::itemCollapsed, [](auto* row) { Scenes::SetAnimationCollapsed(Tree::NameOf(row), true); });
    connect(tree, &Tree::itemExpanded, [](auto* row) { Scenes::SetAnimationCollapsed(Tree::NameOf(row), false); });

    auto* line = new QFrame;
    line->setFrameStyle(QFrame::HLine | int(QFrame::Plain));

    header = new QPushButton(QIcon(":/Images/Scenes/button_scene_collapse.png"), {});
    header->setObjectName("ExpandCollapseSceneProps");
    header->setToolTip(Tr("Click to expand or collapse"));
    connect(header, &QPushButton::clicked, this, &ScenesWidget::ToggleProperties);

    // As high as the highest pane, so that the tree keeps its size when the selection changes.
    panes = new QStackedWidget;
    panes->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    BuildScenePane();
    BuildAnimationPane();
    BuildMessagePane();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins({});
    layout->setSpacing(0);
    // The toolbar is created in this list, so the action pointers are unset until here and
    // OnSelectionChanged must not run earlier.
    for (QWidget* widget : std::initializer_list<QWidget*>{CreateToolbar(), tree, line, header, panes})
        layout->addWidget(widget);
}

QToolBar* ScenesWidget::CreateToolbar() {
    auto* toolbar = new QToolBar(this);
    // Adds an action that runs a method of this panel. The object name is how the tests find it.
    const auto add = [&](const char* name, const char* icon, const QString& tip, void (ScenesWidget::*command)()) {
        QAction* action = toolbar->addAction(QIcon(icon), {}, this, command);
        action->setObjectName(name);
        action->setToolTip(tip);
        return action;
    };
    add("AddScene", ":/Images/Layers/button_layer_add@2x.png", Tr("Add a scene"), &ScenesWidget::AddScene);
    removeAction = add("RemoveScene", ":/Images/Toolbars/button_remove@2x.png",
                       Tr("Remove selected scenes or animations"), &ScenesWidget::RemoveSelected);
    updateAction =
        add("UpdateScene", ":/Images/Customizers/refresh@2x.png", Tr("Update scene"), &ScenesWidget::UpdateScene);
    toolbar->addSeparator();
    add("AddAnimation", ":/Images/Scenes/button_add_animation@2x.png", Tr("Add an animation"),
        &ScenesWidget::AddAnimation);
    editCamerasAction =
        add("Edit Cameras", kEditCamerasIcon, Tr("Edit animation cameras"), &ScenesWidget::ToggleEditCameras);
    playStopAction = add("PlayStop", kPlayIcon, Tr("Start/Stop animation"), &ScenesWidget::PlayStop);
    return toolbar;
}

void ScenesWidget::Subscribe() {
    On(kTimerTicked, [this] {
        // The flag is cleared before the rebuild, so a request made while it runs is kept for the
        // next tick.
        if (std::exchange(rebuildPending, false))
            Rebuild();
    });
    // These changes keep the selection. The names are taken now, while the old rows still exist.
    OnAny({&kLoadComplete, &kSceneRemoved, &kScenesUpdated, &kSceneUpdated}, [this] {
        Names selected = GetSelectedSceneNames();
        std::ranges::copy(GetSelectedAnimationNames(), std::back_inserter(selected));
        RequestRebuild(selected, false);
    });
    // These messages carry the name of the row that the user should see next.
    for (const auto* message : {&kSceneAdded, &kSceneNameUpdated, &kAnimationAdded, &kAnimationNameUpdated})
        On(*message, [this](const std::string& name) { RequestRebuild({name}, true); });
    On(kSceneActivated, [this](const std::string& name) {
        // The row can be missing, for instance when the scene is newer than the last rebuild. The
        // selection then stays as it is.
        if (QTreeWidgetItem* row = tree->FindItem(name)) {
            tree->clearSelection();
            row->setSelected(true);
        }
    });
    On(kNewModelRequested, [this] { tree->clear(); });
    On(kScenesAnimationStartStop, [this] {
        playStopAction->setIcon(QIcon(Scenes::IsPresenting() ? kStopIcon : kPlayIcon));
        OnSelectionChanged();
    });
}

// Holds back messages during a continuous tool action or while messaging is disabled. The tick is
// held back too, so a pending rebuild waits.
void ScenesWidget::ReceiveMessage(const MessageStruct& message, const MessagePayloadStruct& payload) {
    if (!Tools::IsInContinuousAction() && Testing::IsMessagingEnabled())
        MessageListener::ReceiveMessage(message, payload);
}

void ScenesWidget::enterEvent(QEvent*) {
    if (QtMainWindow* window = GetMainWindow())
        window->TrackPanelUsage("Scenes");
}

void ScenesWidget::RequestRebuild(const Names& selectAfterwards, bool scrollToThem) {
    // The animation stops at once, not at the tick, so it does not play on while the list is out
    // of date.
    StopAnimationIfPresenting();
    // A new or renamed row wins over the selection that a later message of the same tick would keep.
    if (scrollToThem || !scrollToSelection)
        reselectNames = selectAfterwards;
    // The flag lasts until the rebuild and guards the names. If "Scene 2" is added and a general
    // update follows in the same tick, "Scene 2" is still the row selected; of two added rows, the
    // later one wins.
    scrollToSelection |= scrollToThem;
    rebuildPending = true;
}

void ScenesWidget::Rebuild() {
    // Read before clear(), which loses the position.
    const int scrollPosition = tree->verticalScrollBar()->value();
    {
        // Otherwise clearing and selecting would run OnSelectionChanged on a half-built tree, and
        // setExpanded would write the collapsed state back to the core.
        const QSignalBlocker quiet(tree);
        tree->clear();
        // An empty animation name asks for the scenes that are in no animation; they come above
        // the animations.
        for (const std::string& name : Scenes::GetSceneNamesFromAnimation({}))
            tree->AddRow(name, false);
        for (const SceneAnimation& animation : Scenes::GetSceneAnimations()) {
            QTreeWidgetItem* row = tree->AddRow(animation.name, true);
            for (const std::string& name : animation.sceneNames)
                tree->AddRow(name, false, row);
            row->setExpanded(!Scenes::GetAnimationCollapsed(animation.name));
        }
        // Names that no longer have a row, such as those of removed scenes, are skipped.
        for (const std::string& name : std::exchange(reselectNames, {}))
            if (QTreeWidgetItem* row = tree->FindItem(name))
                row->setSelected(true);
    }
    // The scroll bar must know the height of the new rows first, or it would cut the restored
    // position to an outdated range.
    tree->doItemsLayout();
    tree->verticalScrollBar()->setValue(scrollPosition);
    // This replaces the restored position when a new or renamed row has to be brought into view.
    if (std::exchange(scrollToSelection, false))
        tree->scrollToItem(tree->selectedItems().value(0));
    // The tree's signals were blocked, so the new selection is announced by hand.
    OnSelectionChanged();
}

void ScenesWidget::OnSelectionChanged() {
    const Names scenes = GetSelectedSceneNames(), animations = GetSelectedAnimationNames();
    // True if nothing is selected or if both kinds are; neither case has a pane of its own.
    if (scenes.empty() == animations.empty()) {
        ShowMessagePane();
    } else if (animations.empty()) {
        ShowScenePane();
        UpdateScenePane(scenes);
    } else {
        ShowAnimationPane();
        UpdateAnimationPane(animations);
    }
    updateAction->setEnabled(scenes.size() == 1);
    removeAction->setEnabled(!scenes.empty() || !animations.empty());
    const std::string animation = GetSelectedAnimationName();
    // While presenting, the button must stay enabled to stop. The count is tested here because the
    // name of a scene's animation comes back even if that scene is its only one.
    playStopAction->setEnabled(Scenes::IsPresenting() ||
                               (!animation.empty() && Scenes::GetNumberOfScenesWithAnimation(animation) > 1));
    // Keeps the editing mode as it is but points it at the new selection.
    SyncEditCameras(false);
}

ScenesWidget::Names ScenesWidget::GetSelectedSceneNames() const {
    return tree->GetSelectedNames(false);
}

ScenesWidget::Names ScenesWidget::GetSelectedAnimationNames() const {
    return tree->GetSelectedNames(true);
}

std::string ScenesWidget::GetSelectedAnimationName() const {
    const auto rows = tree->selectedItems();
    if (rows.size() != 1)
        return {};
    const std::string animation = AnimationOf(rows[0]);
    // An animation row with fewer than two scenes gives an empty name. A scene row gives its
    // animation, whatever the number of scenes.
    return Tree::IsAnimationItem(rows[0]) && Scenes::GetNumberOfScenesWithAnimation(animation) < 2 ? "" : animation;
}

void ScenesWidget::AddScene() {
    const auto rows = tree->selectedItems();
    // With no row or several rows selected this stays null, and the core gets an empty name below.
    const QTreeWidgetItem* row = rows.size() == 1 ? rows[0] : nullptr;
    if (Tree::IsAnimationItem(row)) {
        Scenes::AddNewSceneToAnimation(Tree::NameOf(row));
        // Expanding the old row also stores that state in the core through itemExpanded, so the
        // rebuilt row is open and shows the new scene.
        tree->ExpandAnimationItem(Tree::NameOf(row));
    } else {
        Scenes::AddScene(Tree::NameOf(row));
    }
}

void ScenesWidget::AddAnimation() {
    Scenes::AddSceneAnimation();
}

void ScenesWidget::RemoveSelected() {
    std::ranges::for_each(GetSelectedSceneNames(), Scenes::RemoveScene);
    // The animation rows can still be read after the scenes are removed, because the tree changes
    // only at the next tick.
    std::ranges::for_each(GetSelectedAnimationNames(), Scenes::RemoveAnimation);
}

void ScenesWidget::UpdateScene() {
    std::ranges::for_each(GetSelectedSceneNames(), Scenes::UpdateScene);
}

void ScenesWidget::PlayStop() {
    if (Scenes::IsPresenting())
        return Scenes::StopAnimation();
    const std::string animation = GetSelectedAnimationName();
    const Names scenes = GetSelectedSceneNames();
    tree->ExpandAnimationItem(animation);
    // A selected scene is passed by name; for an animation row the scene name is empty.
    Scenes::StartStopAnimation(true, animation, scenes.empty() ? "" : scenes[0], false, 30, false, false);
}

void ScenesWidget::StopAnimationIfPresenting() {
    // The test is whether scenes are initialized, not whether one is playing, so StopAnimation is
    // also called when nothing plays.
    if (Scenes::AreScenesInitialized())
        Scenes::StopAnimation();
}

void ScenesWidget::ToggleEditCameras() {
    SyncEditCameras(true);
}

void ScenesWidget::SyncEditCameras(bool toggle) {
    // Works as an exclusive or: with toggle true the mode flips, with false it stays. If editing
    // is on, true gives off and false gives on.
    const bool on = Scenes::GetEditCameras() != toggle;
    const Names scenes = GetSelectedSceneNames(), animations = GetSelectedAnimationNames();
    // A single animation takes precedence over any scenes selected with it. When neither kind has
    // exactly one row, the mode is set with empty names.
    if (animations.size() == 1)
        Scenes::SetEditCameras(on, animations[0], {});
    else if (scenes.size() == 1)
        Scenes::SetEditCameras(on, Scenes::GetAnimationForScene(scenes[0]), scenes[0]);
    else
        Scenes::SetEditCameras(on, {}, {});
    editCamerasAction->setIcon(QIcon(on ? kEditingCamerasIcon : kEditCamerasIcon));
}

void ScenesWidget::ActivateScene(QTreeWidgetItem* item) {
    StopAnimationIfPresenting();
    Scenes::ActivateScene(Tree::NameOf(item));
}

void ScenesWidget::ShowContextMenu(const QPoint& position) {
    Names scenes = GetSelectedSceneNames();
    // As for the panes, the menu needs a selection of one kind.
    if (scenes.empty() == GetSelectedAnimationNames().empty())
        return;
    QMenu menu;
    menu.addAction(Tr("Delete"), this, &ScenesWidget::RemoveSelected);
    // Scenes outside animations cannot be taken out of one. If none are left, the entry is not
    // offered.
    std::erase_if(scenes, [](const std::string& scene) { return Scenes::GetAnimationForScene(scene).empty(); });
    if (!scenes.empty())
        menu.addAction(Tr("Remove from animation"), [&] { Scenes::AddScenesToAnimation({}, scenes, {}, true); });
    // exec() returns when the menu closes, so the list that the entry holds by reference is still
    // alive when it runs.
    menu.exec(mapToGlobal(position));
}
