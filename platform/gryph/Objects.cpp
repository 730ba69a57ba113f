/*
 * Answers queries about the objects of a history, and deletes, moves and copies them. Apart from
 * the liveness test and the single delete, a call opens its journal entry and then runs its work
 * as a lambda inside Query or Edit, where bad input is raised through Require. Deleting and moving
 * split the given list with SortObjects, because bodies and other elements are handled here while
 * faces, edges and vertices go on to the topology calls. Those nested calls take the history's id
 * and return a Result of their own, which Require turns back into a failure of the whole edit.
 */
#include "gryph/Objects.h"

#include "gryph/journal/JournalCall.h"
#include "gryph/model/Copier.h"
#include "gryph/model/Elements.h"
#include "gryph/model/Threads.h"
#include "gryph/model/Transaction.h"
#include "gryph/operations/TopologyEdits.h"
#include "gryph/topology/Topology.h"

#include <algorithm>

namespace Gryph {
namespace {

// Nothing leads from a material to its uses, so all material attributes of the history are read
// and those naming another material dropped. The cost grows with all of them, not with the number
// of uses.
ObjectIDs UsesOfMaterial(const History& history, ObjectID material) {
    ObjectIDs uses = history.AllOfType(nObjectType::MaterialAttribute);
    std::erase_if(uses, [&](ObjectID use) { return history.DataOf<MaterialAttributeData>(use).material != material; });
    return uses;
}

// Called before an edit changes anything.
void RequireUsable(const Transf3d& transform) {
    Require(transform.isInvertible(), "The transform flattens the objects or is not a number.");
}

/// Takes the faces and edges out of the objects, and returns their edges as a shape.
BodyShape TakeEdges(const History& history, ObjectIDs& objects) {
    ObjectIDs edges;
    const SortedObjects sorted = SortObjects(history, objects);
    // An edge between two selected faces is found from both of them, so the list can name it
    // twice.
    for (ObjectID part : sorted.parts)
        std::ranges::copy(Below(history, part, nObjectType::Edge), std::back_inserter(edges));
    // Has to follow the sorting, which reads the full list. What stays in the caller's list is
    // copied whole and no longer as part of the drawing.
    std::erase_if(objects, [&](ObjectID object) { return IsBodyPart(history.TypeOf(object)); });
    return ReadParts(history, {}, edges);
}

} // namespace

// Does not go through Query: a history that is not found gives false with a good result, just as
// an unknown object does.
Result APIIsObjectLiveReadOnly(HistoryID history, ObjectID object, bool& live) {
    const JournalCall journal(JournalType::GryphReadOnly, "Gryph.APIIsObjectLiveReadOnly", history, object);
    const History* found = CurrentModel().Find(history);
    live = found && found->Find(object);
    return {};
}

Result APIGetObjectTypeReadOnly(HistoryID history, ObjectID object, nObjectType& type) {
    const JournalCall journal(JournalType::GryphReadOnly, "Gryph.APIGetObjectTypeReadOnly", history, object);
    return Query(history, [&](const History& h) { type = h.Get(object).type; });
}

Result APIGetObjectNameReadOnly(HistoryID history, ObjectID object, const char*& name) {
    const JournalCall journal(JournalType::GryphReadOnly, "Gryph.APIGetObjectNameReadOnly", history, object);
    return Query(history, [&](const History& h) { name = TypeName(h.Get(object).type); });
}

Result APIGetAllObjectsByTypeReadOnly(HistoryID history, nObjectType type, ObjectIDs& objects) {
    const JournalCall journal(JournalType::GryphReadOnly, "Gryph.APIGetAllObjectsByTypeReadOnly", history, type);
    return Query(history, [&](const History& h) { objects = h.AllOfType(type); });
}

Result APIGetAllNonOwnedReadOnly(HistoryID history, ObjectIDs& objects) {
    const JournalCall journal(JournalType::GryphReadOnly, "Gryph.APIGetAllNonOwnedReadOnly", history);
    return Query(history, [&](const History& h) { objects = h.NonOwned(); });
}

Result APIGetAllElementsReadOnly(HistoryID history, ObjectIDs& elements) {
    const JournalCall journal(JournalType::GryphReadOnly, "Gryph.APIGetAllElementsReadOnly", history);
    return Query(history, [&](const History& h) { elements = h.Elements(); });
}

Result APIIsNonOwnedReadOnly(HistoryID history, ObjectID object, bool& nonOwned) {
    const JournalCall journal(JournalType::GryphReadOnly, "Gryph.APIIsNonOwnedReadOnly", history, object);
    return Query(history, [&](const History& h) { nonOwned = h.Get(object).Owners().empty(); });
}

Result APIGetObjectsByTypeReadOnly(HistoryID history, ObjectID object, nObjectType type, ObjectIDs& objects,
                                   bool upward) {
    const JournalCall journal(JournalType::GryphReadOnly, "Gryph.APIGetObjectsByTypeReadOnly", history, object, type,
                              upward);
    return Query(history, [&](const History& h) {
        // The object's type is asked of the root history, but its uses are then sought in the
        // history of the query. The root is asked only when material attributes are wanted.
        const bool wantsUses =
            type == nObjectType::MaterialAttribute && h.GetModel().Root().TypeOf(object) == nObjectType::Material;
        const ObjectIDs found = upward      ? Above(h, object, type)
                                : wantsUses ? UsesOfMaterial(h, object)
                                            : Below(h, object, type);
        // The search is complete before the caller's list is touched, so one that throws leaves it
        // as it was. What the list already holds stays, even if that repeats an id.
        objects.insert(objects.end(), found.begin(), found.end());
    });
}

Result APIGetTopLevelOwnersReadOnly(HistoryID history, ObjectID object, ObjectIDs& owners) {
    const JournalCall journal(JournalType::GryphReadOnly, "Gryph.APIGetTopLevelOwnersReadOnly", history, object);
    return Query(history, [&](const History& h) {
        // Whatever has several owners has them all in one body.
        const Record* top = &h.Get(object);
        while (!top->Owners().empty())
            top = &h.Get(top->Owners().front());
        // Replaces the caller's list, unlike the appending query above, and gives at most one id.
        // If the climb never left the object, it has no owner.
        owners = top->id == object ? ObjectIDs{} : ObjectIDs{top->id};
    });
}

Result APIGetObjectAttributesReadOnly(HistoryID history, ObjectID object, ObjectIDs& attributes) {
    const JournalCall journal(JournalType::GryphReadOnly, "Gryph.APIGetObjectAttributesReadOnly", history, object);
    return Query(history, [&](const History& h) {
        attributes = object == INVALID_ID ? h.NonOwned() : h.Get(object).Attributes().toVector();
        // Needed above all for INVALID_ID, where the list starts as everything without an owner,
        // bodies included.
        std::erase_if(attributes, [&](ObjectID id) { return !IsAttribute(h.TypeOf(id)); });
    });
}

Result APIDeleteObjects(HistoryID history, const ObjectIDs& objects) {
    const JournalCall journal(JournalType::Gryph, "Gryph.APIDeleteObjects", history, objects);
    return Edit(history, [&](History& h) {
        const SortedObjects sorted = SortObjects(h, objects);
        // Which records make up each body is read on several threads, a batch at a time, while nothing writes; the
        // records are then erased in order, with room in the log made once for the batch, those of bodies that follow
        // each other on several threads.
        constexpr std::size_t kBatch = 2048, kBlock = 64;
        // Holds for each element of the batch the records of its body, at the same index. An empty
        // list means that the element is not a body, which the erasing loop relies on.
        std::vector<ObjectIDs> parts;
        for (std::size_t first = 0; first < sorted.elements.size(); first += kBatch) {
            // The last batch may be shorter: 5000 elements make batches of 2048, 2048 and 904.
            const auto batch =
                std::span(sorted.elements).subspan(first, std::min(kBatch, sorted.elements.size() - first));
            parts.assign(batch.size(), {});
            // Rounds up, so that a remainder gets a block: 904 elements give 967 / 64 = 15 blocks,
            // the last with 8 elements.
            const std::size_t blocks = (batch.size() + kBlock - 1) / kBlock;
            // A block writes only the entries of its own elements, so the threads need no lock.
            // With 64 elements or fewer there is one block, and one thread does it.
            OnThreads(batch.size() > kBlock ? Cores() : 1, blocks, [&](std::size_t block) {
                for (std::size_t i = block * kBlock; i < std::min(batch.size(), (block + 1) * kBlock); ++i)
                    if (h.TypeOf(batch[i]) == nObjectType::Body)
                        parts[i] = BodyRecords(h, batch[i]);
            });
            std::size_t records = 0;
            for (const ObjectIDs& list : parts)
                records += list.size();
            h.GetModel().ExpectEdits(ExpectedEdits(records, first, batch.size(), sorted.elements.size()));
            for (std::size_t i = 0; i < batch.size();) {
                if (parts[i].empty()) {
                    RemoveObject(h, batch[i++]);
                    continue;
                }
                const auto isEmpty = [](const ObjectIDs& list) { return list.empty(); };
                // Finds the end of the run of bodies that starts at i. With lists for body, body,
                // image, body and i = 0 the run ends at 2; the image is then removed alone and the
                // last body makes a run of one.
                const auto end = std::size_t(std::find_if(parts.begin() + i, parts.end(), isEmpty) - parts.begin());
                // If the run cannot be erased in one go, the same records are erased one by one in
                // the same order. Both ways continue at the end of the run.
                if (!h.EraseMany(std::span(parts).subspan(i, end - i)))
                    for (; i < end; ++i)
                        for (ObjectID part : parts[i])
                            h.Erase(part);
                i = end;
            }
        }
        // An object may have gone already with an element or an earlier entry of this list, so it
        // is looked up with Find and skipped if absent.
        for (ObjectID other : sorted.others)
            if (const Record* record = h.Find(other)) {
                const bool isPicture =
                    record->type == nObjectType::Texture && h.TypeOf(record->Owners().front()) == nObjectType::Image;
                // Elements may be erased by now, so a refusal here counts on Edit to bring them
                // back.
                Require(!isPicture, "An image cannot be without its picture.");
                h.Remove(other);
            }
        if (!sorted.parts.empty())
            Require(DeleteTopology(history, sorted.parts));
    });
}

Result APIDeleteObject(HistoryID history, ObjectID object) {
    const JournalCall journal(JournalType::Gryph, "Gryph.APIDeleteObject", history, object);
    return APIDeleteObjects(history, {object});
}

Result APITransformObjects(HistoryID history, const ObjectIDs& objects, const Transf3d& transform) {
    const JournalCall journal(JournalType::Gryph, "Gryph.APITransformObjects", history, objects, transform);
    return Edit(history, [&](History& h) {
        RequireUsable(transform);
        // A tool's selection of elements mostly comes as they would be sorted.
        if (AreSortedElements(h, objects)) {
            TransformElements(h, objects, transform);
            return;
        }
        const SortedObjects sorted = SortObjects(h, objects);
        // Checked before the first move.
        Require(sorted.others.empty(), "Only geometry, images and groups can be moved.");
        TransformElements(h, sorted.elements, transform);
        if (!sorted.parts.empty())
            Require(TransformTopology(history, sorted.parts, transform));
    });
}

Result APICopyOrSketchAndTransformObjects(HistoryID source, HistoryID target, const ObjectIDs& objects,
                                          ObjectIDs& copies, const Transf3d& transform, int count, bool sketch) {
    const JournalCall journal(JournalType::Gryph, "Gryph.APICopyOrSketchAndTransformObjects", source, target, objects,
                              transform, count, sketch);
    return Edit(target, [&](History& to) {
        constexpr int kMaxCopies = 100000;
        RequireUsable(transform);
        // The message repeats the value of kMaxCopies; change both together.
        Require(count >= 1 && count <= kMaxCopies, "The number of copies must be from 1 to 100000.");
        Model& model = to.GetModel();
        const History& from = model.Get(source);
        // The list is fixed before the loop, so when source and target are the same history, new
        // copies are not copied again.
        ObjectIDs whole = objects, made;
        const BodyShape edges = sketch ? TakeEdges(from, whole) : BodyShape{};
        Copier copier(model, model);
        // In round n, counted from 1, the step is the transform applied n times, and it acts on
        // the originals: a shift by 2 with three copies gives shifts of 2, 4 and 6.
        Transf3d step = transform;
        for (int i = 0; i < count; ++i, step = transform * step)
            std::ranges::copy(copier.CopyObjects(from, whole, to, step), std::back_inserter(made));
        // The drawing counts its rounds anew, after all whole copies are made.
        step = transform;
        for (int i = 0; i < count && !edges.edges.empty(); ++i, step = transform * step) {
            // Transform changes the shape in place, so each round starts from a fresh copy of the
            // untransformed edges.
            BodyShape drawn = edges;
            drawn.Transform(step);
            Require(SketchShape(target, drawn, made));
        }
        // Later drawing may have joined bodies.
        std::erase_if(made, [&](ObjectID object) { return !to.Find(object); });
        // Written last, so a failed edit leaves the caller's list alone.
        copies = ElementsOf(to, made);
    });
}

} // namespace Gryph
