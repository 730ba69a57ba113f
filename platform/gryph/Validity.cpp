/*
 * Checks that the records of a history fit together. `CheckRecord` and `CheckChanges` throw at the
 * first fault they meet, while `APICheckHistoryValidityReadOnly` goes through each history reached
 * from one and collects the faults in a list. Both rest on the same rules for which type may own
 * which, and how many. The full check runs in stages, links down first, then links up, then
 * geometry, and a history with faulty links never reaches the last stage, because walking loops
 * and faces follows those links.
 */
#include "gryph/Validity.h"

#include "gryph/journal/JournalCall.h"
#include "gryph/model/Placements.h"
#include "gryph/model/Threads.h"
#include "gryph/model/Transaction.h"
#include "gryph/topology/BodyShape.h"
#include "gryph/topology/Topology.h"

#include <algorithm>

namespace Gryph {
namespace {

// As an upper limit it lets every list through, since no size can exceed it.
constexpr std::size_t kAny = SIZE_MAX;

bool CanOwn(nObjectType owner, nObjectType owned) {
    using enum nObjectType;
    // Switching on the owned type makes each case read as the list of owners it may have.
    switch (owned) {
    case Lump:
    case Shell:
    case Face:
    case Loop:
    case Coedge:
    // This relies on the numeric order of `nObjectType`: the owner must be the type numbered one
    // below. A new type put in between would break the rule for its neighbours.
    case Vertex: return int(owner) + 1 == int(owned);
    // An edge either bounds a face through a coedge or belongs to the body directly, with no face.
    case Edge: return owner == Coedge || owner == Body;
    case Texture: return owner == Material || owner == Image;
    case Instance: return owner == Group;
    case Circle:
    case Spline:
    case EdgeStyle: return owner == Edge;
    case Cylinder:
    case Sphere:
    case Extrusion:
    case Blend:
    case FaceUV: return owner == Face;
    // Other attributes may sit on whatever is not an attribute itself. A type that is neither
    // listed above nor an attribute can have no owner at all.
    default: return IsAttribute(owned) && !IsAttribute(owner);
    }
}

/// The fewest and the most.
std::pair<std::size_t, std::size_t> ChildCount(nObjectType type) {
    using enum nObjectType;
    switch (type) {
    case Body:
    case Lump:
    case Shell:
    case Face:
    case Group: return {1, kAny};
    // Two straight edges enclose no area, so a loop needs at least three.
    case Loop: return {3, kAny};
    case Coedge:
    case Image: return {1, 1};
    case Edge: return {2, 2};
    case Material: return {0, kAny};
    default: return {0, 0};
    }
}

std::pair<std::size_t, std::size_t> OwnerCount(nObjectType type) {
    using enum nObjectType;
    // These are shared: neighbouring faces meet in one edge through a coedge each, and several
    // edges meet in one vertex. There is no upper limit, so an edge with three faces passes.
    if (type == Edge || type == Vertex || IsCurveOrSurface(type))
        return {1, kAny};
    if (IsBodyPart(type) || type == Instance || type == Texture || type == FaceUV || type == EdgeStyle)
        return {1, 1};
    // An attribute without an owner belongs to the history itself. What remains, such as a body or
    // a group, must have no owner.
    return {0, IsAttribute(type) ? 1 : 0};
}

bool HasCount(IdRange list, std::pair<std::size_t, std::size_t> limits) {
    return list.size() >= limits.first && list.size() <= limits.second;
}

bool HasRepeats(IdRange list) {
    if (list.size() <= 2)
        return list.size() == 2 && list[0] == list[1];
    // No neighbours in falling or equal order means that the list rises strictly and cannot
    // repeat, which saves the copy below. So 3, 5, 9 ends here, while 3, 9, 5 has to be copied and
    // counted.
    if (std::adjacent_find(list.begin(), list.end(), std::greater_equal()) == list.end())
        return false;
    ObjectIDs ids(list.begin(), list.end());
    RemoveDuplicates(ids);
    return ids.size() != list.size();
}

void CheckOwned(const History& history, const Record& record, IdRange list, bool areAttributes) {
    for (ObjectID id : list) {
        const Record* owned = history.Find(id);
        // The last condition catches an attribute listed among the children, or a part among the
        // attributes, which `CanOwn` alone would let pass.
        Require(owned && CanOwn(record.type, owned->type) && IsAttribute(owned->type) == areAttributes,
                "It owns an object that is missing or of the wrong type.");
        Require(owned->Owners().contains(record.id), "An object that it owns does not know of it.");
    }
}

void CheckOwners(const History& history, const Record& record) {
    for (ObjectID id : record.Owners()) {
        const Record* owner = history.Find(id);
        Require(owner && CanOwn(owner->type, record.type), "An owner is missing or of the wrong type.");
        // Searching long lists for each of their members would take quadratic time; `CheckLinkCounts` covers those.
        constexpr std::size_t kShortList = 64;
        const IdRange list = owner->Owned(record.type);
        Require(list.size() > kShortList || std::ranges::find(list, record.id) != list.end(),
                "An owner does not know of it.");
    }
}

/// Whether the links up are as many as those down, which `CheckOwned` has found each to have its link up.
bool LinkCountsAgree(const std::vector<History::Run>& runs) {
    // Each thread counts in a place of its own, since results side by side share cache lines.
    struct Counts {
        std::size_t up = 0, down = 0;
    };
    std::vector<Counts> counts(runs.size());
    OnThreads(Cores(), runs.size(), [&](std::size_t run) {
        Counts own;
        runs[run].ForEach([&](const Record& record) {
            own.up += record.Owners().size();
            own.down += record.Children().size() + record.Attributes().size();
        });
        counts[run] = own;
    });
    std::size_t up = 0, down = 0;
    for (const Counts& own : counts) {
        up += own.up;
        down += own.down;
    }
    // If a face lists one loop but two loops name it as owner, there are two links up and one
    // down. The comparison holds only because repeats were ruled out before, as an object listed
    // twice would add a link down and hide the difference.
    return up == down;
}

/// All of `CheckRecord` but `CheckOwners`.
void CheckRecordDown(const History& history, const Record& record) {
    // Each step throws, so the first one that fails gives the message. The counts come before the
    // links are followed.
    CheckData(record);
    const auto [owners, children, attributes] = record.Links();
    Require(HasCount(children, ChildCount(record.type)), "It has too few or too many parts.");
    Require(HasCount(owners, OwnerCount(record.type)), "It has too few or too many owners.");
    Require(!HasRepeats(children) && !HasRepeats(attributes) && !HasRepeats(owners), "It lists an object twice.");
    CheckOwned(history, record, children, false);
    CheckOwned(history, record, attributes, true);
}

// Follows the coedges from vertex to vertex. Edges 1-2 forward, 3-2 backward and 3-1 forward give
// 1 to 2, 2 to 3 and 3 to 1, which closes. Taking the first child and both ends without a test
// relies on the child counts having been checked.
void CheckLoop(const History& history, const Record& loop) {
    ObjectID first = INVALID_ID, previous = INVALID_ID;
    for (ObjectID id : loop.Children()) {
        const Record& coedge = history.Get(id);
        const IdRange ends = history.Get(coedge.Children().front()).Children();
        const bool forward = coedge.As<CoedgeData>().forward;
        const ObjectID start = ends[forward ? 0 : 1];
        Require(previous == INVALID_ID || start == previous, "It does not close.");
        first = first == INVALID_ID ? start : first;
        previous = ends[forward ? 1 : 0];
    }
    Require(previous == first, "It does not close.");
}

void CheckFace(const History& history, const Record& face) {
    const Plane& plane = face.As<FaceData>().plane;
    const Polygon polygon = FacePolygon(history, face.id);
    for (const Ring& ring : polygon) {
        for (const Point3d& point : ring)
            Require(plane.contains(point, kFlatnessTolerance), "A corner lies off its plane.");
        const bool isAnticlockwise = AreaVector(ring).dot(plane.normal) > 0;
        // The first ring is the outline and must run anticlockwise seen against the normal; the
        // others are holes and must run the other way. The address tells which ring this is.
        Require(isAnticlockwise == (&ring == &polygon[0]), "A loop runs the wrong way round.");
    }
    // Holes run the other way and so subtract, which makes this fail when they take up the whole
    // outline.
    Require(AreaVector(polygon).dot(plane.normal) > 0, "It has no area.");
}

void CheckGeometry(const History& history, const Record& record) {
    if (record.type == nObjectType::Loop) {
        CheckLoop(history, record);
    } else if (record.type == nObjectType::Face) {
        CheckFace(history, record);
    } else if (record.type == nObjectType::Edge) {
        const auto [from, to] = EdgePoints(history, record.id);
        Require(!from.isEqual(to), "It has no length.");
    } else if (record.type == nObjectType::Group) {
        // The definition lies in another history, so the link checks above do not cover it.
        Require(DefinitionOf(history, record.id), "The history that it places is gone.");
    }
}

void CheckHistory(const History& history, std::vector<Result>& problems) {
    // The records are checked in runs of whole pages, on several threads, each into a list of its own, and the lists
    // are joined in order, so the problems come as checking the records in turn would find them. Reading the tables
    // while nothing writes is safe.
    constexpr std::size_t kRecordsPerRun = 32768;
    const std::vector<History::Run> runs = history.Runs(kRecordsPerRun);
    // The list may already hold problems of histories checked earlier, so only its growth tells
    // whether this one is at fault.
    const std::size_t before = problems.size();
    // Caught here rather than through `Attempt`, which would cost an allocation for each of millions of records.
    const auto checkEach = [&](void (*check)(const History&, const Record&)) {
        std::vector<std::vector<Result>> found(runs.size());
        OnThreads(Cores(), runs.size(), [&](std::size_t run) {
            std::vector<Result> own;
            runs[run].ForEach([&](const Record& record) {
                // The first throw ends the check of that record, so a record adds at most one
                // problem per stage.
                try {
                    check(history, record);
                } catch (const std::exception& error) {
                    own.push_back(Result::Bad(std::string(TypeName(record.type)) + " " + std::to_string(record.id) +
                                              " in history " + std::to_string(history.Id()) + ": " + error.what()));
                }
            });
            found[run] = std::move(own);
        });
        for (std::vector<Result>& own : found)
            problems.insert(problems.end(), std::make_move_iterator(own.begin()), std::make_move_iterator(own.end()));
    };
    // Each link down has been found to have its link up, so as many links up leave none without its link down, and
    // only then is each owner looked up from below, to name the objects at fault.
    checkEach(CheckRecordDown);
    if (problems.size() == before && !LinkCountsAgree(runs)) {
        checkEach(CheckOwners);
        // `CheckOwners` does not search lists of more than 64, so the counts can disagree without
        // any object being named. The fault is then reported for the history as a whole.
        if (problems.size() == before)
            problems.push_back(Result::Bad("Some objects name owners that do not list them."));
    }
    // Geometry can only be followed along sound links.
    if (problems.size() > before)
        return;
    checkEach(CheckGeometry);
}

} // namespace

void CheckRecord(const History& history, const Record& record) {
    CheckRecordDown(history, record);
    CheckOwners(history, record);
}

void CheckChanges(const History& history, const std::vector<Change>& changes) {
    std::vector<const Record*> affected;
    for (const Change& change : changes) {
        // A removed record has no `after`, so only its former neighbours are checked.
        if (change.after)
            affected.push_back(change.after.get());
        // A former neighbour may still name this record after the record has dropped the link.
        // Only checking the neighbour itself shows that, since the new record no longer leads to
        // it.
        if (const Record* old = change.before.get())
            for (const IdRange list : {IdRange(old->Owners()), old->Owned()})
                for (ObjectID id : list)
                    if (const Record* neighbour = history.Find(id))
                        affected.push_back(neighbour);
    }
    // Sorting by address serves only to bring repeats together, so that a neighbour shared by many
    // changes is checked once.
    std::ranges::sort(affected);
    affected.erase(std::unique(affected.begin(), affected.end()), affected.end());
    for (const Record* record : affected)
        CheckRecord(history, *record);
}

Result APICheckHistoryValidityReadOnly(HistoryID history, std::vector<Result>& problems) {
    const JournalCall journal(JournalType::GryphReadOnly, "Gryph.APICheckHistoryValidityReadOnly", history);
    return Query(history, [&](const History& top) {
        // Problems go into the list and do not make the call fail, so callers must look at the
        // list as well as the result.
        problems.clear();
        for (const History* reached : ReachableHistories(top))
            CheckHistory(*reached, problems);
        // Nesting spans histories, so it is checked once from the top, and what it throws becomes
        // one more entry.
        if (const Result nesting = Attempt([&] { CheckNesting(top); }); !nesting)
            problems.push_back(nesting);
    });
}

} // namespace Gryph
