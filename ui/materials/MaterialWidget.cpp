/*
 * Builds the Materials panel and keeps it in step with the sketch, the sample folders and the
 * paint tool. The source box decides which page of the stack is shown: entry 0 is the sketch's
 * list, and later entries are top-level sample folders in the browser. User actions call the
 * material provider or the child views directly, while changes from the core arrive through
 * ReceiveMessage, which rebuilds the list, refills the sources or updates the buttons. Usage is
 * recounted in two steps: one message marks it stale and a later one does the count.
 */
#include "ui/materials/MaterialWidget.h"

#include "core/app/AppMessages.h"
#include "core/document/Model.h"
#include "core/files/Files.h"
#include "core/layers/Layers.h"
#include "core/materials/MaterialProvider.h"
#include "core/materials/SampleMaterials.h"
#include "core/materials/SketchMaterials.h"
#include "core/notifications/UI.h"
#include "core/tools/PaintTool.h"
#include "core/tools/ToolMessages.h"
#include "core/tools/Tools.h"
#include "core/undo/UndoManagement.h"
#include "gryph/Materials.h"
#include "gryph/model/Model.h"
#include "lingvel/I18N.h"
#include "ui/common/ExWidgets.h"
#include "ui/common/UIStyle.h"
#include "ui/common/WebPages.h"
#include "ui/mainwindow/QtMainWindow.h"
#include "ui/materials/MaterialEditorDialog.h"
#include "ui/materials/MaterialListWidget.h"
#include "ui/materials/SampleMaterialsWidget.h"
#include "ui/panels/common/PanelParts.h"
#include "ui/preferences/PreferencesDialog.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QListView>
#include <QSettings>
#include <QStackedWidget>
#include <QToolBar>
#include <QVBoxLayout>

#include <utility>

using namespace Velmo;

namespace {

// The destructor writes this settings key and FillSources reads it, so renaming it drops the
// remembered source.
constexpr char kIndexKey[] = "selectedSampleMaterialsDirIndex";
constexpr char kEyedropperIcon[] = ":/Images/MaterialEdition/button_eyedropper@2x.png";
constexpr char kEyedropperSelectedIcon[] = ":/Images/MaterialEdition/button_eyedropper_selected@2x.png";

// Returns the ids in the sketch library that the model does not use. The binary search needs the
// used ids in ascending order; with any other order a used material could be reported as unused,
// and PurgeUnused would offer to delete it.
std::vector<MaterialID> UnusedMaterials() {
    // One walk over the sketch for all materials, since this runs after every change of the model.
    Gryph::ObjectIDs used;
    Gryph::ReadOrDefault(Gryph::APIGetUsedMaterialsReadOnly(Gryph::Model::kRootHistory, used));
    std::vector<MaterialID> unused;
    for (const MaterialID id : MaterialProvider::GetMaterials(kSketchLibrary))
        if (!std::ranges::binary_search(used, id))
            unused.push_back(id);
    return unused;
}

} // namespace

