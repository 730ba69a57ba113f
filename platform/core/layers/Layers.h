#pragma once

#include "core/messages/Message.h"
#include "gryph/GroupInstancePath.h"

#include <any>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace Velmo {

struct Area;

/// What kLayerManagerChanged says about its cause; usually nothing.
using LayerChangeDetails = std::map<std::string, std::any>;

/// The entry of a move: a LayerMove.
inline constexpr char kChangeLayerOrderKey[] = "ChangeLayerOrder";
/// A layer and its new index.
using LayerMove = std::pair<std::uint64_t, std::uint64_t>;
/// Null unless the change was a move.
const LayerMove* FindLayerMove(const LayerChangeDetails& details);

/// Layers were added, deleted, renamed or reordered, by whatever cause, undo included.
extern const Message<LayerChangeDetails> kLayerManagerChanged;
/// Only the visibility, lock or include flag of layers changed.
extern const Message<> kLayerVisibilityChanged;

namespace Tools {
/// True while DeleteLayers() runs; panels wait for its end.
bool IsInLayerDelete();
} // namespace Tools

/// The model's layers: one ordered list that serves all groups. An object lies on at most one layer. Every change is
/// one undo step. Whether a placed object is hidden or locked is answered by Gryph::Utils.
namespace Layers {

using LayerID = Gryph::ObjectID;

struct LayerData {
    LayerID id = Gryph::INVALID_ID;
    std::string name;
    bool visible = false;
    /// False for a locked layer.
    bool pickable = false;
    bool includeInArdel = true;

    LayerData() = default;
    LayerData(LayerID id, std::string name, bool visible)
        : id(id), name(std::move(name)), visible(visible), pickable(true) {}
    auto operator<=>(const LayerData&) const = default;
};

// {"id", "name", "visible", "pickable", "includeInArdel"}
void to_json(json& j, const LayerData& layer);

/// In the order of the list.
std::vector<LayerID> GetAllLayers();
std::vector<LayerData> GetLayerList();
bool IsValid(LayerID layer);
/// False, leaving `data` alone, when there is no such layer.
bool GetLayerData(LayerID layer, LayerData& data);
/// INVALID_ID when no layer has that name.
LayerID GetLayerID(const std::string& name);

/// Appends a layer; an empty name becomes "Layer N". Layers serve the whole model, so `history` may be any of its
/// histories. Answers whether it was added, which it is not when the name is taken, and its name.
std::pair<bool, std::string> AddLayer(Gryph::HistoryID history, const std::string& name, bool visible);
/// Their objects stay, on no layer.
void DeleteLayers(const std::vector<LayerID>& layers);

/// False, with a message for the user, for a name that is blank or belongs to another layer.
bool IsValidLayerName(LayerID layer, const std::string& name, std::string& message);
bool SetLayerName(LayerID layer, const std::string& name);
/// Moves a layer so that it ends up at `index`. One out of range changes nothing.
bool ChangeLayerOrder(LayerID layer, std::uint64_t index);

/// Applies the `visible` of each record to the layer with its id. Unknown layers are skipped.
void SetLayersVisibility(const std::vector<LayerData>& layers);
bool SetLayerVisibility(const std::string& name, bool visible);
bool SetLayerPickable(LayerID layer, bool pickable);
bool SetLoadInArdel(LayerID layer, bool include);

// In the functions below a face, edge or vertex stands for its body.

/// Moves the objects to the layer.
bool AssignLayerToObjects(LayerID layer, const Gryph::GroupInstancePaths& objects);
bool AssignLayerToObjects(const std::string& name, const Gryph::GroupInstancePaths& objects);
/// Takes the objects off any of these layers.
void RemoveLayersFromObjects(const std::vector<LayerID>& layers, const Gryph::GroupInstancePaths& objects);
/// The layers that the objects lie on. `includeNoLayer` adds a default record if any object lies on none.
std::set<LayerData> GetObjectsLayerList(const Gryph::GroupInstancePaths& objects, bool includeNoLayer);
/// The same for the selection. The objects are read once for each of the selection's revisions.
std::set<LayerData> GetSelectionLayerList(bool includeNoLayer);
/// The objects on these layers: those of the group being edited if `inEditingContext`, else every placement.
Gryph::GroupInstancePaths GetAllObjectsOnLayers(const std::vector<LayerID>& layers, bool inEditingContext);

Area GetArea();

} // namespace Layers
} // namespace Velmo
