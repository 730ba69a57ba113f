/*
 * Edits the layers and announces changes by comparing the model with the list last announced.
 * Layer records live in the root history, while an object's layer is written in the history that
 * holds the object. The editing functions write inside an undo step and do not broadcast;
 * AnnounceChanges, hooked up by GetArea, looks at each model change and sends the messages. State
 * passes between the two through file variables: pendingDetails describes a reorder while its step
 * runs, and the deleting flag is up while layers are being removed.
 */
#include "core/layers/Layers.h"

#include "core/app/Area.h"
#include "core/groupedit/GroupEdit.h"
#include "core/selection/Selection.h"
#include "core/undo/UndoStep.h"
#include "gryph/Groups.h"
#include "gryph/Layers.h"
#include "gryph/Objects.h"
#include "gryph/Utils.h"
#include "gryph/journal/JournalCall.h"
#include "gryph/model/Model.h"
#include "gryph/model/Placements.h"
#include "gryph/topology/Topology.h"
#include "lingvel/I18N.h"

#include <QScopedValueRollback>

#include <algorithm>
#include <optional>

namespace Velmo {

namespace {

// A move of layer 7 to index 2 becomes {"ChangeLayerOrder": [7, 2]}, a pair being written as an
// array. Without a move the object is empty.
json DetailsToJson(const MessagePayloadStruct& payload) {
    const LayerMove* move = FindLayerMove(kLayerManagerChanged.extract(payload));
    return move ? json{{kChangeLayerOrderKey, *move}} : json::object();
}

// Raised by DeleteLayers around its whole undo step, so code that runs in answer to the deletion
// can ask for it.
bool deleting = false;

} // namespace

VELMO_DEFINE_MESSAGE(kLayerManagerChanged, DetailsToJson);
VELMO_DEFINE_MESSAGE(kLayerVisibilityChanged);

// The pointer form of any_cast gives null instead of throwing, so an entry that holds another type
// reads as no move, just like a missing one.
const LayerMove* FindLayerMove(const LayerChangeDetails& details) {
    const auto entry = details.find(kChangeLayerOrderKey);
    return entry == details.end() ? nullptr : std::any_cast<LayerMove>(&entry->second);
}

bool Tools::IsInLayerDelete() {
    return deleting;
}

namespace Layers {

namespace {

using Gryph::GroupInstancePath;
using Gryph::GroupInstancePaths;
using Gryph::INVALID_ID;
using Gryph::Require;
using UndoManagement::InUndoStep;

constexpr Gryph::HistoryID kRoot = Gryph::Model::kRootHistory;
/// The string attribute of a layer that is not sent to Ardel.
constexpr char kExcludedKey[] = "Velmo::Layer::ExcludeFromArdel";

/// The layers as listeners last heard of them.
std::vector<LayerData> announced;
/// What to say about the change under way.
LayerChangeDetails pendingDetails;

// Asks for the current model at each call, so no reference to a history is kept here between
// calls.
Gryph::History& Root() {
    return Gryph::CurrentModel().Root();
}

// The API takes a whole record, so this copies the stored one, changes one field and writes it all
// back; the other fields keep their values. Callers run it inside an undo step, which lets several
// writes count as one.
template <class Value>
void SetField(LayerID layer, Value Gryph::LayerData::*field, Value value) {
    Gryph::LayerData data = Root().DataOf<Gryph::LayerData>(layer);
    data.*field = std::move(value);
    Require(Gryph::APISetLayerData(kRoot, layer, data));
}

/// Read from the tables, as a large selection asks for it once an object.
LayerID LayerOf(const Gryph::ObjectHistoryID& object) {
    // A missing history or object gives INVALID_ID, the same answer as an object that lies on no
    // layer.
    const Gryph::History* history = Gryph::CurrentModel().Find(object.history);
    const Gryph::Record* record = history ? history->Find(object.object) : nullptr;
    if (!record)
        return INVALID_ID;
    // A face, edge or vertex is answered for by the element it belongs to. When the object is that
    // element, the record already found is used and a second lookup saved.
    const Gryph::ObjectID element = Gryph::ElementOf(*history, object.object);
    return Gryph::LayerOf(*history, element == object.object ? *record : history->Get(element));
}

// Written to the object's own history, so it holds for every placement of the group that contains
// the object. INVALID_ID as the layer takes the object off its layer.
void PutOnLayer(const GroupInstancePath& object, LayerID layer) {
    Require(Gryph::APISetObjectsLayer(object.GetFinalHistoryID(), {object.GetFinalObjectID()}, layer));
}

/// What cannot be seen or picked must not be edited through the selection either, nor stay lit under the pointer.
void DeselectHiddenAndLocked() {
    // Asked by path, since an instance further up may be what hides or locks the object.
    const auto unreachable = [](const GroupInstancePath& path) {
        return Gryph::Utils::IsObjectHiddenByPath(path) || Gryph::Utils::IsObjectLockedByPath(path);
    };
    GroupInstancePaths selection = Selection::GetSelections();
    // The selection is set again only if something was dropped, so an unaffected selection causes
    // no change.
    if (std::erase_if(selection, unreachable) > 0)
        Selection::SetSelections(selection);
    GroupInstancePaths hovered = Selection::GetPreSelections();
    if (std::erase_if(hovered, unreachable) > 0)
        Selection::SetPreSelections(hovered);
}

/// The messages follow from the model itself, so undo, imports and collaborators send them too.
void AnnounceChanges(const Gryph::ModelChangeData& change) {
    // Layer records are found in the root alone, so edits in other histories are dismissed before
    // a list is built.
    if (change.history != kRoot || !change.HasDeltas())
        return;
    const std::vector<LayerData> layers = GetLayerList();
    // Most edits end here: moving a box leaves the list equal. The stored order number is not part
    // of LayerData, so renumbering that keeps the sequence goes unannounced too.
    if (layers == announced)
        return;
    const auto sameRow = [](const LayerData& a, const LayerData& b) { return a.id == b.id && a.name == b.name; };
    // Compares position by position, so adding, deleting, renaming and reordering all make this
    // false, while a changed flag leaves it true. Hiding a layer thus sends only the visibility
    // message, renaming only the list message, and deleting both.
    const bool sameRows = std::ranges::equal(layers, announced, sameRow);
    const bool lost = std::ranges::any_of(announced, [](const LayerData& layer) { return !IsValid(layer.id); });
    // More layers through something other than a new edit, such as undoing a deletion, can bring
    // back a hidden layer with its objects. A newly added layer has no objects yet and does not
    // count.
    const bool restored = change.kind != Gryph::ChangeKind::NewDelta && layers.size() > announced.size();
    // Updated before anything is sent, so a listener that edits the model, and so leads back here,
    // is compared with the current list.
    announced = layers;

    // The details are empty except while ChangeLayerOrder runs its step, so undoing a move sends
    // the message without them.
    if (!sameRows)
        kLayerManagerChanged.Broadcast(pendingDetails);
    // A hidden layer that goes or comes back shows or hides its objects.
    if (sameRows || lost || restored) {
        // Done before the message, so its listeners find the selection already trimmed.
        DeselectHiddenAndLocked();
        kLayerVisibilityChanged.Broadcast();
    }
}

// Starts at the number of layers plus one and goes up until a name is free. With the layers "a"
// and "Layer 3" it tries 3, finds it taken and answers "Layer 4". Numbers freed further down are
// not looked for.
std::string NextDefaultName() {
    const std::vector<LayerData> layers = GetLayerList();
    for (std::size_t number = layers.size() + 1;; ++number) {
        const std::string name = QTr("Layer %1").arg(number).toStdString();
        if (std::ranges::find(layers, name, &LayerData::name) == layers.end())
            return name;
    }
}

// Walks the elements of one history and extends the path at each step, so an object in a group
// placed twice is found twice, once by each path. Since LayerOf answers INVALID_ID for objects on
// no layer, that id in the list finds those objects.
void CollectObjects(const GroupInstancePath& context, Gryph::HistoryID history, const std::vector<LayerID>& layers,
                    bool descend, GroupInstancePaths& found) {
    for (const Gryph::ObjectID element : Gryph::CurrentModel().Get(history).Elements()) {
        const Gryph::ObjectHistoryID id{history, element};
        if (std::ranges::count(layers, LayerOf(id)) > 0)
            found.push_back(context.Child(id));
        Gryph::HistoryID definition = INVALID_ID;
        // An instance that is itself on a layer is still searched inside. An element that is no
        // group refers to no history, which ends the descent there.
        if (descend && Gryph::APIGetGroupReferencedHistoryReadOnly(history, element, definition))
            CollectObjects(context.Child(id), definition, layers, descend, found);
    }
}

} // namespace

void to_json(json& j, const LayerData& layer) {
    j = {{"id", Gryph::IdToJson(layer.id)},
         {"name", layer.name},
         {"visible", layer.visible},
         {"pickable", layer.pickable},
         {"includeInArdel", layer.includeInArdel}};
}

std::vector<LayerID> GetAllLayers() {
    std::vector<LayerID> layers = Root().AllOfType(Gryph::nObjectType::Layer);
    // Order values may have gaps after a deletion; only their sequence matters. The stable sort
    // keeps layers of equal order in the sequence of the table.
    std::ranges::stable_sort(layers, {}, [](LayerID layer) { return Root().DataOf<Gryph::LayerData>(layer).order; });
    return layers;
}

std::vector<LayerData> GetLayerList() {
    std::vector<LayerData> layers;
    // The ids come straight from the root, so each lookup finds its layer and the answer need not
    // be checked.
    for (const LayerID layer : GetAllLayers())
        GetLayerData(layer, layers.emplace_back());
    return layers;
}

bool IsValid(LayerID layer) {
    return Root().TypeOf(layer) == Gryph::nObjectType::Layer;
}

bool GetLayerData(LayerID layer, LayerData& data) {
    const auto* stored = Root().FindData<Gryph::LayerData>(layer);
    if (!stored)
        return false;
    // This constructor marks the layer pickable, so the stored flag has to be copied over it next.
    data = {layer, stored->name, stored->displayed};
    data.pickable = stored->pickable;
    // Exclusion is a mark: SetLoadInArdel adds the attribute to exclude a layer and deletes it to
    // include the layer again, so a layer that was never marked is included.
    data.includeInArdel = !Gryph::Utils::GetStringAttributeForObject(kRoot, layer, kExcludedKey);
    return true;
}

LayerID GetLayerID(const std::string& name) {
    for (const LayerID layer : Root().AllOfType(Gryph::nObjectType::Layer))
        if (Root().DataOf<Gryph::LayerData>(layer).name == name)
            return layer;
    return INVALID_ID;
}

std::pair<bool, std::string> AddLayer(Gryph::HistoryID history, const std::string& name, bool visible) {
    const Gryph::JournalCall journal(Gryph::JournalType::VelmoLayers, "Velmo.Layers.AddLayer", history, name, visible);
    Gryph::LayerData data{.name = name.empty() ? NextDefaultName() : name, .displayed = visible};
    // With INVALID_ID as the layer, any existing owner of the name counts as another layer. The
    // name that was tried is returned even on refusal.
    if (std::string refusal; !IsValidLayerName(INVALID_ID, data.name, refusal))
        return {false, data.name};
    // One more than the last layer's order, not the number of layers: with orders 0 and 2 left
    // after a deletion, the count would give 2 again, while this gives 3.
    if (const std::vector<LayerID> layers = GetAllLayers(); !layers.empty())
        data.order = Root().DataOf<Gryph::LayerData>(layers.back()).order + 1;
    LayerID layer = INVALID_ID;
    return {InUndoStep(Tr("Add Layer"), [&] { Require(Gryph::APICreateLayer(history, data, layer)); }), data.name};
}

void DeleteLayers(const std::vector<LayerID>& layers) {
    const Gryph::JournalCall journal(Gryph::JournalType::VelmoLayers, "Velmo.Layers.DeleteLayers", layers);
    // Lowered when the function is left, also by an exception, and so after the undo step has
    // ended.
    const QScopedValueRollback guard(deleting, true);
    InUndoStep(Tr("Delete Layer"), [&] {
        // Checked right before each deletion, as an id given twice is no longer a layer the second
        // time.
        for (const LayerID layer : layers)
            if (IsValid(layer))
                Require(Gryph::APIDeleteObject(kRoot, layer));
    });
}

// A layer may keep its own name, since it is then the owner. Blanks are trimmed only for the
// emptiness test, so "a" and "a " are two different names. The message is left alone when the name
// is accepted.
bool IsValidLayerName(LayerID layer, const std::string& name, std::string& message) {
    const LayerID owner = GetLayerID(name);
    if (QString::fromStdString(name).trimmed().isEmpty())
        message = Tr("A layer name cannot be empty.");
    else if (owner != INVALID_ID && owner != layer)
        message = Tr("Another layer already has that name.");
    else
        return true;
    return false;
}

bool SetLayerName(LayerID layer, const std::string& name) {
    const Gryph::JournalCall journal(Gryph::JournalType::VelmoLayers, "Velmo.Layers.SetLayerName", layer, name);
    std::string refusal;
    // A refused name stops here, before an undo step is opened.
    return IsValidLayerName(layer, name, refusal) &&
           InUndoStep(Tr("Rename Layer"), [&] { SetField(layer, &Gryph::LayerData::name, name); });
}

bool ChangeLayerOrder(LayerID layer, std::uint64_t index) {
    const Gryph::JournalCall journal(Gryph::JournalType::VelmoLayers, "Velmo.Layers.ChangeLayerOrder", layer, index);
    std::vector<LayerID> layers = GetAllLayers();
    // The index is unsigned, so a negative number from a caller arrives as a huge one and is
    // refused here.
    if (!IsValid(layer) || index >= layers.size())
        return false;
    if (layers[index] == layer)
        return true;
    // Taking the layer out first makes the index its final place: moving a in a, b, c to 2 leaves
    // b, c and inserts at the end, giving b, c, a.
    std::erase(layers, layer);
    layers.insert(layers.begin() + static_cast<std::ptrdiff_t>(index), layer);

    // Set just while the step runs, for AnnounceChanges to pass on; the rollback empties it again,
    // so later changes are not taken for moves.
    const QScopedValueRollback guard(pendingDetails, {{kChangeLayerOrderKey, LayerMove(layer, index)}});
    return InUndoStep(Tr("Reorder Layers"), [&] {
        // Renumbers the whole list from 0, which also closes gaps left by deletions.
        double order = 0;
        for (const LayerID each : layers)
            SetField(each, &Gryph::LayerData::order, order++);
    });
}

void SetLayersVisibility(const std::vector<LayerData>& layers) {
    InUndoStep(Tr("Change Layer Visibility"), [&] {
        for (const LayerData& layer : layers)
            if (IsValid(layer.id))
                SetField(layer.id, &Gryph::LayerData::displayed, layer.visible);
    });
}

bool SetLayerVisibility(const std::string& name, bool visible) {
    const Gryph::JournalCall journal(Gryph::JournalType::VelmoLayers, "Velmo.Layers.SetLayerVisibility", name, visible);
    const LayerID layer = GetLayerID(name);
    // For an unknown name the record carries INVALID_ID, which SetLayersVisibility skips. The
    // answer therefore tells whether the name was found.
    SetLayersVisibility({{layer, name, visible}});
    return layer != INVALID_ID;
}

bool SetLayerPickable(LayerID layer, bool pickable) {
    const Gryph::JournalCall journal(Gryph::JournalType::VelmoLayers, "Velmo.Layers.SetLayerPickable", layer, pickable);
    return InUndoStep(pickable ? Tr("Unlock Layer") : Tr("Lock Layer"),
                      [&] { SetField(layer, &Gryph::LayerData::pickable, pickable); });
}

bool SetLoadInArdel(LayerID layer, bool include) {
    const Gryph::JournalCall journal(Gryph::JournalType::VelmoLayers, "Velmo.Layers.SetLoadInArdel", layer, include);
    return IsValid(layer) && InUndoStep(include ? Tr("Include Layer") : Tr("Exclude Layer"), [&] {
               Require(include ? Gryph::Utils::DeleteStringAttributeForObject(kRoot, layer, kExcludedKey)
                               : Gryph::Utils::SetOrCreateStringAttributeForObject(kRoot, layer, kExcludedKey, "1"));
           });
}

bool AssignLayerToObjects(LayerID layer, const GroupInstancePaths& objects) {
    const Gryph::JournalCall journal(Gryph::JournalType::VelmoLayers, "Velmo.Layers.AssignLayerToObjects", layer,
                                     objects);
    const bool assigned = IsValid(layer) && InUndoStep(Tr("Assign Layer"), [&] {
                              for (const GroupInstancePath& object : objects)
                                  PutOnLayer(object, layer);
                          });
    // Needed here because AnnounceChanges will not do it: the layer list stays the same when
    // objects move onto a hidden or locked layer.
    if (assigned)
        DeselectHiddenAndLocked();
    return assigned;
}

bool AssignLayerToObjects(const std::string& name, const GroupInstancePaths& objects) {
    // An unknown name becomes INVALID_ID, which the other overload refuses without changing a
    // thing.
    return AssignLayerToObjects(GetLayerID(name), objects);
}

void RemoveLayersFromObjects(const std::vector<LayerID>& layers, const GroupInstancePaths& objects) {
    const Gryph::JournalCall journal(Gryph::JournalType::VelmoLayers, "Velmo.Layers.RemoveLayersFromObjects", layers,
                                     objects);
    InUndoStep(Tr("Remove From Layer"), [&] {
        // Objects on a layer that is not listed keep it.
        for (const GroupInstancePath& object : objects)
            if (std::ranges::count(layers, LayerOf(object.GetFinalObjectHistoryID())) > 0)
                PutOnLayer(object, INVALID_ID);
    });
}

namespace {

// Holds INVALID_ID if any object lies on no layer; DescribeLayers decides what becomes of it.
std::set<LayerID> LayersOf(const GroupInstancePaths& objects) {
    std::set<LayerID> ids;
    for (const GroupInstancePath& object : objects)
        ids.insert(LayerOf(object.GetFinalObjectHistoryID()));
    return ids;
}

// For an id without a layer the record keeps its default values and is added only on request. Such
// records are equal, so the set holds at most one.
std::set<LayerData> DescribeLayers(const std::set<LayerID>& ids, bool includeNoLayer) {
    std::set<LayerData> layers;
    for (const LayerID id : ids)
        if (LayerData layer; GetLayerData(id, layer) || includeNoLayer)
            layers.insert(layer);
    return layers;
}

} // namespace

std::set<LayerData> GetObjectsLayerList(const GroupInstancePaths& objects, bool includeNoLayer) {
    return DescribeLayers(LayersOf(objects), includeNoLayer);
}

std::set<LayerData> GetSelectionLayerList(bool includeNoLayer) {
    // Two menus show the layers of a large selection, and a move changes none of them.
    static std::optional<std::pair<std::uint64_t, std::set<LayerID>>> known;
    // In this case the kept ids are neither used nor replaced, and the objects are read directly.
    if (!Selection::IsKnownAlive())
        return GetObjectsLayerList(Selection::Selected(), includeNoLayer);
    // Only ids are kept, not records: a rename or a changed flag shows at once, because
    // DescribeLayers reads those anew each time.
    if (!known || known->first != Selection::Revision())
        known.emplace(Selection::Revision(), LayersOf(Selection::Selected()));
    return DescribeLayers(known->second, includeNoLayer);
}

GroupInstancePaths GetAllObjectsOnLayers(const std::vector<LayerID>& layers, bool inEditingContext) {
    GroupInstancePaths found;
    // In the editing context only objects directly in the edited group are searched, with paths
    // that start from that context. Otherwise the walk starts at the root and goes into each
    // group.
    if (inEditingContext)
        CollectObjects(GroupEdit::GetInContextEditingPath(), GroupEdit::GetEditingHistoryID(), layers, false, found);
    else
        CollectObjects({}, kRoot, layers, true, found);
    return found;
}

// The reset takes the current list as already announced, so the first edit afterwards is not
// compared with layers from before it.
Area GetArea() {
    return {.name = "layers",
            .reset = [] { announced = GetLayerList(); },
            .loaded = [] { kLayerManagerChanged.Broadcast({}); },
            .modelChanged = AnnounceChanges};
}

} // namespace Layers
} // namespace Velmo
