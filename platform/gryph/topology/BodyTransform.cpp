// Moves whole bodies by changing the records that hold geometry, and nothing of their topology.

#include "gryph/Validity.h"
#include "gryph/model/Model.h"
#include "gryph/model/Threads.h"
#include "gryph/topology/BodyShape.h"

#include <algorithm>
#include <atomic>
#include <limits>
#include <mutex>
#include <sys/mman.h>
#include <thread>

namespace Gryph {
namespace {

/// Fewer bodies than this for each thread are settled on the calling thread alone: starting a thread costs about as
/// much as settling a few dozen boxes.
constexpr std::size_t kBodiesPerThread = 512;
/// The bodies that a thread settles at a time.
constexpr std::size_t kBodiesPerBlock = 128;

void SetGeometry(Record& record, const std::variant<Point3d, Plane>& value) {
    if (const auto* point = std::get_if<Point3d>(&value))
        record.Set(VertexData{*point, record.data.GetVertex().smooth});
    else
        record.data.Get<FaceData>().plane = std::get<Plane>(value);
}

static_assert(sizeof(History::CopyInPlace) == 12);

} // namespace

/// Memory for the lists that a move keeps until its bodies are written, taken in pieces of whole pages that go back to
/// the system as soon as all that was taken from them is given back, and at the latest with the move. Lists that the
/// settling threads took from the allocator would stay in those threads' arenas once freed, where the model's thread
/// does not reach them, while the commit that follows needs as much again: for 100,000 boxes, 16 MB of copies to put.
/// The blocks of bodies are settled in turn, so a piece mostly holds the lists of neighbouring blocks, and goes back
/// once they are written, while the log grows by as much.
class BodyMoves::Memory {
public:
    Memory() = default;
    Memory(const Memory&) = delete;
    ~Memory() {
        for (const Piece& piece : pieces)
            munmap(piece.start, piece.size);
    }

    void* Take(std::size_t bytes) {
        constexpr std::size_t kPiece = std::size_t{1} << 20, kPage = 4096;
        bytes = (bytes + alignof(std::max_align_t) - 1) / alignof(std::max_align_t) * alignof(std::max_align_t);
        const std::lock_guard lock(mutex);
        if (pieces.empty() || sealed || std::size_t(end - next) < bytes) {
            const std::size_t size = std::max(kPiece, (bytes + kPage - 1) / kPage * kPage);
            void* piece = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
            if (piece == MAP_FAILED)
                throw std::bad_alloc();
            if (!pieces.empty() && pieces.back().taken == 0)
                Drop(pieces.size() - 1);
            pieces.push_back({piece, size, 0});
            next = static_cast<std::byte*>(piece);
            end = next + size;
        }
        ++pieces.back().taken;
        return std::exchange(next, next + bytes);
    }

    /// Says that nothing more is taken, so that the last piece too goes once all of it is given back.
    void Seal() {
        const std::lock_guard lock(mutex);
        sealed = true;
        if (!pieces.empty() && pieces.back().taken == 0)
            Drop(pieces.size() - 1);
    }

    /// Gives back what `Take` gave; the piece goes once nothing of it is taken and no more is taken from it.
    void Give(void* bytes) {
        const std::lock_guard lock(mutex);
        const auto piece = std::ranges::find_if(pieces, [&](const Piece& piece) {
            return bytes >= piece.start && bytes < static_cast<std::byte*>(piece.start) + piece.size;
        });
        if (piece == pieces.end())
            return;
        if (--piece->taken == 0 && (sealed || piece != pieces.end() - 1))
            Drop(std::size_t(piece - pieces.begin()));
    }

    /// For the lists that use it.
    template <class T>
    struct Allocator {
        using value_type = T;

        explicit Allocator(Memory& memory) : memory(&memory) {}
        template <class U>
        Allocator(const Allocator<U>& other) : memory(other.memory) {}

        T* allocate(std::size_t count) { return static_cast<T*>(memory->Take(count * sizeof(T))); }
        void deallocate(T* values, std::size_t) { memory->Give(values); }
        bool operator==(const Allocator& other) const { return memory == other.memory; }

        Memory* memory;
    };

private:
    struct Piece {
        void* start;
        std::size_t size;
        /// How many of the blocks taken from it are not given back.
        std::size_t taken;
    };

    void Drop(std::size_t piece) {
        munmap(pieces[piece].start, pieces[piece].size);
        pieces.erase(pieces.begin() + std::ptrdiff_t(piece));
    }

