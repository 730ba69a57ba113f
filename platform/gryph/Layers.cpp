/*
 * Manages layers and the assignment of objects to them. Layer records are created, changed and
 * read in the root, whichever history the caller names. The assignment is an attribute in the
 * object's own history that holds the layer's id, so it refers across histories.
 */
#include "gryph/Layers.h"

#include "gryph/journal/JournalCall.h"
#include "gryph/model/Elements.h"
#include "gryph/model/Placements.h"
#include "gryph/model/RecordApi.h"
#include "gryph/topology/Topology.h"

namespace Gryph {

Result APICreateLayer(HistoryID history, const LayerData& data, ObjectID& layer) {
    const JournalCall journal(JournalType::Gryph, "Gryph.APICreateLayer", history, data);
    return CreateRecord(RootFor(history), data, layer);
}

Result APISetLayerData(HistoryID history, ObjectID layer, const LayerData& data) {
    const JournalCall journal(JournalType::Gryph, "Gryph.APISetLayerData", history, layer, data);
    return SetRecordData(RootFor(history), layer, data);
}

Result APIGetLayerDataReadOnly(HistoryID history, ObjectID layer, LayerData& data) {
    const JournalCall journal(JournalType::GryphReadOnly, "Gryph.APIGetLayerDataReadOnly", history, layer);
    return GetRecordData(RootFor(history), layer, data);
}

Result APISetObjectsLayer(HistoryID history, const ObjectIDs& objects, ObjectID layer) {
    const JournalCall journal(JournalType::Gryph, "Gryph.APISetObjectsLayer", history, objects, layer);
    return Edit(history, [&](History& h) {
        // Looks the layer up in the root before any element is touched, so that a wrong id is
        // caught ahead of the first change. INVALID_ID names no layer and skips the lookup.
        if (layer != INVALID_ID)
            h.GetModel().Root().Get(layer, nObjectType::Layer);
        for (ObjectID element : ElementsOf(h, objects))
            if (layer == INVALID_ID)
                RemoveAttributes(h, element, nObjectType::LayerAttribute);
            else
                SetAttribute(h, element, LayerAttributeData{layer});
    });
}

Result APIGetObjectLayerReadOnly(HistoryID history, ObjectID object, ObjectID& layer) {
    const JournalCall journal(JournalType::GryphReadOnly, "Gryph.APIGetObjectLayerReadOnly", history, object);
    // Asks the element that the object belongs to, the same one that APISetObjectsLayer gives the
    // attribute. A face therefore answers with the layer of its body.
    return Query(history, [&](const History& h) { layer = LayerOf(h, h.Get(ElementOf(h, object))); });
}

} // namespace Gryph
