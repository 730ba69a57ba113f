/*
 * Makes, places, copies and dissolves groups. A group record names the history that holds its
 * content, its definition, and its children are instances that place that content by a transform,
 * so an edit to the definition shows in every placement. Several groups can name one definition,
 * because a group can be full, so counting its instances means looking at all of them. Content
 * moves between histories through a Copier, and definitions made here are announced through one
 * shared handler.
 */
#include "gryph/Groups.h"

#include "gryph/Materials.h"
#include "gryph/journal/JournalCall.h"
#include "gryph/model/Copier.h"
#include "gryph/model/Elements.h"
#include "gryph/model/Placements.h"
#include "gryph/model/Transaction.h"
#include "gryph/topology/Topology.h"

#include <algorithm>

namespace Gryph {
namespace {

const History& RequireDefinition(const History& history, ObjectID object) {
    history.Get(object);
    const History* definition = DefinitionOf(history, object);
    Require(definition, "The object is not a group or instance.");
    return *definition;
}

ObjectIDs InstancesOf(const History& history, const ObjectIDs& objects) {
    // All objects are checked before the caller changes anything; the callers go on to read the
    // result as instances.
    for (ObjectID object : objects)
        RequireDefinition(history, object);
    return ElementsOf(history, objects);
}

ObjectID GroupWithRoom(History& history, HistoryID definition) {
    // Fills up the groups of this definition before adding one, so a new group appears just when
    // none has room.
    for (ObjectID id : history.AllOfType(nObjectType::Group))
        if (const Record& group = history.Get(id); group.As<GroupData>().history == definition && !IsGroupFull(group))
            return id;
    return AddGroup(history, definition);
}

// Rewires the links on both sides: the instance's owner, the new group's children, the old group's
// children. The old group goes last, and only when this was its final child. The target must be a
// different group; the caller ensures this by passing one of a freshly copied definition.
void MoveToGroup(History& history, ObjectID instance, ObjectID group) {
    const ObjectID old = history.Get(instance).Owners().front();
    history.Modify(instance).Owners().Replace(old, group);
    history.Modify(group).Children().push_back(instance);
    history.Modify(old).Children().remove(instance);
    if (history.Get(old).Children().empty())
        history.Remove(old);
}

/// How many instances in the whole model place the definition.
std::size_t CountInstances(const Model& model, HistoryID definition) {
    std::size_t count = 0;
    // Adds up the children across histories and groups: a group with 3 instances here and one with
    // 2 elsewhere give 5.
    for (const HistoryID id : model.HistoryIds()) {
        const History& history = model.Get(id);
        for (const ObjectID group : history.AllOfType(nObjectType::Group))
            if (const Record& record = history.Get(group); record.As<GroupData>().history == definition)
                count += record.Children().size();
    }
    return count;
}

/// Hands an instance's material, layer and levels down to an element that came out of it and has none.
void Inherit(History& history, const Record& instance, ObjectID element) {
    const ObjectID layer = LayerOf(history, instance);
    if (layer != INVALID_ID && LayerOf(history, history.Get(element)) == INVALID_ID)
        SetAttribute(history, element, LayerAttributeData{layer});
    const auto* levels = FindAttribute<LevelAttributeData>(history, instance.id);
    if (levels && !FindAttribute<LevelAttributeData>(history, element))
        SetAttribute(history, element, *levels);

    const ObjectID material = MaterialOf(history, instance);
    if (material == INVALID_ID)
        return;
    // For a body the material goes on the faces, and those with a material of their own keep it:
    // of 6 faces with 2 painted, 4 get the instance's. Other elements, nested instances among
    // them, take it themselves.
    const bool isBody = history.TypeOf(element) == nObjectType::Body;
    ObjectIDs bare = isBody ? Below(history, element, nObjectType::Face) : ObjectIDs{element};
    std::erase_if(bare, [&](ObjectID id) { return MaterialOf(history, history.Get(id)) != INVALID_ID; });
    Require(APISetObjectsMaterial(history.Id(), bare, material));
}

void Flatten(History& history, ObjectID id, bool recursive, bool keepOriginal, Copier& copier, ObjectIDs& created) {
    // A copy, not a reference, because the loop adds records to this same history and still reads
    // the instance afterwards.
    const Record instance = history.Get(id);
    const History& definition = RequireDefinition(history, id);
    for (ObjectID element : definition.Elements()) {
        const ObjectID copy = copier.CopyElement(definition, element, history, instance.As<InstanceData>().transform);
        Inherit(history, instance, copy);
        // The copy of a nested instance is only a step on the way, so it is flattened without
        // being kept and does not reach created. With an instance at x = 10 that holds one at 2,
        // the copy sits at 12, and an element at 1 ends at 13.
        if (recursive && history.TypeOf(copy) == nObjectType::Instance)
            Flatten(history, copy, true, false, copier, created);
        else
            created.push_back(copy);
    }
    if (!keepOriginal)
        RemoveObject(history, id);
}

/// Finds the paths to one history, going only into groups that lead there.
class PathFinder {
public:
    explicit PathFinder(const History& wanted) : wanted(wanted) {}