// Creates the toolbar, the source box and the two views, then subscribes to the core. Order
// matters in places: the message handlers use nearly all of these children, so subscribing comes
// after they exist.
MaterialWidget::MaterialWidget(QWidget* parent) : QWidget(parent) {
    setObjectName("MaterialWidget");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    materialList = new MaterialListWidget(this);

    toolbar = new QToolBar(this);
    toolbar->setObjectName("MaterialWidgetToolbar");
    // Passing this as the connection's context ends the connection with the widget, so run cannot
    // be called on a destroyed panel.
    const auto add = [this](const char* icon, const char* tip, const std::function<void()>& run) {
        auto* action = new QAction(QIcon(icon), QString(), this);
        action->setToolTip(QTr(tip));
        connect(action, &QAction::triggered, this, run);
        toolbar->addAction(action);
        return action;
    };
    createAction =
        add(":/Images/Toolbars/button_add@2x.png", TrNoop("Create a new material"), [this] { CreateMaterial(); });
    deleteAction = add(":/Images/Toolbars/button_remove@2x.png", TrNoop("Delete Material"),
                       [this] { materialList->DeleteMaterials(materialList->GetSelectedMaterialIds()); });
    // Nothing is selected yet; UpdateDeleteAction takes over once the list reports a selection.
    deleteAction->setEnabled(false);
    eyedropperAction = add(kEyedropperIcon, TrNoop("Pick a face to paint with its material"), [this] {
        // Starts picking first, then brings the sketch's list to the front, since the picked
        // material belongs to the sketch.
        ToolUI::Paintbrush(kNoMaterial, false, true);
        if (sourceBox->currentIndex() != 0)
            sourceBox->setCurrentIndex(0);
    });
    toolbar->addSeparator();
    add(":/Images/Toolbars/button_add_folder@2x.png", TrNoop("Link Materials Directory"), [this] {
        PreferencesDialog dialog(PreferencesDialog::Materials, this);
        dialog.exec();
    });
    add(":/Images/MaterialEdition/button_material_library@2x.png", TrNoop("Import a material from the online library"),
        [this] { OpenMaterialLibrary(); });
    refreshAction = add(":/Images/Customizers/refresh@2x.png", TrNoop("Refresh"), [this] { sampleBrowser->Reload(); });
    refreshAction->setObjectName("updateSamples");
    purgeAction = add(":/Images/MaterialEdition/button_purge_unused@2x.png", TrNoop("Delete all unused materials"),
                      [this] { PurgeUnused(); });
    layout->addWidget(toolbar);

    directoriesWidget = new QWidget(this);
    directoriesWidget->setObjectName("DirectoriesWidget");
    directoriesWidget->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
    directoriesWidget->setContentsMargins(16, 16, 16, 16);
    auto* directories = new QVBoxLayout(directoriesWidget);
    directories->setContentsMargins(0, 0, 0, 0);
    directories->setSpacing(0);
    layout->addWidget(directoriesWidget);

    sourceBox = new QComboBox(this);
    sourceBox->setObjectName("MaterialSourceMenu");
    sourceBox->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
    sourceBox->setMaxVisibleItems(30);
    sourceBox->setMinimumHeight(static_cast<int>(sourceBox->fontMetrics().lineSpacing() * 1.75));
    // The first entry is added and selected before the signal is connected, because
    // OnMaterialSourceChanged uses the views, which do not exist at this point.
    sourceBox->addItem(QTr("In Sketch"), QVariant::fromValue<qulonglong>(kNoMaterial));
    sourceBox->setCurrentIndex(0);
    sourceBox->setView(new QListView(sourceBox));
    sourceBox->setMinimumWidth(UIStyle::DefaultPanelWidth() / 4);
    directories->addWidget(sourceBox);
    // The string form is resolved by name at run time, so OnMaterialSourceChanged must stay
    // declared as a slot with this exact signature; a mismatch gives only a runtime warning.
    connect(sourceBox, SIGNAL(currentIndexChanged(int)), this, SLOT(OnMaterialSourceChanged(int)));

    // The two views share one stack, whose size does not depend on which is shown, so that switching the source
    // never changes the layout of the docks.
    views = new QStackedWidget(this);
    auto* sketchPage = new QWidget(views);
    auto* sketchLayout = new QVBoxLayout(sketchPage);
    sketchLayout->setContentsMargins(0, 0, 0, 0);
    sketchLayout->setSpacing(0);
    auto* filterRow = new QHBoxLayout;
    filterRow->setObjectName("MaterialsFilterBoxLayout");
    filterRow->setContentsMargins(0, 0, 0, 0);
    sketchLayout->addLayout(filterRow);
    filterBox = new QLineEditEx(sketchPage);
    filterBox->setObjectName("FilterBox");
    filterBox->setPlaceholderText(QTr("Filter..."));
    filterBox->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    filterBox->setTextMargins(10, 10, 10, 10);
    filterBox->setClearButtonEnabled(true);
    connect(filterBox, &QLineEdit::textChanged, this, &MaterialWidget::OnFilterTextChanged);
    filterRow->addWidget(filterBox);
    // The list was created as a child of the panel and moves to the page that shows it, which then
    // owns it.
    materialList->setParent(sketchPage);
    sketchLayout->addWidget(materialList);
    // OnMaterialSourceChanged addresses the pages by number, so the sketch page must be added
    // first, as 0, and the sample browser second, as 1.
    views->addWidget(sketchPage);
    sampleBrowser = new SampleMaterialsWidget(views);
    views->addWidget(sampleBrowser);
    views->setCurrentIndex(0);
    layout->addWidget(views, 1);
    connect(materialList, &QTreeWidget::itemSelectionChanged, this, &MaterialWidget::UpdateDeleteAction);

    // This list and the branches of ReceiveMessage belong together: a new branch there never runs
    // unless its message is subscribed here.
    for (const MessageStruct* message : std::initializer_list<const MessageStruct*>{
             &kToolGotFocus, &kToolRemoved, &kMaterialPicked, &kNewModelRequested, &kModelChanged, &kModelChangesTold,
             &kLoadComplete, &kMaterialManagerChanged, &kUndoRedoMultipleHistoriesEnded, &kMaterialCreatedFromSample,
             &kSampleMaterialsNodeLoaded, &kSampleMaterialsNodeLoadingStatusChanged, &kTimerTicked, &kOpenFileComplete})
        MessageBroadcaster::SubscribeToMessage(this, *message);

    // The core never forgets the callback, so it holds only a flag that the destructor clears.
    UndoManagement::Detail::RegisterHistoryDeletionFunction(
        [this, alive = std::weak_ptr<bool>(alive)](UndoManagement::HistoryID history) {
            // The raw this is usable only while the flag exists and is true, so the check must
            // come before any access to the panel.
            if (const auto flag = alive.lock(); !flag || !*flag)
                return;
            Gryph::ModelChangeData change{.history = history,
                                          .kind = Gryph::ChangeKind::HistoryDeleted,
                                          .firstDelta = static_cast<Gryph::DeltaID>(-1),
                                          .lastDelta = static_cast<Gryph::DeltaID>(-1)};
            // The deletion is replayed as the same pair of messages an edit sends. The first marks
            // the usage stale and the second recounts it; sending just one would leave the count
            // unchanged.
            ReceiveMessage(kModelChanged, {change});
            ReceiveMessage(kModelChangesTold, {});
        });
}