    std::mutex mutex;
    /// The last is the one taken from.
    std::vector<Piece> pieces;
    std::byte* next = nullptr;
    std::byte* end = nullptr;
    bool sealed = false;
};

/// Settles the moves of a run of bodies by reading the table only, and keeps what they will write side by side.
class BodyMoves::Settler {
public:
    Settler(const History& history, const Transf3d& transform, Memory& memory)
        : bodies(Memory::Allocator<Body>(memory)), copies(Memory::Allocator<History::CopyInPlace>(memory)),
          history(history), transform(transform) {}

    void Settle(ObjectID body) {
        const std::size_t geometryStart = geometry.size(), heldStart = held.size();
        bool settled = false;
        try {
            // A block whose lists would not fit their places in `Body` leaves the rest of its bodies to the plain way.
            settled = SettleBody(body) && geometry.size() <= kMostGeometry && held.size() <= kMostHeld;
        } catch (...) {
            errors.emplace_back(bodies.size(), std::current_exception());
        }
        if (!settled) {
            geometry.resize(geometryStart);
            held.resize(heldStart);
        }
        bodies.push_back({body, std::uint32_t(geometry.size()), std::uint32_t(held.size()), settled, false});
    }

    /// What moving one body writes: its slices of `geometry`, `copies` and `held`, which end where the next body's
    /// begin. A move of many bodies holds one for each until it has written them, so it takes 16 bytes.
    struct Body {
        ObjectID id;
        std::uint32_t endGeometry;
        std::uint32_t endHeld : 30;
        /// False if the plain way must move it.
        std::uint32_t settled : 1;
        /// Whether it has nothing to write but copies of its own records, all made: see `WriteMany`.
        std::uint32_t plain : 1;
    };
    static constexpr std::size_t kMostGeometry = std::numeric_limits<std::uint32_t>::max(),
                                 kMostHeld = (std::size_t{1} << 30) - 1;

    /// What reading the body at `index` in `bodies` threw, to be thrown when its turn comes; null for nothing.
    std::exception_ptr ErrorOf(std::size_t index) const {
        const auto found = std::ranges::lower_bound(errors, index, {}, &Thrown::first);
        return found != errors.end() && found->first == index ? found->second : nullptr;
    }

    /// A vertex's new point or a face's new plane.
    struct NewGeometry {
        ObjectID id;
        const Record* record;
        std::variant<Point3d, Plane> value;
    };

    /// Makes the copies, each with its new geometry in place, and lets go of `geometry` but for the records that got
    /// no copy; false, keeping the error, if that failed.
    bool Copy() {
        try {
            copies.reserve(geometry.size());
            for (const NewGeometry& change : geometry) {
                if (const ObjectID upper = History::CopyInPlace::Upper(change.id);
                    uppers.empty() || uppers.back().second != upper)
                    uppers.emplace_back(copies.size(), upper);
                copies.push_back(
                    {std::uint32_t(change.id), history.Share(change.id).Handle(),
                     history.EditedCopy(*change.record, [&](Record& record) { SetGeometry(record, change.value); })});
                if (!copies.back().copy)
                    uncopied.emplace_back(copies.size() - 1, change.value);
            }
            // Every block's list would otherwise stay until the last body is written: for a move of 100,000 boxes,
            // 56 bytes for each of their million vertices and faces, more than the copies themselves.
            std::vector<NewGeometry>().swap(geometry);
            std::size_t start = 0, heldStart = 0;
            for (Body& body : bodies) {
                // The copies put at once share the upper bits of their ids, and a body's ascend.
                body.plain = body.settled && body.endHeld == heldStart &&
                             (start == body.endGeometry || UpperOf(start) == UpperOf(body.endGeometry - 1)) &&
                             std::all_of(copies.begin() + std::ptrdiff_t(start),
                                         copies.begin() + std::ptrdiff_t(body.endGeometry),
                                         [](const History::CopyInPlace& put) { return put.copy != nullptr; });
                start = body.endGeometry;
                heldStart = body.endHeld;
            }
            return true;
        } catch (...) {
            copyError = std::current_exception();
            return false;
        }
    }

