/*
 * Offers the layer functions to scripts under the Velmo.Layers names. Most are bound directly, so
 * a script call runs the same checks and undo steps as a call from C++; small lambdas adapt the
 * two functions that cannot be handed over as they are.
 */
#include "core/layers/Layers.h"
#include "gryph/scripting/ScriptInstance.h"

#include <optional>

namespace Velmo::Scripting {

void RegisterVelmoCoreLayersMethods(Gryph::ScriptInstance& instance) {
    using namespace Layers;
    instance.Bind("Velmo.Layers.GetAllLayers", "", GetAllLayers);
    instance.Bind("Velmo.Layers.GetLayerList", "", GetLayerList);
    instance.Bind("Velmo.Layers.IsValid", "layer", IsValid);
    // The C++ function fills a reference and answers with a flag. Scripts get the record itself,
    // or an empty optional for an unknown layer.
    instance.Bind("Velmo.Layers.GetLayerData", "layer", [](LayerID layer) {
        LayerData data;
        return GetLayerData(layer, data) ? std::optional(data) : std::nullopt;
    });
    instance.Bind("Velmo.Layers.GetLayerID", "name", GetLayerID);
    // The text names the parameters in the order of the C++ function and gives defaults for the
    // trailing ones, so it must change along with the signature.
    instance.Bind("Velmo.Layers.AddLayer", "history, name = \"\", visible = true", AddLayer);
    instance.Bind("Velmo.Layers.DeleteLayers", "layers", DeleteLayers);
    instance.Bind("Velmo.Layers.IsValidLayerName", "layer, name", IsValidLayerName);
    instance.Bind("Velmo.Layers.SetLayerName", "layer, name", SetLayerName);
    instance.Bind("Velmo.Layers.ChangeLayerOrder", "layer, index", ChangeLayerOrder);
    instance.Bind("Velmo.Layers.SetLayerVisibility", "name, visible", SetLayerVisibility);
    instance.Bind("Velmo.Layers.SetLayerPickable", "layer, pickable", SetLayerPickable);
    instance.Bind("Velmo.Layers.SetLoadInArdel", "layer, include", SetLoadInArdel);
    // The function is overloaded for ids and names, so its bare name would be ambiguous; the
    // lambda picks the overload that takes an id.
    instance.Bind(
        "Velmo.Layers.AssignLayerToObjects", "layer, objects",
        [](LayerID layer, const Gryph::GroupInstancePaths& objects) { return AssignLayerToObjects(layer, objects); });
    instance.Bind("Velmo.Layers.RemoveLayersFromObjects", "layers, objects", RemoveLayersFromObjects);
    instance.Bind("Velmo.Layers.GetObjectsLayerList", "objects, includeNoLayer = false", GetObjectsLayerList);
    instance.Bind("Velmo.Layers.GetAllObjectsOnLayers", "layers, inEditingContext = true", GetAllObjectsOnLayers);
}

} // namespace Velmo::Scripting