// Brings the name colours and the purge button up to date with the model, and first restores the
// full list when the default material's row is absent.
void MaterialWidget::RefreshUsage() {
    if (!materialList->HasRow(kNoMaterial)) {
        // Clearing a box that holds text already rebuilds through textChanged, but clearing an
        // empty one emits nothing, so the explicit rebuild is still needed.
        filterBox->clear();
        materialList->Rebuild({});
    }
    materialList->RefreshUsage();
    UpdatePurgeAction();
}

// Disarms the history callback, then saves the source. The child widgets are deleted later, by the
// base class destructor, so sourceBox can still be read here.
MaterialWidget::~MaterialWidget() {
    *alive = false;
    QSettings().setValue(kIndexKey, sourceBox->currentIndex());
}

void MaterialWidget::enterEvent(QEvent*) {
    if (QtMainWindow* window = GetMainWindow())
        window->TrackPanelUsage("Materials");
}

// The "In Sketch" entry holds the all-ones id, which reads as -1 and widens back to all ones, so
// it still compares equal to kNoMaterial.
std::uint64_t MaterialWidget::SourceNode(int index) const {
    // Read back as an int, widened with its sign.
    return static_cast<std::uint64_t>(static_cast<std::int64_t>(sourceBox->itemData(index).toInt()));
}

void MaterialWidget::OnFilterTextChanged(QString text) {
    // Rebuild expects lower case; the kMaterialManagerChanged branch prepares the text the same
    // way, so both give the same rows for one filter.
    materialList->Rebuild(text.toLower().toStdString());
}

// Switches the page and the buttons to the chosen source. It runs from the combo box's signal and
// also directly from FillSources when the index does not change.
void MaterialWidget::OnMaterialSourceChanged(int index) {
    // A combo box reports -1 when it has no current entry, and there is no source to show then.
    if (index < 0)
        return;
    const bool inSketch = index == 0;
    views->setCurrentIndex(inSketch ? 0 : 1);
    deleteAction->setEnabled(inSketch);
    purgeAction->setEnabled(inSketch);
    // This does not test for a server node; UpdateRefreshAction applies that condition on the next
    // timer message.
    refreshAction->setEnabled(!inSketch && !nodeLoading);
    directoriesWidget->setStyleSheet(inSketch ? "QWidget#DirectoriesWidget { border-bottom: none; }"
                                              : "QWidget#DirectoriesWidget { border-bottom: 1px solid #acb5bf; }");
    if (!inSketch)
        sampleBrowser->SetRoot(SourceNode(index), kNoSampleNode, true);
}