    /// Lets go of the room for one body at a time, once the block is settled. It was taken on a settling thread, whose
    /// memory the model's thread cannot use again: for 100,000 boxes, 1.5 MB.
    void DropRoom() {
        decltype(faces)().swap(faces);
        for (ObjectIDs* ids : {&edges, &vertices, &parts, &corners})
            ObjectIDs().swap(*ids);
        for (std::vector<const Record*>* records : {&holders, &edgeRecords, &vertexRecords})
            std::vector<const Record*>().swap(*records);
        decltype(ringEnds)().swap(ringEnds);
        decltype(points)().swap(points);
        decltype(outline)().swap(outline);
    }

    /// Lets go of the lists, once all of its bodies are written.
    void Release() {
        decltype(bodies)(bodies.get_allocator()).swap(bodies);
        decltype(copies)(copies.get_allocator()).swap(copies);
        std::vector<Uncopied>().swap(uncopied);
        ObjectIDs().swap(held);
        std::vector<Thrown>().swap(errors);
        std::vector<Upper>().swap(uppers);
    }

    /// The id of the object of `copies[index]`.
    ObjectID ObjectOf(std::size_t index) const { return UpperOf(index) | copies[index].object; }
    ObjectID UpperOf(std::size_t index) const {
        if (uppers.size() == 1)
            return uppers.front().second;
        return (std::ranges::upper_bound(uppers, index, {}, &Upper::first) - 1)->second;
    }

    /// The new point or plane of the record of `copies[index]`, as `Write` sets it where the record has no copy.
    std::variant<Point3d, Plane> NewValue(std::size_t index) const {
        if (const Record* copy = copies[index].copy.get())
            return copy->type == nObjectType::Vertex ? std::variant<Point3d, Plane>(copy->As<VertexData>().point)
                                                     : copy->As<FaceData>().plane;
        return std::ranges::lower_bound(uncopied, index, {}, &Uncopied::first)->second;
    }

    std::vector<Body, Memory::Allocator<Body>> bodies;
    /// Body by body, ascending by id, until the copies are made.
    std::vector<NewGeometry> geometry;
    /// The copy of each of `geometry`'s records that holds its new point or plane, or null where `Modify` would change
    /// the record in place.
    std::vector<History::CopyInPlace, Memory::Allocator<History::CopyInPlace>> copies;
    /// Where the upper 32 bits of the ids of `copies`, which keep the lower ones, change: by index, ascending, the
    /// first at 0.
    using Upper = std::pair<std::size_t, ObjectID>;
    std::vector<Upper> uppers;
    /// The new values of the records without a copy, by their index in `copies`, ascending.
    using Uncopied = std::pair<std::size_t, std::variant<Point3d, Plane>>;
    std::vector<Uncopied> uncopied;
    /// The attributes of each body and its parts, body by body, ascending. They are moved as they are when the body
    /// is written, since bodies may share some.
    ObjectIDs held;
    /// What reading a body threw, by its place in `bodies`, ascending: see `ErrorOf`.
    using Thrown = std::pair<std::size_t, std::exception_ptr>;
    std::vector<Thrown> errors;
    /// What making the copies threw.
    std::exception_ptr copyError;

private:
    /// A face, and where the starts of its loops' coedges lie in `corners`: the outline first, then the holes.
    struct Face {
        const Record* record;
        std::size_t firstRing, endRing;
    };

    /// False if the plain way must move the body.
    bool SettleBody(ObjectID body) {
        if (!transform.isInvertible() || transform.isMirror())
            return false;
        if (transform == Transf3d::kIdentity)
            return true;
        faces.clear();
        edges.clear();
        vertices.clear();
        edgeRecords.clear();
        vertexRecords.clear();
        corners.clear();
        ringEnds.clear();
        points.clear();
        if (!Gather(history.Get(body, nObjectType::Body)))
            return false;
        points.reserve(vertices.size());
        for (const Record* vertex : vertexRecords) {
            points.push_back(transform * vertex->As<VertexData>().point);
            if (!points.back().isFinite())
                return false;
            CheckData(MakeRecord(VertexData{points.back()}));
        }
        for (const Record* edge : edgeRecords)
            if (PointOf(edge->Children()[0]).isEqual(PointOf(edge->Children()[1])))
                return false;
        const std::size_t firstVertex = geometry.size();
        for (std::size_t i = 0; i < vertices.size(); ++i)
            if (vertexRecords[i]->As<VertexData>().point != points[i])
                geometry.push_back({vertices[i], vertexRecords[i], points[i]});
        const std::size_t firstFace = geometry.size();
        for (std::size_t face = 0; face < faces.size(); ++face) {
            std::optional<Plane> plane = FittedPlane(face);
            if (!plane)
                return false;
            CheckData(MakeRecord(FaceData{*plane}));
            if (faces[face].record->As<FaceData>().plane != *plane)
                geometry.push_back({faces[face].record->id, faces[face].record, *plane});
        }
        // Written in the order of ids, so that the log of a large move stays in few runs for the commit to merge.
        const auto byId = [](const NewGeometry& a, const NewGeometry& b) { return a.id < b.id; };
        std::sort(geometry.begin() + firstFace, geometry.end(), byId);
        std::inplace_merge(geometry.begin() + firstVertex, geometry.begin() + firstFace, geometry.end(), byId);
        return true;
    }

