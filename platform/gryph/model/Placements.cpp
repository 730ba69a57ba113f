/*
 * Walks histories that place one another: an instance leads to its group, and the group to another
 * history. Visit is the recursion under VisitPlacements, and VisitGeometry filters what it
 * reports; on the way down Visit multiplies transforms, hands on materials and keeps the path that
 * stops it at a cycle. CheckNesting measures each history once instead of walking every
 * appearance. Materials and layers are looked up in the model's root.
 */
#include "gryph/model/Placements.h"

#include <algorithm>

namespace Gryph {
namespace {

// Two groups that name one history list it twice, and a group without instances still counts.
std::vector<const History*> DefinitionsIn(const History& history) {
    std::vector<const History*> definitions;
    for (ObjectID group : history.AllOfType(nObjectType::Group))
        if (const History* definition = DefinitionOf(history, group))
            definitions.push_back(definition);
    return definitions;
}

/// Counts what a history shows, through all its instances.
class NestingCheck {
public:
    struct Size {
        double elements = 0;
        int depth = 0;
    };

    Size Measure(const History& history, int level) {
        // The entry stays empty until the history is measured, so meeting an empty one again means
        // a cycle. Map iterators survive the insertions made meanwhile.
        const auto [entry, isNew] = sizes.try_emplace(&history);
        if (!isNew) {
            Require(entry->second.has_value(), "A group cannot contain itself.");
            return *entry->second;
        }
        // Bounds the recursion. `size.depth` needs its own test, since a known size returns
        // without descending: a depth of 150 measured at level 1 and met again at level 100 shows
        // only as the depths add up on the way back.
        Require(level <= kMaxDepth, kTooDeep);
        Size size{double(history.Elements().size())};
        for (ObjectID group : history.AllOfType(nObjectType::Group))
            if (const History* definition = DefinitionOf(history, group)) {
                const Size inner = Measure(*definition, level + 1);
                // A definition of 1000 elements whose group has 50 instances adds 50000.
                size.elements += inner.elements * history.Get(group).Children().size();
                size.depth = std::max(size.depth, inner.depth + 1);
            }
        Require(size.depth <= kMaxDepth, kTooDeep);
        Require(size.elements <= kMaxElements, "The groups place too many objects.");
        return *(entry->second = size);
    }

private:
    static constexpr int kMaxDepth = 200;
    static constexpr double kMaxElements = 2e7;
    static constexpr const char* kTooDeep = "The groups are nested too deeply.";