// The editor works on a local copy, and the material is created only after the dialog is accepted,
// so cancelling adds nothing to the sketch.
void MaterialWidget::CreateMaterial() {
    Materials::MaterialData data({255, 255, 255, 255}, {}, {1.0, 1.0}, true);
    data.name = MaterialProvider::GetNewMaterialName(kSketchLibrary, "");
    MaterialEditorDialog editor(this, &data, kNoMaterial, false);
    if (editor.exec() != QDialog::Accepted)
        return;
    // Shows the sketch's list before creating, so that the new row is in view when the list
    // scrolls to it.
    if (sourceBox->currentIndex() != 0)
        sourceBox->setCurrentIndex(0);
    materialList->SetScrollTarget(MaterialProvider::CreateMaterial(kSketchLibrary, data));
}

void MaterialWidget::OpenMaterialLibrary() {
    delete libraryDialog;
    UseWebPages([this](const WebPages& pages) {
        libraryDialog = pages.MakeMaterialLibraryDialog(this);
        libraryDialog->open();
    });
}

void MaterialWidget::PurgeUnused() {
    const std::vector<MaterialID> unused = UnusedMaterials();
    if (unused.empty())
        return;
    // The ids are copied into the callback because the local vector may be gone when the user
    // answers. The deletion covers the materials that were unused when the question was asked.
    UI::ShowConfirmationDialog(
        Tr("Purge Unused"), Tr("This will delete all unused materials. Do you want to continue?"), Tr("OK"),
        Tr("Cancel"), [unused] { MaterialProvider::DeleteMaterials(kSketchLibrary, unused); }, [] {}, {}, false);
}

// Each call walks the model's used materials, which is why ReceiveMessage batches changes before
// getting here.
void MaterialWidget::UpdatePurgeAction() {
    purgeAction->setEnabled(!UnusedMaterials().empty());
}

void MaterialWidget::UpdateDeleteAction() {
    const std::vector<std::uint64_t> ids = materialList->GetSelectedMaterialIds();
    // The default material alone cannot be deleted, so a single kNoMaterial disables the button;
    // any two selected rows enable it, even if one is the default.
    deleteAction->setEnabled(ids.size() > 1 || (ids.size() == 1 && ids.front() != kNoMaterial));
}

// Runs on every timer message, so it touches the action only when the state really differs.
void MaterialWidget::UpdateRefreshAction() {
    const int index = sourceBox->currentIndex();
    const bool enabled = !nodeLoading && index != 0 && !SampleMaterials::IsMaterialServerNode(SourceNode(index));
    if (enabled != refreshAction->isEnabled())
        refreshAction->setEnabled(enabled);
}

// Refills the source box from the root's children and then picks the entry to show. A shown sample
// folder is found again through its path, the first fill restores the saved index, and otherwise
// the sketch's list is selected.
void MaterialWidget::FillSources(const std::vector<std::uint64_t>& folders) {
    // The index and the path must be read before the box is cleared, since clearing loses the
    // current entry.
    const int noted = sourceBox->currentIndex();
    const std::string path = noted > 0 ? sampleBrowser->GetCurrentPath() : std::string();
    {
        // Without the blocker, clearing and adding entries would call OnMaterialSourceChanged for
        // passing states and switch the views in between.
        const QSignalBlocker blocker(sourceBox);
        sourceBox->clear();
        sourceBox->addItem(QTr("In Sketch"), QVariant::fromValue<qulonglong>(kNoMaterial));
        for (const std::uint64_t folder : folders)
            sourceBox->addItem(QString::fromStdString(SampleMaterials::GetNodeName(folder)),
                               QVariant::fromValue<qulonglong>(folder));
    }
    int index = 0;
    if (noted <= 0 || path.empty()) {
        if (!sourcesFilled) {
            const int saved = QSettings().value(kIndexKey, -1).toInt();
            // A saved index counts only from 1 up to the last entry. With three entries, 2 is
            // restored, while 3 falls back to 1; with "In Sketch" alone the result is 0.
            index = saved > 0 && saved < sourceBox->count() ? saved : sourceBox->count() > 1 ? 1 : 0;
        }
    } else if (const SampleNode node = SampleMaterials::GetNodeFromPath(path); node != kNoSampleNode) {
        SampleNode top = node;
        const SampleNode root = SampleMaterials::GetRootNode();
        // Climbs from the browsed node to its ancestor directly below the root, as only those are
        // entries of the box. For root/A/B/C the loop goes from C to B to A and stops there.
        while (top != root) {
            const SampleNode parent = SampleMaterials::GetParentNode(top);
            if (parent == root || parent == kNoSampleNode)
                break;
            top = parent;
        }
        // If the folder is no longer among the entries, index stays 0 and the panel falls back to
        // the sketch's list.
        for (int entry = 0; entry < sourceBox->count(); ++entry)
            if (SourceNode(entry) == top) {
                index = entry;
                break;
            }
        if (index > 0)
            sampleBrowser->SetRoot(top, node, false);
    }
    // The signal was blocked while the box was refilled, so a change of index alone would not switch the view.
    if (sourceBox->currentIndex() == index)
        OnMaterialSourceChanged(index);
    else
        sourceBox->setCurrentIndex(index);
    sourcesFilled = true;
}

