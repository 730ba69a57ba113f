/*
 * Answers questions about objects and paths in the current model, edits string attributes, and
 * gathers a selection into the objects of one history. Lookups treat a missing history or object
 * as an ordinary negative answer, while changes run inside `Edit` with a `JournalCall` made first
 * from the same arguments. Visibility has two sources, which `IsObjectHiddenByPath` joins: a
 * display test on each step of a path, and the isolated path, shared state that stays in force
 * until `SetIsolatedPath` replaces it.
 */
#include "gryph/Utils.h"

#include "gryph/Groups.h"
#include "gryph/journal/JournalCall.h"
#include "gryph/model/Placements.h"
#include "gryph/model/Transaction.h"
#include "gryph/topology/Topology.h"

#include <algorithm>

namespace Gryph::Utils {
namespace {

// Held once for all callers, so isolating one group ends the isolation of the one before.
GroupInstancePath isolatedPath;

/// Whether the object exists and the element that it belongs to fails a test.
bool Fails(const ObjectHistoryID& id, bool (*test)(const History&, const Record&)) {
    // A history or object that is not found gives false, so an id that leads nowhere counts as
    // neither hidden nor locked. The test runs on the element, so a face answers as its body does.
    const History* history = CurrentModel().Find(id.history);
    return history && history->Find(id.object) && !test(*history, history->Get(ElementOf(*history, id.object)));
}

const Record* FindString(const History& history, ObjectID object, const std::string& key) {
    for (const Record* attribute : AttributesOf(history, object, nObjectType::StringAttribute))
        if (attribute->As<StringAttributeData>().key == key)
            return attribute;
    return nullptr;
}

GroupInstancePaths ParsePaths(const std::string& text) {
    GroupInstancePaths paths;
    // The assignment comes after both the parse and the conversion, so one bad path among good
    // ones leaves the whole list empty.
    ReadOrDefault(Attempt([&] { paths = json::parse(text).get<GroupInstancePaths>(); })); // bad text selects nothing
    return paths;
}

} // namespace

bool IsObjectType(HistoryID history, ObjectID object, nObjectType type) {
    const History* found = CurrentModel().Find(history);
    return found && found->Find(object) && found->TypeOf(object) == type;
}

bool IsObjectHidden(HistoryID history, ObjectID object) {
    return Fails({history, object}, IsDisplayed);
}

bool IsObjectHiddenByPath(const GroupInstancePath& path) {
    // One hidden step is enough: an object on a displayed layer is still hidden when a group
    // instance above it is not displayed.
    return IsOutsideIsolatedPath(path) ||
           std::ranges::any_of(path.ids, [](const auto& id) { return Fails(id, IsDisplayed); });
}

bool IsObjectLockedByPath(const GroupInstancePath& path) {
    return std::ranges::any_of(path.ids, [](const auto& id) { return Fails(id, IsPickable); });
}

void SetIsolatedPath(const GroupInstancePath& path) {
    isolatedPath = path;
}

bool IsOutsideIsolatedPath(const GroupInstancePath& path) {
    // With A/B isolated, A/B/C lies in it and A leads to it, so both stay visible. A/D is outside,
    // as neither path is a prefix of the other.
    return !path.StartsWith(isolatedPath) && !isolatedPath.StartsWith(path);
}

void SelectionFromGroupInstancePathArray(ObjectIDs& ids, const GroupInstancePaths& paths) {
    for (const GroupInstancePath& path : paths)
        if (path.IsValid())
            ids.push_back(path.GetFinalObjectID());
}

std::optional<std::string> GetStringAttributeForObject(HistoryID history, ObjectID object, const std::string& key) {
    std::optional<std::string> value;
    // A failed query and an absent key both leave the result unset, while a stored empty string
    // comes back as a value.
    ReadOrDefault(Query(history, [&](const History& h) {
        if (const Record* attribute = FindString(h, object, key))
            value = attribute->As<StringAttributeData>().value;
    }));
    return value;
}

Result SetOrCreateStringAttributeForObject(HistoryID history, ObjectID object, const std::string& key,
                                           const std::string& value, CopyBehavior copyBehavior, bool overwrite) {
    const JournalCall journal(JournalType::GryphUtils, "Gryph.Utils.SetOrCreateStringAttributeForObject", history,
                              object, key, value, copyBehavior, overwrite);
    return Edit(history, [&](History& h) {
        Require(!key.empty(), "An attribute needs a key.");
        // `INVALID_ID` means the history itself, which has no record to fetch or test.
        if (object != INVALID_ID)
            RequireAttributeHolder(h.Get(object));
        const StringAttributeData data{key, value, copyBehavior};
        // An attribute that exists is replaced whole, its copy behaviour as well as its value.
        // Without `overwrite` it is left alone, and that is no error.
        if (const Record* old = FindString(h, object, key); !old)
            h.Add(MakeRecord(data), object);
        else if (overwrite)
            h.SetData(old->id, data);
    });
}

Result DeleteStringAttributeForObject(HistoryID history, ObjectID object, const std::string& key) {
    const JournalCall journal(JournalType::GryphUtils, "Gryph.Utils.DeleteStringAttributeForObject", history, object,
                              key);
    return Edit(history, [&](History& h) {
        // A key that is not there makes the edit do nothing rather than fail.
        if (const Record* old = FindString(h, object, key))
            h.Remove(old->id);
    });
}

bool UnnestOrExplodeNestedGroups(HistoryID history) {
    const JournalCall journal(JournalType::GryphUtils, "Gryph.Utils.UnnestOrExplodeNestedGroups", history);
    const Result result = Edit(history, [](History& h) {
        for (ObjectID group : h.AllOfType(nObjectType::Group))
            if (const History* definition = DefinitionOf(h, group))
                Require(
                    APIFlattenGroupsOrInstances(definition->Id(), definition->AllOfType(nObjectType::Instance), true));
    });
    return result.IsGood();
}

HistoryID GetReferenceHistoryID(const std::map<std::string, HistoryID>& histories, const std::string& key) {
    const auto entry = histories.find(key);
    // An unknown key and an id that the model no longer has both become null, so the return needs
    // one test for either.
    const History* history = entry == histories.end() ? nullptr : CurrentModel().Find(entry->second);
    // An import that was undone leaves its history behind, empty.
    return history && history->IsGroupDefinition() && !history->Elements().empty() ? history->Id() : INVALID_ID;
}

HistoryObjects::HistoryObjects(const GroupInstancePaths& candidates) {
    // The first valid path fixes the parent: with parents P, Q, P the first and third are kept and
    // the second is dropped. `objects` and `paths` get one entry each per kept path, so they run
    // in parallel.
    for (const GroupInstancePath& path : candidates)
        if (path.IsValid() && (paths.empty() || path.Parent() == paths.front().Parent())) {
            history = path.GetFinalHistoryID();
            objects.push_back(path.GetFinalObjectID());
            paths.push_back(path);
        }
}

HistoryObjects::HistoryObjects(const std::string& selection) : HistoryObjects(ParsePaths(selection)) {}

HistoryObjects::HistoryObjects(HistoryID history, const ObjectIDs& objects) : history(history), objects(objects) {
    std::vector<Transf3d> transforms;
    GroupInstancePaths placements;
    ReadOrDefault(APIGetAllAggregateTransf3dsReadOnly(history, Model::kRootHistory, transforms, placements));
    // Here the two lists do not run in parallel: three objects at two placements give six paths,
    // placement by placement. A history that is placed nowhere keeps its objects but gets no
    // paths.
    for (const GroupInstancePath& placement : placements)
        for (ObjectID object : objects)
            paths.push_back(placement.Child({history, object}));
}

bool HistoryObjects::IsAlive() const {
    // `all_of` is true for an empty list, so emptiness needs its own test.
    return !paths.empty() && std::ranges::all_of(paths, &GroupInstancePath::IsAlive);
}

} // namespace Gryph::Utils