    /// Lists the parts and the attributes; false if a curve or surface is shared beyond the body. Sorted lists
    /// rather than hashed sets, since most bodies are small.
    bool Gather(const Record& body) {
        holders.assign({&body});
        for (ObjectID child : body.Children()) {
            const Record& record = history.Get(child);
            if (record.type == nObjectType::Edge) {
                edges.push_back(child);
                continue;
            }
            for (ObjectID shell : record.Children())
                for (ObjectID face : history.Get(shell, nObjectType::Shell).Children()) {
                    const Record& faceRecord = history.Get(face, nObjectType::Face);
                    faces.push_back({&faceRecord, ringEnds.size(), ringEnds.size() + faceRecord.Children().size()});
                    holders.push_back(&faceRecord);
                    for (ObjectID loop : faceRecord.Children()) {
                        for (ObjectID coedge : history.Get(loop).Children()) {
                            const Record& use = history.Get(coedge);
                            const ObjectID edge = use.Children().front();
                            const IdRange ends = history.Get(edge).Children();
                            corners.push_back(ends[use.As<CoedgeData>().forward ? 0 : 1]);
                            edges.push_back(edge);
                        }
                        ringEnds.push_back(corners.size());
                    }
                }
        }
        SortUnique(edges);
        edgeRecords.reserve(edges.size());
        for (ObjectID edge : edges) {
            const Record& record = history.Get(edge, nObjectType::Edge);
            edgeRecords.push_back(&record);
            holders.push_back(&record);
            vertices.insert(vertices.end(), record.Children().begin(), record.Children().end());
        }
        SortUnique(vertices);
        vertexRecords.reserve(vertices.size());
        for (ObjectID vertex : vertices) {
            vertexRecords.push_back(&history.Get(vertex, nObjectType::Vertex));
            holders.push_back(vertexRecords.back());
        }
        const std::size_t heldStart = held.size();
        for (const Record* holder : holders)
            held.insert(held.end(), holder->Attributes().begin(), holder->Attributes().end());
        std::sort(held.begin() + heldStart, held.end());
        held.erase(std::unique(held.begin() + heldStart, held.end()), held.end());
        // Curves and surfaces name their owners among the edges and faces; listed when the first is met.
        parts.clear();
        for (auto id = held.begin() + heldStart; id != held.end();) {
            const Record* attribute = history.Find(*id);
            if (!attribute) {
                id = held.erase(id);
                continue;
            }
            if (IsCurveOrSurface(attribute->type)) {
                if (parts.empty()) {
                    parts = edges;
                    for (const Face& face : faces)
                        parts.push_back(face.record->id);
                    parts.insert(parts.end(), vertices.begin(), vertices.end());
                    parts.push_back(body.id);
                    SortUnique(parts);
                }
                for (ObjectID owner : attribute->Owners())
                    if (!std::ranges::binary_search(parts, owner))
                        return false;
            }
            ++id;
        }
        return true;
    }

    static void SortUnique(ObjectIDs& ids) {
        std::ranges::sort(ids);
        ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    }

    const Point3d& PointOf(ObjectID vertex) const {
        return points[std::ranges::lower_bound(vertices, vertex) - vertices.begin()];
    }

    /// The face's plane through its moved outline, as the writer would fit it; nothing if it is no longer flat.
    std::optional<Plane> FittedPlane(std::size_t index) {
        const Face& face = faces[index];
        const auto ring = [&](std::size_t i) {
            return std::span(corners).subspan(i == 0 ? 0 : ringEnds[i - 1],
                                              ringEnds[i] - (i == 0 ? 0 : ringEnds[i - 1]));
        };
        outline.clear();
        for (ObjectID corner : ring(face.firstRing))
            outline.push_back(PointOf(corner));
        const auto plane = FitPlane(outline);
        if (!plane)
            return std::nullopt;
        for (std::size_t i = face.firstRing; i < face.endRing; ++i)
            for (ObjectID corner : ring(i))
                if (!plane->contains(PointOf(corner), kFlatnessTolerance))
                    return std::nullopt;
        return plane;
    }