// Dispatches on the address of the message object, which also decides how the payload may be
// extracted.
void MaterialWidget::ReceiveMessage(const MessageStruct& message, const MessagePayloadStruct& payload) {
    // Messages that arrive while updates are suspended are dropped, not queued, so the state they
    // carry is not applied later.
    if (Panels::AreUpdatesSuspended())
        return;
    if (&message == &kToolGotFocus || &message == &kToolRemoved) {
        // Both messages are read through kToolGotFocus, so the payload of kToolRemoved must keep
        // the same type.
        const auto [type, subType] = kToolGotFocus.extract(payload);
        if (type != ToolType::Paint)
            return;
        // Only the eyedropper gaining focus lights the icon; its removal, or another paint tool
        // gaining focus, restores the plain one.
        const bool picking = subType == ToolType::Eyedropper && &message == &kToolGotFocus;
        eyedropperAction->setIcon(QIcon(picking ? kEyedropperSelectedIcon : kEyedropperIcon));
    } else if (&message == &kMaterialPicked) {
        eyedropperAction->setIcon(QIcon(kEyedropperIcon));
    } else if (&message == &kNewModelRequested) {
        filterBox->clear();
        materialList->Rebuild({});
    } else if (&message == &kModelChanged) {
        // An edit tells its changes history by history; the usage, which looks at the whole model, is counted once
        // they have all been told.
        if (!Tools::IsInLayerDelete() && !UndoManagement::IsInRollingMultipleHistories())
            usageStale = true;
    } else if (&message == &kModelChangesTold) {
        // The exchange clears the mark as it tests it, so three changed histories followed by one
        // kModelChangesTold cause one recount, and a message without a mark costs nothing.
        if (std::exchange(usageStale, false))
            RefreshUsage();
    } else if (&message == &kLoadComplete || &message == &kUndoRedoMultipleHistoriesEnded) {
        // While several histories are rolled, kModelChanged sets no mark, so the purge button
        // catches up here when they end.
        UpdatePurgeAction();
    } else if (&message == &kMaterialManagerChanged) {
        materialList->Rebuild(filterBox->text().toLower().toStdString());
    } else if (&message == &kSampleMaterialsNodeLoaded) {
        const auto& [node, children] = kSampleMaterialsNodeLoaded.extract(payload);
        // Children of deeper nodes are not sources; only the root's list refills the box.
        if (node == SampleMaterials::GetRootNode())
            FillSources(children);
    } else if (&message == &kSampleMaterialsNodeLoadingStatusChanged) {
        // Only the flag is stored; the refresh button follows with the next timer message.
        nodeLoading = kSampleMaterialsNodeLoadingStatusChanged.extract(payload);
    } else if (&message == &kMaterialCreatedFromSample) {
        // The sketch's list is shown first, then the new material is applied to the selection and
        // the paint tool.
        sourceBox->setCurrentIndex(0);
        materialList->PaintWithMaterial(kMaterialCreatedFromSample.extract(payload));
    } else if (&message == &kTimerTicked) {
        UpdateRefreshAction();
    } else if (&message == &kOpenFileComplete) {
        const bool empty = MaterialProvider::GetMaterials(kSketchLibrary).empty();
        sourceBox->setCurrentIndex(empty && sourceBox->count() > 1 && sourceBox->currentIndex() == 0 ? 1 : 0);
    }
}
