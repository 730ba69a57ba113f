#include "gryph/picking/SpatialIndex.h"

#include "gryph/Measures.h"
#include "gryph/model/Placements.h"

namespace Gryph {
namespace {

Interval3d BoxAround(std::initializer_list<Point3d> points) {
    Interval3d box;
    for (const Point3d& point : points)
        box.extend(point);
    return box;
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

void HistoryIndex::Drop(ObjectID element) {
    if (const auto node = positions.extract(element))
        entries[node.mapped()] = {INVALID_ID, {}};
}

void HistoryIndex::Add(ObjectID element, const Interval3d& box) {
    positions[element] = entries.size();
    entries.push_back({element, box});
}

void HistoryIndex::Tidy() {
    bounds = {};
    for (const Entry& entry : entries)
        bounds.extend(entry.box);

    constexpr std::size_t kMaxUntidy = 256;
    if (entries.size() - treeSize <= kMaxUntidy && entries.size() <= 2 * positions.size() + kMaxUntidy)
        return;
    std::erase_if(entries, [](const Entry& entry) { return entry.element == INVALID_ID; });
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
    if (isNew) {
        const ObjectIDs elements = history.Elements();
        index.stale.insert(elements.begin(), elements.end());
    }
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
            MarkStale(change.history, change.touched);
        }
}

void SpatialIndex::MarkStale(HistoryID history, const ObjectIDs& objects) {
    if (const auto index = indexes.find(history); index != indexes.end())
        index->second.stale.insert(objects.begin(), objects.end());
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
                index.stale.insert(group.children.begin(), group.children.end());
    for (HistoryID id : resized)
        index.placedBounds.erase(id);

    if (index.stale.empty())
        return;
    for (ObjectID element : std::exchange(index.stale, {})) {
        index.Drop(element);
        if (IsElement(history.TypeOf(element)))
            index.Add(element, BoxOfElement(history, index, element));
    }
    index.Tidy();
}

Interval3d SpatialIndex::BoxOfElement(const History& history, HistoryIndex& index, ObjectID element) {
    const auto* instance = history.FindData<InstanceData>(element);
    if (!instance) {
        // A body that operations work on near their tools keeps the boxes of its faces.
        if (const std::optional<Interval3d> box = history.Faces().BoxIfIndexed(history, element))
            return *box;
        return BoxOf(history, element);
    }
    const History* definition = DefinitionOf(history, element);
    if (!definition)
        return {};
    return instance->transform * (index.placedBounds[definition->Id()] = Of(*definition).Bounds());
}

} // namespace Gryph