    const History& history;
    const Transf3d& transform;
    // Room for one body at a time.
    std::vector<Face> faces;
    ObjectIDs edges, vertices, parts;
    std::vector<const Record*> holders, edgeRecords, vertexRecords;
    /// The start of every coedge of every face, loop by loop; `ringEnds` says where each loop's end.
    ObjectIDs corners;
    std::vector<std::size_t> ringEnds;
    /// Where each of `vertices` goes.
    std::vector<Point3d> points;
    /// The outline of the face being fitted.
    Ring outline;
};

BodyMoves::BodyMoves(History& history, std::span<const ObjectID> bodies, const Transf3d& transform)
    : history(history), transform(transform), order(bodies) {}

BodyMoves::~BodyMoves() = default;

bool BodyMoves::Ready() {
    while (settler < settlers.size() && settlers[settler]->bodies.size() == next) {
        settlers[settler++]->Release();
        next = 0;
    }
    if (settler < settlers.size())
        return true;
    if (settledBodies == order.size())
        return false;
    SettleRound();
    return true;
}

void BodyMoves::SettleRound() {
    // About as many copies as `WriteMany` puts at once: a round's copies then go back as the next round's are made.
    // The first round is short, and tells how many copies the bodies make.
    constexpr std::size_t kCopiesPerRound = std::size_t{1} << 17, kFirstBlocks = 16;
    std::size_t blocks = kFirstBlocks;
    if (settledCopies > 0)
        blocks = std::max<std::size_t>(1, kCopiesPerRound * settledBodies / settledCopies / kBodiesPerBlock);
    else if (settledBodies > 0)
        blocks = 2 * (settledBodies / kBodiesPerBlock);
    const auto round = order.subspan(settledBodies, std::min(blocks * kBodiesPerBlock, order.size() - settledBodies));
    blocks = (round.size() + kBodiesPerBlock - 1) / kBodiesPerBlock;
    // The last round's lists have all gone back, and its settlers hold its memory.
    settlers.clear();
    memory = std::make_unique<Memory>();
    settler = next = 0;
    for (std::size_t i = 0; i < blocks; ++i)
        settlers.push_back(std::make_unique<Settler>(history, this->transform, *memory));
    const std::size_t threads = std::clamp<std::size_t>(round.size() / kBodiesPerThread, 1, Cores());
    // The model is for one thread at a time, but reading it while nothing writes is safe. Each new point or plane is
    // written into a copy of its record, made here too while the block's records are fresh in the cache, so that
    // writing a body costs its thread little more than putting the copies in their slots.
    OnThreads(threads, blocks, [&](std::size_t block) {
        const auto own =
            round.subspan(block * kBodiesPerBlock, std::min(kBodiesPerBlock, round.size() - block * kBodiesPerBlock));
        // Taken here rather than before, so that each piece of the move's memory holds the lists of a few
        // neighbouring blocks, and goes back once they are written.
        settlers[block]->bodies.reserve(own.size());
        for (ObjectID body : own)
            settlers[block]->Settle(body);
        settlers[block]->DropRoom();
        settlers[block]->Copy();
    });
    memory->Seal();
    std::size_t copies = 0;
    for (const auto& settler : settlers)
        copies += settler->copies.size();
    for (const auto& settler : settlers)
        if (settler->copyError)
            std::rethrow_exception(settler->copyError);
    settledBodies += round.size();
    settledCopies += copies;
    // The log gets room for this round and for what the rest will write if their bodies are like those so far. Where
    // a later round finds that it falls short, it grows with some room to spare, as the estimate was wrong before.
    const std::size_t rest = order.size() - settledBodies;
    const std::size_t expected = copies + (settledCopies * rest + settledBodies - 1) / settledBodies;
    history.GetModel().ExpectMore(expected, settledBodies == round.size() ? 0 : expected / 8);
}

bool BodyMoves::Write(ObjectID body) {
    Require(Ready(), "The bodies are written in another order than they were settled.");
    Settler& from = *settlers[settler];
    const Settler::Body& settled = from.bodies[next];
    Require(settled.id == body, "The bodies are written in another order than they were settled.");
    const std::size_t geometryStart = next == 0 ? 0 : from.bodies[next - 1].endGeometry;
    const std::size_t heldStart = next == 0 ? 0 : from.bodies[next - 1].endHeld;
    if (const std::exception_ptr error = from.ErrorOf(next++))
        std::rethrow_exception(error);
    if (!settled.settled)
        return false;
    // A body listed again, or one that shares a record with one written before it, was settled from what its records
    // held then: the plain way moves it from where it is now, as a move of it alone would.
    for (std::size_t i = geometryStart; i < settled.endGeometry; ++i)
        if (history.Share(from.ObjectOf(i)).Handle() != from.copies[i].of)
            return false;
    attributes.clear();
    for (std::size_t i = heldStart; i < settled.endHeld; ++i) {
        const RecordPtr& attribute = history.Share(from.held[i]);
        RecordPtr moved = TransformAttribute(attribute, transform);
        if (!moved)
            return false;
        CheckData(*moved);
        if (moved != attribute)
            attributes.emplace_back(from.held[i], std::move(moved));
    }
    // Everything is settled: write the copies, or change the records in place where this edit may.
    for (std::size_t i = geometryStart; i < settled.endGeometry; ++i) {
        History::CopyInPlace& put = from.copies[i];
        const ObjectID object = from.ObjectOf(i);
        // Read before the copy goes, as storing it may fail.
        const std::variant<Point3d, Plane> value = from.NewValue(i);
        if (!history.PutCopy(object, put.of, std::move(put.copy)))
            SetGeometry(history.Modify(object), value);
    }
    partsEnd = history.GetModel().EditMark();
    for (const auto& [id, attribute] : attributes)
        history.ReplaceData(id, *attribute);
    return true;
}

std::size_t BodyMoves::WriteMany(std::span<const ObjectID> bodies) {
    // Fewer bodies than this are written one by one.
    constexpr std::size_t kLeast = 64;
    // About as many copies are put at a time at most, so that the lists of the blocks written go back to the system
    // while the log grows, rather than all being held beside all of the log; as many give each thread a share.
    constexpr std::size_t kMostCopies = std::size_t{1} << 17;
    // The bodies taken: each after the last, with its records above those of the one before, so that no two write
    // the same record.
    std::vector<std::span<History::CopyInPlace>> pieces;
    ObjectIDs taken;
    std::vector<std::size_t> ends;
    if (!Ready())
        return 0;
    std::size_t at = settler, atNext = next, count = 0;
    ObjectID last = INVALID_ID, upper = INVALID_ID;
    while (taken.size() < bodies.size() && count < kMostCopies) {
        for (; at < settlers.size() && settlers[at]->bodies.size() == atNext; ++at)
            atNext = 0;
        if (at == settlers.size())
            break;
        Settler& from = *settlers[at];
        const Settler::Body& body = from.bodies[atNext];
        if (body.id != bodies[taken.size()] || !body.plain)
            break;
        const std::size_t begin = atNext == 0 ? 0 : from.bodies[atNext - 1].endGeometry;
        if (begin < body.endGeometry) {
            const ObjectID first = from.ObjectOf(begin);
            if (count > 0 && (first <= last || History::CopyInPlace::Upper(first) != upper))
                break;
            upper = History::CopyInPlace::Upper(first);
            last = from.ObjectOf(body.endGeometry - 1);
            const std::span<History::CopyInPlace> own(from.copies.data() + begin, body.endGeometry - begin);
            if (!pieces.empty() && pieces.back().data() + pieces.back().size() == own.data())
                pieces.back() = {pieces.back().data(), pieces.back().size() + own.size()};
            else
                pieces.push_back(own);
            count += own.size();
        }
        taken.push_back(body.id);
        ends.push_back(count);
        ++atNext;
    }
    if (taken.size() < kLeast)
        return 0;
    Model& model = history.GetModel();
    const std::size_t mark = model.EditMark();
    if (!history.PutCopies(pieces, upper))
        return 0;
    model.NoteMotions(history, taken, ends, transform, mark);
    for (; settler < at; ++settler)
        settlers[settler]->Release();
    next = atNext;
    partsEnd = model.EditMark();
    return taken.size();
}

bool TransformBody(History& history, ObjectID body, const Transf3d& transform) {
    return BodyMoves(history, std::span(&body, 1), transform).Write(body);
}

} // namespace Gryph
