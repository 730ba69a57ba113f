#include "gryph/picking/SpatialIndex.h"

#include "gryph/Measures.h"
#include "gryph/model/Placements.h"
#include "gryph/model/Threads.h"

#include <algorithm>
#include <atomic>
#include <iterator>
#include <thread>

namespace Gryph {
namespace {

/// Fewer boxes than this for each thread are measured on the calling thread alone: a thread costs about as much to
/// start as a few hundred boxes do to measure.
constexpr std::size_t kBoxesPerThread = 1024;
/// The boxes that a thread measures at a time.
constexpr std::size_t kBoxesPerBlock = 256;

Interval3d BoxAround(std::initializer_list<Point3d> points) {
    Interval3d box;
    for (const Point3d& point : points)
        box.extend(point);
    return box;
}

/// The boxes of elements that are not instances, measured on several threads when there are many. The model is for one
/// thread at a time, but reading it while nothing writes is safe.
std::vector<Interval3d> BoxesOf(const History& history, const ObjectIDs& elements) {
    std::vector<Interval3d> boxes(elements.size());
    const std::size_t blocks = (elements.size() + kBoxesPerBlock - 1) / kBoxesPerBlock;
    const std::size_t threads = std::clamp<std::size_t>(elements.size() / kBoxesPerThread, 1, Cores());
    OnThreads(threads, blocks, [&](std::size_t block) {
        for (std::size_t i = block * kBoxesPerBlock; i < std::min(elements.size(), (block + 1) * kBoxesPerBlock); ++i)
            boxes[i] = BoxOf(history, elements[i]);
    });
    return boxes;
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

void HistoryIndex::Search(const BoxTree::BoxTest& test, const std::function<void(Entry&)>& visit) {
    const BoxTree::Visitor consider = [&](std::size_t position) {
        if (Entry& entry = entries[position]; !entry.box.isNull() && test(entry.box))
            visit(entry);
    };
    tree.Search(test, consider);
    for (std::size_t position = treeSize; position < entries.size(); ++position)
        consider(position);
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
    if (const auto node = positions.extract(element))
        entries[node.mapped()] = {INVALID_ID, {}};
}

void HistoryIndex::Add(ObjectID element, const Interval3d& box) {
    positions[element] = entries.size();
    entries.push_back({element, box});
}

void HistoryIndex::Shift(const ObjectIDs& elements, const Vector3d& offset) {
    // When many move, their boxes move in place and the tree is built again; a few leave the tree, as changed
    // elements do.
    const bool inPlace = 8 * elements.size() >= treeSize;
    for (const ObjectID element : elements) {
        const auto found = positions.find(element);
        if (found == positions.end())
            continue;
        Entry& entry = entries[found->second];
        Interval3d box = entry.box;
        if (!box.isNull())
            box = {box.min + offset, box.max + offset};
        if (inPlace || found->second >= treeSize) {
            entry.box = box;
            entry.shape.reset();
            treeMoved = treeMoved || found->second < treeSize;
        } else {
            entry = {INVALID_ID, {}};
            found->second = entries.size();
            entries.push_back({element, box});
        }
    }
    tidy = false;
}

void HistoryIndex::Tidy() {
    tidy = true;
    bounds = {};
    for (const Entry& entry : entries)
        bounds.extend(entry.box);

    constexpr std::size_t kMaxUntidy = 256;
    if (!std::exchange(treeMoved, false) && entries.size() - treeSize <= kMaxUntidy &&
        entries.size() <= 2 * positions.size() + kMaxUntidy)
        return;
    if (std::erase_if(entries, [](const Entry& entry) { return entry.element == INVALID_ID; }) > 0)
        for (std::size_t position = 0; position < entries.size(); ++position)
            positions[entries[position].element] = position;
    treeSize = entries.size();
    tree = BoxTree(treeSize, [&](std::size_t position) { return entries[position].box; });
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
        index.positions.reserve(index.positions.size() + stale.size());
    }
    ObjectIDs measured;
    for (ObjectID element : stale) {
        index.Drop(element);
        if (!IsElement(history.TypeOf(element)))
            continue;
        if (const std::optional<Interval3d> box = KnownBoxOf(history, index, element))
            index.Add(element, *box);
        else
            measured.push_back(element);
    }
    const std::vector<Interval3d> boxes = BoxesOf(history, measured);
    for (std::size_t i = 0; i < measured.size(); ++i)
        index.Add(measured[i], boxes[i]);
    index.Tidy();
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
