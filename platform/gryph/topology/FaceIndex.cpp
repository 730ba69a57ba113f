/*
 * Answers which faces or holes of a body have boxes that meet a given box or ray, from sets of
 * boxes kept for each indexed body. The searches go through Of, which first works off the pending
 * notes with CatchUp and then, for a body asked about for the first time, fills its sets with
 * Index. Both lead to Place, which finds the body that now holds a face or hole and files its box
 * there, or has Forget take it out. The map from object to body ties these together: it tells
 * whose sets hold a box that has to go.
 */
#include "gryph/topology/FaceIndex.h"

#include "gryph/model/History.h"

#include <algorithm>
#include <unordered_set>

namespace Gryph {
namespace {

// Walks from the coedges to their edges and on to the vertices. A corner shared by two edges is
// added twice, which leaves the box unchanged.
Interval3d LoopBox(const History& history, const Record& loop) {
    Interval3d box;
    for (ObjectID coedge : loop.Children())
        for (ObjectID vertex : history.Get(history.Get(coedge).Children().front()).Children())
            box.extend(history.DataOf<VertexData>(vertex).point);
    return box;
}

/// The only owner of a record, of the given type; null if it has none or several.
const Record* OwnerOf(const History& history, const Record& record, nObjectType type) {
    // Several owners would leave it open which body the record belongs to, so the callers treat it
    // like a record without a body.
    if (record.Owners().size() != 1)
        return nullptr;
    const Record* owner = history.Find(record.Owners().front());
    return owner && owner->type == type ? owner : nullptr;
}

// Climbs from face to shell, lump and body. A step that is missing, shared or of another type
// gives INVALID_ID, which Place takes as lying outside the index.
ObjectID BodyOfFace(const History& history, const Record& face) {
    const Record* shell = OwnerOf(history, face, nObjectType::Shell);
    const Record* lump = shell ? OwnerOf(history, *shell, nObjectType::Lump) : nullptr;
    const Record* body = lump ? OwnerOf(history, *lump, nObjectType::Body) : nullptr;
    return body ? body->id : INVALID_ID;
}

/// Whether a segment meets a box, which is widened by the tolerance.
bool SegmentMeets(const Point3d& from, const Point3d& to, const Interval3d& box) {
    // Fractions of the segment, 0 at its start and 1 at its end; each axis narrows them to the
    // stretch between its two planes of the box. With x from 0 to 10 and a box from 2 to 4,
    // tolerance aside, x leaves 0.2 to 0.4. If y then allows 0.5 to 0.7, enter is 0.5 and leave
    // 0.4, so the segment misses the box.
    double enter = 0, leave = 1;
    for (int axis = 0; axis < 3; ++axis) {
        const double start = from[axis], step = to[axis] - start;
        const double low = box.min[axis] - kTolerance, high = box.max[axis] + kTolerance;
        // Dividing by a step of about zero would give infinities or NaN. Such a segment runs
        // parallel to both planes, so it is enough that its start lies between them.
        if (std::abs(step) < 1e-300) {
            if (start < low || start > high)
                return false;
            continue;
        }
        double first = (low - start) / step, second = (high - start) / step;
        // A segment that runs towards smaller values crosses the high plane first.
        if (first > second)
            std::swap(first, second);
        enter = std::max(enter, first);
        leave = std::min(leave, second);
        if (enter > leave)
            return false;
    }
    return true;
}

} // namespace

std::vector<ObjectID> FaceIndex::FacesMeeting(const History& history, ObjectID body, const Interval3d& box,
                                              double tolerance) {
    return Of(history, body).faces.Meeting(box, tolerance);
}

std::vector<ObjectID> FaceIndex::HolesMeeting(const History& history, ObjectID body, const Interval3d& box,
                                              double tolerance) {
    return Of(history, body).holes.Meeting(box, tolerance);
}

std::vector<ObjectID> FaceIndex::FacesAlong(const History& history, ObjectID body, const Point3d& start,
                                            const Vector3d& direction) {
    const BoxSet& faces = Of(history, body).faces;
    const Interval3d bounds = faces.Bounds();
    if (bounds.isNull())
        return {};
    // No point of the bounds is farther from their middle than half the diagonal, so this ends
    // beyond them in any direction. With the middle 10 away and a diagonal of 4, the far corner is
    // at most 12 away and the reach is 15.
    const double reach = start.distanceTo(bounds.mid()) + bounds.size().length() + 1;
    const Point3d end = start + direction.normalized() * reach;
    std::vector<ObjectID> found;
    faces.Search([&](const Interval3d& node) { return SegmentMeets(start, end, node); },
                 [&](ObjectID face) { found.push_back(face); });
    return found;
}

std::optional<Interval3d> FaceIndex::BoxIfIndexed(const History& history, ObjectID body) {
    // Asked before catching up, so that a question about a body outside the index leaves the notes
    // for later.
    if (!bodies.contains(body))
        return std::nullopt;
    CatchUp(history);
    const auto found = bodies.find(body);
    if (found == bodies.end())
        return std::nullopt;
    Interval3d box = found->second.faces.Bounds();
    for (ObjectID child : history.Get(body).Children())
        if (const Record& edge = history.Get(child); edge.type == nObjectType::Edge)
            for (ObjectID vertex : edge.Children())
                box.extend(history.DataOf<VertexData>(vertex).point);
    return box;
}

void FaceIndex::Clear() {
    // With no body left, IsWatching turns false and Note collects nothing until a body is indexed
    // again.
    bodies.clear();
    bodyOf.clear();
    outlineOf.clear();
    pending.clear();
    pending.shrink_to_fit();
}

const FaceIndex::Boxes& FaceIndex::Of(const History& history, ObjectID body) {
    // The notes are worked off before a new body is added. Index reads the present state, so older
    // notes have nothing to tell about that body.
    CatchUp(history);
    if (!bodies.contains(body))
        Index(history, body);
    return bodies.at(body);
}

void FaceIndex::Index(const History& history, ObjectID body) {
    const Record& record = history.Get(body, nObjectType::Body);
    // The entry has to exist before the faces are placed, since Place drops whatever belongs to a
    // body without one.
    bodies.try_emplace(body);
    for (ObjectID lump : record.Children())
        if (const Record& lumpRecord = history.Get(lump); lumpRecord.type == nObjectType::Lump)
            for (ObjectID shell : lumpRecord.Children()) {
                bodyOf.set(shell, body);
                for (ObjectID face : history.Get(shell).Children())
                    Place(history, face, INVALID_ID);
            }
}

void FaceIndex::CatchUp(const History& history) {
    if (pending.empty())
        return;
    // An object may be noted many times, but one look at its present state covers them all.
    std::ranges::sort(pending);
    pending.erase(std::unique(pending.begin(), pending.end()), pending.end());
    // Changes are traced up through the owners to the loops whose boxes they may alter: a moved
    // vertex reaches them by way of its edges and coedges. The sets let a loop with several
    // changed corners be handled once.
    std::unordered_set<ObjectID> faces, loops, shells;
    const auto loopsOf = [&](const Record& coedge) { loops.insert(coedge.Owners().begin(), coedge.Owners().end()); };
    for (ObjectID object : pending) {
        const Record* record = history.Find(object);
        if (!record) {
            Forget(object);
            continue;
        }
        switch (record->type) {
        case nObjectType::Body:
            for (ObjectID lump : record->Children())
                if (const Record* owned = history.Find(lump); owned && owned->type == nObjectType::Lump)
                    shells.insert(owned->Children().begin(), owned->Children().end());
            break;
        case nObjectType::Lump: shells.insert(record->Children().begin(), record->Children().end()); break;
        case nObjectType::Shell: shells.insert(object); break;
        case nObjectType::Face: faces.insert(object); break;
        case nObjectType::Loop: loops.insert(object); break;
        case nObjectType::Coedge: loopsOf(*record); break;
        case nObjectType::Edge:
            for (ObjectID coedge : record->Owners())
                if (const Record* owner = history.Find(coedge))
                    loopsOf(*owner);
            break;
        case nObjectType::Vertex:
            for (ObjectID edge : record->Owners())
                if (const Record* owner = history.Find(edge))
                    for (ObjectID coedge : owner->Owners())
                        if (const Record* use = history.Find(coedge))
                            loopsOf(*use);
            break;
        default: break;
        }
    }
    pending.clear();
    // Shells come first and faces last: CheckShell adds the faces of a moved shell, and the loops
    // below add the faces whose outline they are.
    for (ObjectID shell : shells)
        CheckShell(history, shell, faces);
    for (ObjectID loop : loops) {
        const Record* record = history.Find(loop);
        const Record* face =
            record && record->type == nObjectType::Loop ? OwnerOf(history, *record, nObjectType::Face) : nullptr;
        if (!face) {
            Forget(loop);
        } else if (face->Children().front() == loop) {
            // The loop may have been a hole before, and that box must go. As an outline it counts
            // through its face.
            Forget(loop);
            faces.insert(face->id);
        } else {
            Place(history, face->id, loop);
        }
    }
    for (ObjectID face : faces)
        Place(history, face, INVALID_ID);
}

void FaceIndex::Place(const History& history, ObjectID face, ObjectID loop) {
    // INVALID_ID for the loop means that the face itself is to be placed; otherwise the loop is,
    // as a hole of that face.
    const ObjectID object = loop == INVALID_ID ? face : loop;
    const Record* record = history.Find(face);
    const ObjectID body = record && record->type == nObjectType::Face && !record->Children().empty()
                              ? BodyOfFace(history, *record)
                              : INVALID_ID;
    const auto boxes = bodies.find(body);
    if (boxes == bodies.end()) {
        // A face that leaves the indexed bodies takes its holes along, which may not have changed themselves.
        if (loop == INVALID_ID && record && record->type == nObjectType::Face && bodyOf.contains(face))
            for (size_t hole = 1; hole < record->Children().size(); ++hole)
                Forget(record->Children()[hole]);
        Forget(object);
        return;
    }
    const ObjectID* found = bodyOf.find(object);
    const bool arrives = !found || *found != body;
    // A move between two indexed bodies counts as an arrival too. Forget has to run before the new
    // body is set, since it looks up there whose sets hold the old box.
    if (arrives) {
        Forget(object);
        bodyOf.set(object, body);
    }
    if (loop != INVALID_ID) {
        // A loop that is no longer a hole of this face gets no box, and Forget also takes back the
        // entry that an arrival made just above.
        const Record* hole = history.Find(loop);
        if (!hole || hole->type != nObjectType::Loop || !hole->Owners().contains(face) ||
            record->Children().front() == loop) {
            Forget(loop);
            return;
        }
        boxes->second.holes.Set(loop, LoopBox(history, *hole));
        return;
    }
    const ObjectID outline = record->Children().front();
    boxes->second.faces.Set(face, LoopBox(history, history.Get(outline)));
    // A hole that became the outline, and the other way round, need not have changed themselves.
    const ObjectID* known = outlineOf.find(face);
    // If the children change from A, B to B, A, old is A and outline is B: the hole's box of B
    // goes and A is placed as a hole. That call names a loop, so it returns before it gets here
    // again.
    if (const ObjectID old = known ? *known : INVALID_ID; old != outline) {
        outlineOf.set(face, outline);
        if (old != INVALID_ID) {
            Forget(outline);
            if (record->Children().contains(old))
                Place(history, face, old);
        }
    }
    // A face new to the body brings its holes along, which may not have changed themselves.
    if (arrives)
        for (size_t hole = 1; hole < record->Children().size(); ++hole)
            Place(history, face, record->Children()[hole]);
}

void FaceIndex::CheckShell(const History& history, ObjectID shell, std::unordered_set<ObjectID>& faces) {
    const Record* record = history.Find(shell);
    const Record* lump = record ? OwnerOf(history, *record, nObjectType::Lump) : nullptr;
    const Record* owner = lump ? OwnerOf(history, *lump, nObjectType::Body) : nullptr;
    const ObjectID body = owner && bodies.contains(owner->id) ? owner->id : INVALID_ID;
    const ObjectID* found = bodyOf.find(shell);
    // INVALID_ID on both sides means that the shell was outside the index and still is.
    if ((found ? *found : INVALID_ID) == body)
        return;
    if (body == INVALID_ID)
        bodyOf.erase(shell);
    else
        bodyOf.set(shell, body);
    // The faces are collected here and placed by CatchUp, where Place files them with the new body
    // or drops them if that one is not indexed.
    if (record && record->type == nObjectType::Shell)
        faces.insert(record->Children().begin(), record->Children().end());
}

void FaceIndex::Forget(ObjectID object) {
    // Ids without an entry, such as that of a dropped vertex, are passed over. Callers need not
    // say whether the object is a face or a hole, so both sets are told to remove it. The entry is
    // erased last, because found points to it.
    const ObjectID* found = bodyOf.find(object);
    if (!found)
        return;
    if (const auto boxes = bodies.find(*found); boxes != bodies.end()) {
        boxes->second.faces.Remove(object);
        boxes->second.holes.Remove(object);
    }
    bodyOf.erase(object);
    outlineOf.erase(object);
}

} // namespace Gryph
