/*
 * Sorts mixed selections into elements, body parts and other objects, moves elements in place, and
 * works out which records belong to one body alone. A move tries to write a body's records through
 * `BodyMoves` and falls back to reading the whole shape, transforming it and storing it again.
 * `BodyRecords` only reads the history, in lists that each thread keeps for itself, and answers
 * with an empty list when a body shares records with something outside it. `RemoveObject` relies
 * on that answer to choose between erasing records at once and the general removal.
 */
#include "gryph/model/Elements.h"

#include "gryph/model/Placements.h"
#include "gryph/topology/BodyShape.h"
#include "gryph/topology/Topology.h"

#include <algorithm>
#include <ranges>

namespace Gryph {
namespace {

void Append(ObjectIDs& list, const ObjectIDs& more) {
    list.insert(list.end(), more.begin(), more.end());
}

// Coordinates lie flat, three to a point. An incomplete last point is dropped: 7 values give 2
// points and 6 values back.
SharedArray<double> MovedPoints(const SharedArray<double>& points, const Transf3d& transform) {
    std::vector<double> moved;
    moved.reserve(points.size());
    for (std::size_t i = 0; i < points.size() / 3; ++i) {
        const Point3d point = transform * PointAt(points, i);
        moved.insert(moved.end(), {point.x, point.y, point.z});
    }
    return moved;
}

/// A record that `BodyRecords` reached, and whether it was opened, from its first owner.
struct Reached {
    ObjectID id;
    const Record* record;
    // True for the body itself and for a record reached through the first of its owners. Other
    // entries stay in the list but are not walked further.
    bool opened;
};

/// What `BodyRecords` works in, kept by each thread, since the threads that read many bodies would otherwise make and
/// free these for each.
struct BodyScratch {
    std::vector<Reached> reached;
    std::vector<std::uint32_t> firstAt;
    std::vector<const Record*> shared;