    // Goes depth first from the outer history. The path and the transform grow by the same step,
    // so transforms[i] belongs to paths[i]. If the starting history is the wanted one, the result
    // is one empty path and the transform passed in.
    void Walk(const History& history, const GroupInstancePath& path, const Transf3d& transform) {
        if (&history == &wanted) {
            paths.push_back(path);
            transforms.push_back(transform);
            return;
        }
        // Stops where definitions contain each other in a circle, which would otherwise recurse
        // without end.
        if (PassesThrough(path, history))
            return;
        // The inner transform stands on the right and so applies first: an inner scale by 2 and an
        // outer shift by 10 take x = 1 to 2 and then to 12.
        for (ObjectID instance : history.AllOfType(nObjectType::Instance))
            if (const History* definition = DefinitionOf(history, instance); definition && LeadsThere(*definition))
                Walk(*definition, path.Child({history.Id(), instance}),
                     transform * history.DataOf<InstanceData>(instance).transform);
    }

    GroupInstancePaths paths;
    std::vector<Transf3d> transforms;

private:
    bool LeadsThere(const History& history) {
        // Remembers the answer for each history, since a definition placed many times would
        // otherwise be searched again for each instance. The answers hold only while the model
        // does not change, so a finder should not outlive one query.
        const auto [entry, isNew] = leads.try_emplace(&history);
        if (isNew)
            entry->second = std::ranges::count(ReachableHistories(history), &wanted) > 0;
        return entry->second;
    }

