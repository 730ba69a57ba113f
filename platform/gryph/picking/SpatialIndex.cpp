#include "gryph/picking/SpatialIndex.h"

#include "gryph/Measures.h"
#include "gryph/model/Placements.h"
#include "gryph/model/Threads.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <iterator>
#include <thread>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace Gryph {
namespace {

/// Fewer boxes than this for each thread are measured on the calling thread alone: a thread costs about as much to
/// start as a few hundred boxes do to measure.
constexpr std::size_t kBoxesPerThread = 1024;
/// The boxes that a thread measures at a time.
constexpr std::size_t kBoxesPerBlock = 256;
/// After measuring or building a tree over this many boxes, the memory that the helping threads freed is handed back.
constexpr std::size_t kManyBoxes = 10'000;

/// Hands back to the system what other threads freed, which the allocator would keep for them in their arenas: the
/// tree builder's nodes, made on its threads, are several times the tree that is kept.
void GiveBackFreed() {
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

Interval3d BoxAround(std::initializer_list<Point3d> points) {
    Interval3d box;
    for (const Point3d& point : points)
        box.extend(point);
    return box;
}

/// Measures the boxes of the entries at these positions, which are of elements that are not instances, in place and on
/// several threads when there are many. The model is for one thread at a time, but reading it while nothing writes is
/// safe.
void MeasureBoxes(const History& history, std::vector<HistoryIndex::Entry>& entries,
                  const std::vector<std::uint32_t>& positions) {
    const std::size_t blocks = (positions.size() + kBoxesPerBlock - 1) / kBoxesPerBlock;
    const std::size_t threads = std::clamp<std::size_t>(positions.size() / kBoxesPerThread, 1, Cores());
    OnThreads(threads, blocks, [&](std::size_t block) {
        for (std::size_t i = block * kBoxesPerBlock; i < std::min(positions.size(), (block + 1) * kBoxesPerBlock);
             ++i) {
            HistoryIndex::Entry& entry = entries[positions[i]];
            entry.box = BoxOf(history, entry.element);
        }
    });
}

std::size_t HashOf(ObjectID element) {
    const std::uint64_t hash = element * 0x9E3779B97F4A7C15ULL;
    return hash ^ (hash >> 32);
}

bool IsShift(const Transf3d& transform) {
    return transform == Transf3d::translation(transform.origin().asVector());
}

} // namespace

IndexedShape::IndexedShape(const History& history, const Record& element)
    : geometry(Tessellate(history, element.id, TessellationDetail::ShapeOnly)) {}

const BoxTree& IndexedShape::Triangles() {
    if (!triangles)
        triangles.emplace(geometry.indices.size() / 3, [&](std::size_t i) {
            const std::uint32_t* corners = &geometry.indices[3 * i];
            return BoxAround({geometry.points[corners[0]], geometry.points[corners[1]], geometry.points[corners[2]]});
        });
    return *triangles;
}

const BoxTree& IndexedShape::Edges() {
    if (!edges)
        edges.emplace(geometry.edges.size(), [&](std::size_t i) {
            return BoxAround({geometry.edges[i].from, geometry.edges[i].to});
        });
    return *edges;
}

const BoxTree& IndexedShape::Vertices() {
    if (vertices)
        return *vertices;
    // Meshes and images have no vertices of their own, but their corners are snapped to all the same.
    if (geometry.vertices.empty()) {
        for (const Point3d& point : geometry.points)
            geometry.vertices.push_back({geometry.patches.front().object, point});
        for (const Tessellation::Edge& edge : geometry.edges)
            geometry.vertices.insert(geometry.vertices.end(), {{edge.object, edge.from}, {edge.object, edge.to}});
    }
    return vertices.emplace(geometry.vertices.size(),
                            [&](std::size_t i) { return BoxAround({geometry.vertices[i].point}); });
}

void HistoryIndex::Search(const BoxTree::BoxTest& test, const std::function<void(const Entry&)>& visit) {
    const BoxTree::Visitor consider = [&](std::size_t position) {
        if (const Entry& entry = entries[position]; !entry.box.isNull() && test(entry.box))
            visit(entry);
    };
    tree.Search(test, consider);
    for (std::size_t position = treeSize; position < entries.size(); ++position)
        consider(position);
}

const Interval3d* HistoryIndex::FindBox(ObjectID element) const {
    const std::uint32_t position = slots[SlotOf(element)];
    return position == kFree ? nullptr : &entries[position].box;
}

IndexedShape& HistoryIndex::ShapeOf(const History& history, const Record& element) {
    std::unique_ptr<IndexedShape>& shape = shapes[element.id];
    if (!shape)
        shape = std::make_unique<IndexedShape>(history, element);
    return *shape;
}

void HistoryIndex::MarkStale(const ObjectIDs& objects) {
    stale.insert(stale.end(), objects.begin(), objects.end());
    // Many changes between two searches list the same objects again and again.
    constexpr std::size_t kMostRepeats = 4096;
    if (stale.size() > 2 * staleSorted + kMostRepeats) {
        std::ranges::sort(stale);
        stale.erase(std::ranges::unique(stale).begin(), stale.end());
        staleSorted = stale.size();
    }
}

void HistoryIndex::Drop(ObjectID element) {
    shapes.erase(element);
    const std::size_t slot = SlotOf(element);
    if (const std::uint32_t position = slots[slot]; position != kFree) {
        Free(slot);
        entries[position] = {INVALID_ID, {}};
    }
}

void HistoryIndex::Add(ObjectID element, const Interval3d& box) {
    entries.push_back({element, box});
    Place(element, entries.size() - 1);
}

void HistoryIndex::Shift(const ObjectIDs& elements, const Vector3d& offset) {
    // When many move, their boxes move in place and the tree is built again; a few leave the tree, as changed
    // elements do.
    const bool inPlace = 8 * elements.size() >= treeSize;
    for (const ObjectID element : elements) {
        const std::size_t slot = SlotOf(element);
        if (slots[slot] == kFree)
            continue;
        shapes.erase(element);
        const std::uint32_t position = slots[slot];
        Interval3d box = entries[position].box;
        if (!box.isNull())
            box = {box.min + offset, box.max + offset};
        if (inPlace || position >= treeSize) {
            entries[position].box = box;
            treeMoved = treeMoved || position < treeSize;
        } else {
            // The slot is the element's wherever its entry goes.
            entries[position] = {INVALID_ID, {}};
            slots[slot] = static_cast<std::uint32_t>(entries.size());
            entries.push_back({element, box});
        }
    }
    tidy = false;
}

bool HistoryIndex::Tidy() {
    tidy = true;
    bounds = {};
    for (const Entry& entry : entries)
        bounds.extend(entry.box);

    constexpr std::size_t kMaxUntidy = 256;
    if (!std::exchange(treeMoved, false) && entries.size() - treeSize <= kMaxUntidy &&
        entries.size() <= 2 * living + kMaxUntidy)
        return false;
    if (std::erase_if(entries, [](const Entry& entry) { return entry.element == INVALID_ID; }) > 0)
        Rehash(entries.size());
    treeSize = entries.size();
    // The old tree goes first, so that the two are never held together.
    tree = {};
    tree = BoxTree(treeSize, [&](std::size_t position) { return entries[position].box; });
    return true;
}

std::size_t HistoryIndex::SlotOf(ObjectID element) const {
    const std::size_t mask = slots.size() - 1;
    std::size_t slot = HashOf(element) & mask;
    while (slots[slot] != kFree && entries[slots[slot]].element != element)
        slot = (slot + 1) & mask;
    return slot;
}

void HistoryIndex::Place(ObjectID element, std::size_t position) {
    Require(position < kFree, "A history has too many elements to index.");
    if (2 * (living + 1) > slots.size())
        Rehash(2 * (living + 1));
    std::uint32_t& slot = slots[SlotOf(element)];
    living += slot == kFree;
    slot = static_cast<std::uint32_t>(position);
}

void HistoryIndex::Free(std::size_t slot) {
    // Linear probing leaves no gap in a run: each later entry of the run that may sit in the hole moves into it.
    const std::size_t mask = slots.size() - 1;
    std::size_t hole = slot;
    for (std::size_t next = (hole + 1) & mask; slots[next] != kFree; next = (next + 1) & mask) {
        const std::size_t home = HashOf(entries[slots[next]].element) & mask;
        if (((next - home) & mask) >= ((next - hole) & mask)) {
            slots[hole] = slots[next];
            hole = next;
        }
    }
    slots[hole] = kFree;
    --living;
}

void HistoryIndex::Rehash(std::size_t capacity) {
    slots.assign(std::bit_ceil(std::max(2 * capacity, kFewestSlots)), kFree);
    living = 0;
    for (std::size_t position = 0; position < entries.size(); ++position)
        if (const ObjectID element = entries[position].element; element != INVALID_ID) {
            std::uint32_t& slot = slots[SlotOf(element)];
            living += slot == kFree;
            slot = static_cast<std::uint32_t>(position);
        }
}

SpatialIndex& SpatialIndex::Instance() {
    // Never destroyed, so that its trees are not released while Embree's threads are shutting down.
    static SpatialIndex& index = *new SpatialIndex;
    return index;
}

SpatialIndex::SpatialIndex()
    : observer([this](const auto& changes) { OnChanges(changes); }, ModelObserver::Role::Cache) {}

HistoryIndex& SpatialIndex::Of(const History& history) {
    FollowOpenTransactions();
    const auto [entry, isNew] = indexes.try_emplace(history.Id());
    HistoryIndex& index = entry->second;
    if (isNew)
        index.stale = history.Elements();
    if (std::exchange(index.generation, generation) != generation)
        Refresh(history, index);
    return index;
}

void SpatialIndex::OnChanges(const std::vector<ModelChangeData>& changes) {
    ++generation;
    for (const ModelChangeData& change : changes)
        if (change.kind == ChangeKind::ModelEmptying || change.kind == ChangeKind::ModelReplaced) {
            indexes.clear();
            provisional.clear();
            revision.reset();
        } else if (change.kind == ChangeKind::HistoryDeleted) {
            indexes.erase(change.history);
        } else {
            Follow(change);
        }
}

void SpatialIndex::Follow(const ModelChangeData& change) {
    const auto found = indexes.find(change.history);
    if (found == indexes.end())
        return;
    ObjectIDs shifted;
    for (const Motion& motion : change.motions)
        if (IsShift(motion.transform)) {
            found->second.Shift(motion.elements, motion.transform.origin().asVector());
            shifted.insert(shifted.end(), motion.elements.begin(), motion.elements.end());
        }
    if (shifted.empty())
        return MarkStale(change.history, change.touched);
    if (!std::ranges::is_sorted(shifted))
        std::ranges::sort(shifted);
    ObjectIDs rest;
    std::ranges::set_difference(change.touched, shifted, std::back_inserter(rest));
    found->second.MarkStale(rest);
}

void SpatialIndex::MarkStale(HistoryID history, const ObjectIDs& objects) {
    if (const auto index = indexes.find(history); index != indexes.end())
        index->second.MarkStale(objects);
}

void SpatialIndex::FollowOpenTransactions() {
    const Model& model = CurrentModel();
    if (std::exchange(revision, model.Revision()) == model.Revision())
        return;
    ++generation;
    for (const auto& [history, touched] : std::exchange(provisional, {}))
        MarkStale(history, touched);
    for (const auto& [history, changes] : model.PendingChanges())
        MarkStale(history, provisional[history] = TouchedBy(model.Get(history), changes));
}

void SpatialIndex::Refresh(const History& history, HistoryIndex& index) {
    std::set<HistoryID> resized;
    for (const auto& [id, box] : index.placedBounds)
        if (const History* definition = history.GetModel().Find(id); !definition || Of(*definition).Bounds() != box)
            resized.insert(id);
    if (!resized.empty())
        for (ObjectID id : history.AllOfType(nObjectType::Group))
            if (const Record& group = history.Get(id); resized.contains(group.As<GroupData>().history))
                index.MarkStale(group.Children().toVector());
    for (HistoryID id : resized)
        index.placedBounds.erase(id);

    if (index.stale.empty() && index.tidy)
        return;
    // Instances and bodies whose faces are indexed are placed here; the boxes of the rest are measured together.
    ObjectIDs stale = std::exchange(index.stale, {});
    index.staleSorted = 0;
    std::ranges::sort(stale);
    stale.erase(std::ranges::unique(stale).begin(), stale.end());
    // Room for them all at once where they outnumber the rest, as at the first query. Reserving a little more each
    // time would copy the whole table each time.
    if (stale.size() > index.entries.size()) {
        index.entries.reserve(index.entries.size() + stale.size());
        index.Rehash(index.living + stale.size());
    }
    // The entries of the elements whose boxes are measured are made first, and measured where they lie.
    std::vector<std::uint32_t> measured;
    for (ObjectID element : stale) {
        index.Drop(element);
        if (!IsElement(history.TypeOf(element)))
            continue;
        const std::optional<Interval3d> box = KnownBoxOf(history, index, element);
        if (!box)
            measured.push_back(static_cast<std::uint32_t>(index.entries.size()));
        index.Add(element, box.value_or(Interval3d{}));
    }
    MeasureBoxes(history, index.entries, measured);
    const std::size_t measuredCount = measured.size();
    // Freed before the memory is given back.
    measured = {};
    stale = {};
    if (index.Tidy() ? index.treeSize >= kManyBoxes : measuredCount >= kManyBoxes)
        GiveBackFreed();
}

std::optional<Interval3d> SpatialIndex::KnownBoxOf(const History& history, HistoryIndex& index, ObjectID element) {
    const auto* instance = history.FindData<InstanceData>(element);
    if (!instance) {
        // A body that operations work on near their tools keeps the boxes of its faces.
        return history.Faces().BoxIfIndexed(history, element);
    }
    const History* definition = DefinitionOf(history, element);
    if (!definition)
        return Interval3d{};
    return instance->transform * (index.placedBounds[definition->Id()] = Of(*definition).Bounds());
}

} // namespace Gryph