    /// Lets go of what a large body needed.
    void Trim() {
        // Capacity is tested, not size, because `clear` keeps the memory; swapping with an empty
        // vector releases it. `firstAt` may keep four times as much, as its table may span four
        // ids for each record reached.
        constexpr std::size_t kKept = 4096;
        if (reached.capacity() > kKept)
            std::vector<Reached>().swap(reached);
        if (firstAt.capacity() > 4 * kKept)
            std::vector<std::uint32_t>().swap(firstAt);
        if (shared.capacity() > kKept)
            std::vector<const Record*>().swap(shared);
    }
};
// Pointers from the last body may remain in here after a call, so `BodyRecords` resets each list
// before reading it.
thread_local BodyScratch bodyScratch;

MeshData MovedMesh(MeshData mesh, const Transf3d& transform) {
    mesh.points = MovedPoints(mesh.points, transform);
    // A pure translation equals the translation to its own origin. It leaves directions alone, so
    // the normals array is then kept as it is.
    if (transform != Transf3d::translation(transform.origin().asVector())) {
        std::vector<float> normals = mesh.normals.get();
        for (std::size_t i = 0; i < normals.size(); i += 3) {
            const Vector3d normal = transform.transformNormal({normals[i], normals[i + 1], normals[i + 2]});
            for (int axis = 0; axis < 3; ++axis)
                normals[i + axis] = float(normal[axis]);
        }
        mesh.normals = std::move(normals);
    }
    // Mirroring reverses the sense in which corners run round a triangle. Swapping the last two,
    // so that (0, 1, 2) becomes (0, 2, 1), keeps the front side in front.
    if (transform.isMirror()) {
        std::vector<std::uint32_t> triangles = mesh.triangles.get();
        for (std::size_t i = 0; i < triangles.size(); i += 3)
            std::swap(triangles[i + 1], triangles[i + 2]);
        mesh.triangles = std::move(triangles);
    }
    return mesh;
}

} // namespace

// Containers are replaced by what lies below them: groups by instances, lumps and shells by faces,
// loops and coedges by edges. A part is dropped when its whole element is listed too, so a body
// given with one of its faces yields just the body.
SortedObjects SortObjects(const History& history, const ObjectIDs& objects) {
    using enum nObjectType;
    SortedObjects sorted;
    // Mostly the objects are elements: a move of 100,000 boxes lists them all.
    sorted.elements.reserve(objects.size());
    for (ObjectID object : objects) {
        const nObjectType type = history.Get(object).type;
        if (type == Group)
            Append(sorted.elements, Below(history, object, Instance));
        else if (type == Lump || type == Shell)
            Append(sorted.parts, Below(history, object, Face));
        else if (type == Loop || type == Coedge)
            Append(sorted.parts, Below(history, object, Edge));
        else
            (IsElement(type) ? sorted.elements : IsBodyPart(type) ? sorted.parts : sorted.others).push_back(object);
    }
    // Containers can overlap: a lump given with one of its own shells lists that shell's faces
    // twice.
    for (ObjectIDs* list : {&sorted.elements, &sorted.parts, &sorted.others})
        RemoveDuplicates(*list);
    if (!sorted.parts.empty()) {
        const std::set<ObjectID> whole(sorted.elements.begin(), sorted.elements.end());
        std::erase_if(sorted.parts, [&](ObjectID part) { return whole.contains(ElementOf(history, part)); });
    }
    return sorted;
}

// The search looks for a neighbour that is not greater than the one before, so the ids must ascend
// strictly: 3, 5, 5 fails. An empty list passes, and an id that the history does not have gives
// false.
bool AreSortedElements(const History& history, const ObjectIDs& objects) {
    return std::ranges::adjacent_find(objects, std::greater_equal{}) == objects.end() &&
           std::ranges::all_of(objects, [&](ObjectID object) {
               const Record* record = history.Find(object);
               return record && IsElement(record->type);
           });
}

ObjectIDs ElementsOf(const History& history, const ObjectIDs& objects) {
    SortedObjects sorted = SortObjects(history, objects);
    Require(sorted.others.empty(), "This needs geometry, images or groups.");
    for (ObjectID part : sorted.parts)
        sorted.elements.push_back(ElementOf(history, part));
    // Two faces of one body both name that body, which must come back once.
    RemoveDuplicates(sorted.elements);
    return sorted.elements;
}

// The result carries type and data only, without the id, owners or attributes of the original.
// Bodies have no branch here; `TransformElements` moves them by other means.
Record TransformedRecord(const Record& element, const Transf3d& transform) {
    if (transform == Transf3d::kIdentity)
        return {element.type, element.data};
    if (const auto* mesh = element.TryAs<MeshData>())
        return MakeRecord(MovedMesh(*mesh, transform));
    if (const auto* lines = element.TryAs<LineMeshData>())
        return MakeRecord(LineMeshData{MovedPoints(lines->points, transform), lines->indices, lines->counts});
    if (const auto* points = element.TryAs<PointMeshData>())
        return MakeRecord(PointMeshData{MovedPoints(points->points, transform)});
    // The new transform goes on the left, so it acts after the instance's own: with an instance
    // shifted by 5 and a move of 2, a point at 1 lands at 8.
    if (const auto* instance = element.TryAs<InstanceData>())
        return MakeRecord(InstanceData{transform * instance->transform});
    ImageData image = element.As<ImageData>();
    image.placement = transform * image.placement;
    return MakeRecord(image);
}

void TransformElement(History& history, ObjectID element, const Transf3d& transform) {
    TransformElements(history, std::span(&element, 1), transform);
}

void TransformElements(History& history, std::span<const ObjectID> elements, const Transf3d& transform) {
    // The bodies are listed apart only where other elements lie among them.
    ObjectIDs listed;
    std::span<const ObjectID> bodies = elements;
    if (!std::ranges::all_of(elements,
                             [&](ObjectID element) { return history.Get(element).type == nObjectType::Body; })) {
        for (ObjectID element : elements)
            if (history.Get(element).type == nObjectType::Body)
                listed.push_back(element);
        // `listed` is declared outside this block because `bodies` goes on pointing into it.
        bodies = listed;
    }
    BodyMoves moves(history, bodies, transform);
    Model& model = history.GetModel();
    model.ExpectEdits(0, elements.size());
    for (std::size_t i = 0; i < elements.size(); ++i) {
        // Bodies in turn that have only their own records to write are written at once.
        if (const std::size_t written = moves.WriteMany(elements.subspan(i)); written > 0) {
            // The loop's own increment accounts for the last one written: 3 bodies written from
            // index 2 set `i` to 4, and the loop goes on at 5.
            i += written - 1;
            continue;
        }
        const ObjectID element = elements[i];
        // Taken before anything is written, so that the noted motion covers this element's edits.
        // `partsEnd` stays equal to it, an empty range, unless `moves` wrote the body.
        const std::size_t mark = model.EditMark();
        std::size_t partsEnd = mark;
        const Record& record = history.Get(element);
        if (record.type != nObjectType::Body) {
            history.ReplaceData(element, TransformedRecord(record, transform));
        } else if (moves.Write(element)) {
            partsEnd = moves.PartsEnd();
        } else {
            BodyShape shape = ReadBody(history, element);
            shape.Transform(transform);
            UpdateBody(history, shape);
        }
        model.NoteMotion(history, element, transform, mark, partsEnd);
    }
}

ObjectIDs BodyRecords(const History& history, ObjectID body) {
    // Each record is opened from its first owner only, so that the edges and vertices that several parts share are
    // walked once. A record that its first owner did not reach, or that has an owner outside, is not the body's alone.
    const Record& top = history.Get(body);
    if (!top.Owners().empty())
        return {};
    BodyScratch& scratch = bodyScratch;
    std::vector<Reached>& reached = scratch.reached;
    reached.clear();
    reached.push_back({body, &top, true});
    // Counts by index because the loop body appends to `reached`, which may reallocate. `record`
    // refers to the history's record, not to the list's entry, and so stays valid.
    for (std::size_t next = 0; next < reached.size(); ++next) {
        if (!reached[next].opened)
            continue;
        const Record& record = *reached[next].record;
        record.Owned().ForEach([&](ObjectID id) {
            const Record& part = history.Get(id);
            reached.push_back({id, &part, !part.Owners().empty() && part.Owners().front() == record.id});
        });
    }
    // Each id once, ascending, which must have been opened at least once. The ids of a body mostly lie together, so
    // each finds its place by its distance from the lowest, and the list need not be sorted.
    ObjectIDs owned;
    owned.reserve(reached.size());
    // Of a box, the edges and vertices.
    std::vector<const Record*>& shared = scratch.shared;
    shared.clear();
    const auto take = [&](const Reached& next) {
        owned.push_back(next.id);
        if (next.record->Owners().size() > 1)
            shared.push_back(next.record);
        return next.opened;
    };
    // Needs `owned` complete and ascending for the binary search. Records with a single owner need
    // no check: being opened means that they were reached through that owner.
    const auto whole = [&] {
        for (const Record* record : shared)
            for (ObjectID owner : record->Owners())
                if (!std::ranges::binary_search(owned, owner))
                    return false;
        return true;
    };
    const auto [low, high] = std::ranges::minmax(reached | std::views::transform(&Reached::id));
    bool opened = true;
    // The table is used only while it stays small against the list: 30 entries with ids 100 to 139
    // span 40, within the limit of 120. Two entries with ids 1 and 100000 are sorted instead.
    if (const std::size_t span = high - low + 1; span <= 4 * reached.size()) {
        constexpr std::uint32_t kNone = ~std::uint32_t{0};
        std::vector<std::uint32_t>& firstAt = scratch.firstAt;
        firstAt.assign(span, kNone);
        // Repeated entries are folded into the first: if entry 7 was not opened but entry 12 for
        // the same id was, entry 7 becomes opened.
        for (std::uint32_t i = 0; i < reached.size(); ++i)
            if (std::uint32_t& first = firstAt[reached[i].id - low]; first == kNone)
                first = i;
            else
                reached[first].opened |= reached[i].opened;
        // Walking the table by offset yields ascending ids. The first record that was never opened
        // ends the walk, as the body is then not alone.
        for (std::uint32_t first : firstAt)
            if (first != kNone && !(opened = take(reached[first])))
                break;
    } else {
        std::ranges::sort(reached, {}, &Reached::id);
        for (auto run = reached.begin(); run != reached.end() && opened;) {
            auto next = run + 1;
            for (; next != reached.end() && next->id == run->id; ++next)
                run->opened |= next->opened;
            opened = take(*run);
            run = next;
        }
    }
    // `whole` may run only if `opened` holds, since otherwise `owned` was cut short. Trimming
    // comes after it because it may release `shared`.
    const bool alone = opened && whole();
    scratch.Trim();
    if (!alone)
        return {};
    return owned;
}

void RemoveObject(History& history, ObjectID object) {
    const Record& record = history.Get(object);
    // Removing link by link would first write a new copy of every edge and vertex that several parts share.
    if (record.type == nObjectType::Body)
        if (const ObjectIDs parts = BodyRecords(history, object); !parts.empty()) {
            // No record outside this list owns one inside it, so the records can go one by one
            // without unlinking them from each other.
            for (ObjectID part : parts)
                history.Erase(part);
            return;
        }
    // Removing the only child of a group takes the group instead, so that no empty group stays
    // behind.
    const bool isLastInstance =
        record.type == nObjectType::Instance && history.Get(record.Owners().front()).Children().size() == 1;
    history.Remove(isLastInstance ? record.Owners().front() : object);
}

ObjectID AddGroup(History& history, HistoryID definition) {
    Require(definition != Model::kRootHistory, "A group cannot place the root history.");
    // Refuses cycles at any depth: if A already places B, then B is reachable from A, and adding a
    // group of A to B fails.
    const auto inside = ReachableHistories(history.GetModel().Get(definition));
    Require(std::ranges::count(inside, &history) == 0, "A group cannot contain itself.");
    return history.Add(MakeRecord(GroupData{definition}));
}

// A group with 255 instances still takes one more; at 256 it counts as full.
bool IsGroupFull(const Record& group) {
    constexpr std::size_t kMaxInstances = 256;
    return group.Children().size() >= kMaxInstances;
}

} // namespace Gryph