    const History& wanted;
    std::map<const History*, bool> leads;
};

} // namespace

namespace {
// Shared by all histories and empty until it is set. Calling an empty std::function throws, so it
// is tested before each call.
std::function<void(HistoryID)> newGroupHandler;
}

void SetNewGroupHandler(std::function<void(HistoryID definition)> handler) {
    newGroupHandler = std::move(handler);
}

Result APICreateGroup(HistoryID history, const ObjectIDs& objects, ObjectID& group,
                      const std::vector<Transf3d>& transforms, HistoryID definition, ObjectIDs* instances) {
    const JournalCall journal(JournalType::Gryph, "Gryph.APICreateGroup", history, objects, transforms, definition);
    return Edit(history, [&](History& h) {
        Model& model = h.GetModel();
        const ObjectIDs elements = ElementsOf(h, objects);
        // Without a definition the elements go into a new history; with one, they join content
        // that other instances may already show.
        History& content = definition == INVALID_ID ? model.CreateHistory() : model.Get(definition);
        const ObjectID made = AddGroup(h, content.Id());
        // No transforms means one instance at the identity.
        for (const Transf3d& transform : transforms.empty() ? std::vector<Transf3d>(1) : transforms)
            h.Add(MakeRecord(InstanceData{transform}), made);

        Copier copier(model, model, Copier::Purpose::Move);
        // The elements must look unmoved through the first instance, so they are stored with its
        // inverse applied. With instances at x = 10 and x = 30, an element at 12 is stored at 2
        // and appears at 12 and 32.
        const Transf3d inwards = transforms.empty() ? Transf3d{} : transforms.front().invert();
        copier.MoveElements(h, elements, content, inwards);
        if (definition == INVALID_ID && newGroupHandler)
            newGroupHandler(content.Id());
        group = made;
        if (instances)
            *instances = h.Get(made).Children().toVector();
    });
}

Result APIAddInstance(HistoryID history, HistoryID definition, const Transf3d& transform, ObjectID& instance) {
    const JournalCall journal(JournalType::Gryph, "Gryph.APIAddInstance", history, definition, transform);
    return Edit(history, [&](History& h) {
        instance = h.Add(MakeRecord(InstanceData{transform}), GroupWithRoom(h, definition));
    });
}

Result APIMakeInstancesUnique(HistoryID history, const ObjectIDs& instances) {
    const JournalCall journal(JournalType::Gryph, "Gryph.APIMakeInstancesUnique", history, instances);
    return Edit(history, [&](History& h) {
        // Maps a definition to its one copy, so selected instances that shared a definition go on
        // sharing: 2 of 5 get one copy between them, and the other 3 stay.
        std::map<HistoryID, HistoryID> copies;
        for (ObjectID instance : InstancesOf(h, instances)) {
            // Moving instances lowers the count as the loop runs. With both of 2 instances
            // selected, the first moves to a copy and the second is then alone; the contains test
            // still sends it after the first instead of skipping it.
            const History& definition = RequireDefinition(h, instance);
            // An instance that is the only one of its group is unique already.
            if (!copies.contains(definition.Id()) && CountInstances(h.GetModel(), definition.Id()) == 1)
                continue;
            const auto [entry, isNew] = copies.try_emplace(definition.Id());
            if (isNew) {
                entry->second = Copier(h.GetModel(), h.GetModel()).CopyDefinition(definition).Id();
                // The copy is a group of its own, so it takes a new name rather than its original's.
                if (newGroupHandler)
                    newGroupHandler(entry->second);
            }
            MoveToGroup(h, instance, GroupWithRoom(h, entry->second));
        }
    });
}

Result APIFlattenGroupsOrInstances(HistoryID history, const ObjectIDs& objects, bool recursive, bool keepOriginals,
                                   ObjectIDs* created) {
    const JournalCall journal(JournalType::Gryph, "Gryph.APIFlattenGroupsOrInstances", history, objects, recursive,
                              keepOriginals);
    return Edit(history, [&](History& h) {
        // Flatten relies on this check: definitions that contain each other would make it recurse
        // without end.
        if (recursive)
            CheckNesting(h);
        Copier copier(h.GetModel(), h.GetModel(), Copier::Purpose::Move);
        ObjectIDs made;
        for (ObjectID instance : InstancesOf(h, objects))
            Flatten(h, instance, recursive, keepOriginals, copier, made);
        if (created)
            *created = std::move(made);
    });
}

Result APIGetGroupReferencedHistoryReadOnly(HistoryID history, ObjectID object, HistoryID& referenced) {
    const JournalCall journal(JournalType::GryphReadOnly, "Gryph.APIGetGroupReferencedHistoryReadOnly", history,
                              object);
    return Query(history, [&](const History& h) { referenced = RequireDefinition(h, object).Id(); });
}

Result APIGetInstanceTransf3dReadOnly(HistoryID history, ObjectID instance, Transf3d& transform) {
    const JournalCall journal(JournalType::GryphReadOnly, "Gryph.APIGetInstanceTransf3dReadOnly", history, instance);
    return Query(history, [&](const History& h) { transform = h.DataOf<InstanceData>(instance).transform; });
}

Result APIGetAllAggregateTransf3dsReadOnly(HistoryID history, HistoryID top, std::vector<Transf3d>& transforms,
                                           GroupInstancePaths& paths) {
    const JournalCall journal(JournalType::GryphReadOnly, "Gryph.APIGetAllAggregateTransf3dsReadOnly", history, top);
    return Query(history, [&](const History& h) {
        // The transforms lead from this history's coordinates to those of top.
        PathFinder finder(h);
        finder.Walk(h.GetModel().Get(top), {}, {});
        transforms = std::move(finder.transforms);
        paths = std::move(finder.paths);
    });
}

Result APIGetArdelFamilyInformationReadOnly(HistoryID history, FamilyInformationData& information) {
    const JournalCall journal(JournalType::GryphReadOnly, "Gryph.APIGetArdelFamilyInformationReadOnly", history);
    return Query(history, [&](const History& h) {
        // INVALID_ID as the object stands for the history itself. Missing family information is a
        // failure, whereas missing axes are read as the identity.
        const auto* found = FindAttribute<FamilyInformationData>(h, INVALID_ID);
        Require(found, "The history has no family information.");
        information = *found;
    });
}

Result APISetArdelFamilyInformation(HistoryID history, const FamilyInformationData& information) {
    const JournalCall journal(JournalType::Gryph, "Gryph.APISetArdelFamilyInformation", history, information);
    return Edit(history, [&](History& h) { SetAttribute(h, INVALID_ID, information); });
}

Result APIGetLocalCoordinateSystemReadOnly(HistoryID history, Transf3d& axes) {
    const JournalCall journal(JournalType::GryphReadOnly, "Gryph.APIGetLocalCoordinateSystemReadOnly", history);
    return Query(history, [&](const History& h) {
        const auto* found = FindAttribute<AxesData>(h, INVALID_ID);
        axes = found ? found->transform : Transf3d{};
    });
}

Result APISetLocalCoordinateSystem(HistoryID history, const Transf3d& axes) {
    const JournalCall journal(JournalType::Gryph, "Gryph.APISetLocalCoordinateSystem", history, axes);
    return Edit(history, [&](History& h) {
        // The identity is kept as no record, which the getter reads back as the identity.
        if (axes == Transf3d::kIdentity)
            RemoveAttributes(h, INVALID_ID, nObjectType::Axes);
        else
            SetAttribute(h, INVALID_ID, AxesData{axes});
    });
}

} // namespace Gryph