    /// Without a size while it is being measured.
    std::map<const History*, std::optional<Size>> sizes;
};

void Visit(const History& history, ObjectID id, const PlacementVisitor& visit, const Transf3d& transform,
           ObjectID material, GroupInstancePath& path) {
    const Record& element = history.Get(id);
    // The visitor gets this path by reference, so one that keeps it must copy it. The step goes in
    // before the PassesThrough test, so an instance that places its own history is visited but not
    // entered.
    path.ids.push_back({history.Id(), id});
    if (visit({history, element, path, transform, material}) && element.type == nObjectType::Instance) {
        const History* definition = DefinitionOf(history, id);
        if (definition && !PassesThrough(path, *definition)) {
            // The right factor acts first: from the definition's coordinates to this history's,
            // then outwards.
            const Transf3d inner = transform * element.As<InstanceData>().transform;
            const ObjectID own = MaterialOf(history, element);
            for (ObjectID child : definition->Elements())
                Visit(*definition, child, visit, inner, own == INVALID_ID ? material : own, path);
        }
    }
    path.ids.pop_back();
}

const LayerData* LayerDataOf(const History& history, const Record& element) {
    return element.Attributes().empty() ? nullptr
                                        : history.GetModel().Root().FindData<LayerData>(LayerOf(history, element));
}

} // namespace

History* DefinitionOf(const History& history, ObjectID object) {
    const Record* record = history.Find(object);
    // An instance is expected to have its group as its first owner.
    if (record && record->type == nObjectType::Instance)
        record = history.Find(record->Owners().front());
    const auto* group = record ? record->TryAs<GroupData>() : nullptr;
    return group ? history.GetModel().Find(group->history) : nullptr;
}

std::vector<const History*> ReachableHistories(const History& history) {
    std::vector<const History*> reached{&history};
    std::set<const History*> seen{&history};
    // The vector is both result and queue; it grows in the loop, so it is read by index.
    for (std::size_t i = 0; i < reached.size(); ++i)
        for (const History* definition : DefinitionsIn(*reached[i]))
            if (seen.insert(definition).second)
                reached.push_back(definition);
    return reached;
}

bool PassesThrough(const GroupInstancePath& path, const History& history) {
    return std::ranges::count(path.ids, history.Id(), &ObjectHistoryID::history) > 0;
}

Transf3d PathTransform(const Model& model, const GroupInstancePath& path) {
    Transf3d transform;
    // Steps that are no instances add nothing. A last step that is an instance does count: for
    // instance A and then B inside it this gives A * B, where Visit reports B with A alone.
    for (const ObjectHistoryID& step : path.ids)
        if (const auto* instance = model.Get(step.history).Get(step.object).TryAs<InstanceData>())
            transform = transform * instance->transform;
    return transform;
}

void CheckNesting(const History& history) {
    NestingCheck().Measure(history, 0);
}

void VisitPlacements(const History& history, const PlacementVisitor& visit, const Transf3d& transform) {
    GroupInstancePath path;
    for (ObjectID element : history.Elements())
        Visit(history, element, visit, transform, INVALID_ID, path);
}

void VisitPlacements(const History& history, ObjectID element, const PlacementVisitor& visit,
                     const Transf3d& transform) {
    GroupInstancePath path;
    Visit(history, element, visit, transform, INVALID_ID, path);
}

void VisitGeometry(const History& history, ObjectID object, const Transf3d& transform,
                   const std::function<void(const History&, const Record&, const Transf3d&)>& visit) {
    const PlacementVisitor leaves = [&](const Placement& placement) {
        if (placement.element.type != nObjectType::Instance)
            visit(placement.history, placement.element, placement.transform);
        return true;
    };
    // A group is no element, so its instances stand for it: with three of them, a body inside is
    // reported three times.
    if (object == INVALID_ID)
        VisitPlacements(history, leaves, transform);
    else if (const Record& record = history.Get(object); record.type != nObjectType::Group)
        VisitPlacements(history, object, leaves, transform);
    else
        for (ObjectID instance : record.Children())
            VisitPlacements(history, instance, leaves, transform);
}

// The first attribute for the asked side wins, but one whose material is gone is passed over and
// the search goes on.
ObjectID MaterialOf(const History& history, const Record& object, bool back) {
    for (ObjectID id : object.Attributes())
        if (const auto* paint = history.FindData<MaterialAttributeData>(id);
            paint && paint->back == back && history.GetModel().Root().TypeOf(paint->material) == nObjectType::Material)
            return paint->material;
    return INVALID_ID;
}

ObjectID LayerOf(const History& history, const Record& element) {
    for (ObjectID id : element.Attributes())
        if (const auto* member = history.FindData<LayerAttributeData>(id);
            member && history.GetModel().Root().TypeOf(member->layer) == nObjectType::Layer)
            return member->layer;
    return INVALID_ID;
}

// Judges the element by its own layer alone. Visit tests no layers, so a walk that is to skip what
// lies in a hidden instance must answer false there.
bool IsDisplayed(const History& history, const Record& element) {
    const LayerData* layer = LayerDataOf(history, element);
    return !layer || layer->displayed;
}

bool IsPickable(const History& history, const Record& element) {
    const LayerData* layer = LayerDataOf(history, element);
    return !layer || layer->pickable;
}

} // namespace Gryph
