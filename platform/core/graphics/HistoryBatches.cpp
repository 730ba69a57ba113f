#include "core/graphics/HistoryBatches.h"

#include "gryph/model/Threads.h"

#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/matrix.hpp>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <unordered_set>
#include <utility>

namespace Velmo::Graphics {
namespace {

using JoinedCorners = HistoryBatches::JoinedCorners;

constexpr std::size_t kBatchSize = 12'000;
/// How much a batch takes of elements of their own before it merges them. A model that is opened or an edit of many
/// elements sets them all before the next Commit, and their geometries would otherwise all be held twice over.
constexpr std::size_t kMostAdded = kBatchSize / 4;
constexpr double kCellSize = 512;

std::size_t SizeOf(const GN::Geometry& geometry) {
    return geometry.vertices.size() + 2 * geometry.edges.size() + geometry.points.size();
}

std::uint32_t SizeAsIndex(std::size_t size) {
    return static_cast<std::uint32_t>(size);
}

/// Appends `count` items from `first` on, and answers where they begin.
template <class Item>
std::uint32_t AppendRange(std::vector<Item>& to, const std::vector<Item>& from, std::uint32_t first,
                          std::uint32_t count) {
    const std::uint32_t begin = SizeAsIndex(to.size());
    to.insert(to.end(), from.begin() + first, from.begin() + first + count);
    return begin;
}

std::uint32_t AppendShifted(std::vector<GN::SmoothEdge>& to, const std::vector<GN::SmoothEdge>& from,
                            const glm::vec3& shift) {
    const std::uint32_t begin = SizeAsIndex(to.size());
    for (GN::SmoothEdge line : from) {
        line.start += shift;
        line.end += shift;
        to.push_back(line);
    }
    return begin;
}

/// Appends `count` lines of `from` from `first` on, whose ends lie among the vertices from `fromVertex` on there and
/// from `toVertex` on here, and answers where they begin.
std::uint32_t AppendEdges(GN::EdgeList& to, const GN::EdgeList& from, std::uint32_t first, std::uint32_t count,
                          std::uint32_t fromVertex, std::uint32_t toVertex) {
    const std::uint32_t begin = SizeAsIndex(to.size());
    for (std::uint32_t i = first; i < first + count; ++i)
        to.push_back({from[i].start - fromVertex + toVertex, from[i].end - fromVertex + toVertex});
    return begin;
}

/// Appends lines whose ends are those vertices of `from` that `joined` maps to vertices from `toVertex` on here, and
/// answers where they begin.
std::uint32_t AppendJoinedEdges(GN::EdgeList& to, const GN::EdgeList& from, const std::vector<std::uint32_t>& joined,
                                std::uint32_t toVertex) {
    const std::uint32_t begin = SizeAsIndex(to.size());
    for (const GN::Edge& edge : from)
        to.push_back({toVertex + joined[edge.start], toVertex + joined[edge.end]});
    return begin;
}

/// Where the vertices of a geometry go once those that only plane surfaces use are joined with any other such one in
/// the same place: a plane triangle is shaded with its own normal, so those of its vertices are not read.
JoinedCorners JoinCorners(const GN::Geometry& geometry) {
    const auto count = SizeAsIndex(geometry.vertices.size());
    if (std::ranges::none_of(geometry.surfaces, &GN::Surface::planar))
        return {.count = count};
    std::vector<bool> shaded(count);
    for (const GN::Surface& surface : geometry.surfaces)
        if (!surface.planar)
            for (const std::uint32_t index : surface.indices)
                shaded[index] = true;
    // Each of those in one place becomes the first of them.
    using Place = std::array<std::uint32_t, 3>;
    std::vector<std::pair<Place, std::uint32_t>> places;
    places.reserve(count);
    for (std::uint32_t vertex = 0; vertex < count; ++vertex)
        if (!shaded[vertex])
            places.emplace_back(std::bit_cast<Place>(geometry.vertices[vertex].position), vertex);
    std::ranges::sort(places);
    std::vector<std::uint32_t> first(count);
    for (std::size_t i = 0; i < places.size(); ++i)
        first[places[i].second] =
            i > 0 && places[i - 1].first == places[i].first ? first[places[i - 1].second] : places[i].second;
    JoinedCorners joined{.to = std::vector<std::uint32_t>(count)};
    for (std::uint32_t vertex = 0; vertex < count; ++vertex)
        joined.to[vertex] = shaded[vertex] || first[vertex] == vertex ? joined.count++ : joined.to[first[vertex]];
    if (joined.count == count)
        joined.to.clear();
    return joined;
}

/// Appends `count` of the items that `from` holds from `first` on, or plain ones where it holds none.
template <class Item>
void AppendOptional(std::vector<Item>& to, const std::vector<Item>& from, std::uint32_t first, std::uint32_t count,
                    const Item& plain) {
    if (from.empty())
        to.resize(to.size() + count, plain);
    else
        to.insert(to.end(), from.begin() + first, from.begin() + first + count);
}

/// The index of the surface with these materials in the geometry, added if there is none yet.
std::uint32_t SurfaceIndex(GN::Geometry& geometry, const GN::Surface& like) {
    const GN::Surface& surface = geometry.SurfaceFor(like.front, like.back, like.closed, like.planar);
    return SizeAsIndex(&surface - geometry.surfaces.data());
}

using Extras = HistoryBatches::Extras;
using Moving = HistoryBatches::Moving;

/// Turns or scales a geometry of the history as `group` says, where that keeps its shapes. The positions turn about
/// the origin, so that they stay as exact as they were: a turn by a quarter or a scale by two rounds none of them. A
/// geometry that stays in its cell keeps its origin, as its elements would if they were built again and set there;
/// one that leaves it takes its origin along.
void Turn(GN::Geometry& geometry, const Moving& group) {
    const glm::dmat3& linear = group.linear;
    const glm::dvec3 to = linear * geometry.origin + group.offset;
    const bool stays = glm::round(to / kCellSize) == glm::round(geometry.origin / kCellSize);
    const glm::dvec3 by = stays ? to - geometry.origin : glm::dvec3(0);
    if (!stays)
        geometry.origin = to;
    // What keeps its shapes turns directions as it turns positions, but for its scale.
    const glm::dmat3 turn = linear / std::cbrt(glm::determinant(linear));
    const auto place = [&](glm::vec3& position) { position = glm::vec3(linear * glm::dvec3(position) + by); };
    const auto direct = [&](const glm::vec3& normal) { return glm::vec3(turn * glm::dvec3(normal)); };
    for (GN::Vertex& vertex : geometry.vertices) {
        place(vertex.position);
        vertex.normal = direct(vertex.normal.Unpacked());
    }
    for (GN::SmoothEdge& edge : geometry.smoothEdges) {
        place(edge.start);
        place(edge.end);
        edge.leftNormal = direct(edge.leftNormal);
        edge.rightNormal = direct(edge.rightNormal);
    }
    for (glm::vec3& point : geometry.points)
        place(point);
    geometry.ComputeBounds();
}

/// Counts what is to be appended to a geometry, so that its arrays can be made the right size at once: a batch lasts
/// until its next edit, and the spare room that growing them one by one leaves would stay with it.
class Room {
public:
    Room(GN::Geometry& to, Extras extras) : to(to), extras(extras) {}

    /// A part of a batch's geometry, `from`, laid out as `layout` says.
    template <class Part, class Layout>
    void Add(const GN::Geometry& from, const Part& part, const Layout& layout) {
        vertices += part.vertexCount;
        edges += part.edgeCount;
        if (const auto* seldom = layout.SeldomOf(part)) {
            smoothEdges += seldom->smoothEdgeCount;
            leakingEdges += seldom->leakingEdgeCount;
            points += seldom->pointCount;
        }
        for (const auto& slice : part.SlicesIn(layout.slices))
            AddIndices(from.surfaces[slice.surface], slice.count);
    }
    /// A geometry whose vertices are joined into `vertexCount`.
    void Add(const GN::Geometry& whole, std::size_t vertexCount) {
        vertices += vertexCount;
        edges += whole.edges.size();
        smoothEdges += whole.smoothEdges.size();
        leakingEdges += whole.leakingEdges.size();
        points += whole.points.size();
        for (const GN::Surface& surface : whole.surfaces)
            AddIndices(surface, surface.indices.size());
    }
    /// Geometries to be appended, by element, each with its corners joined unless the batch keeps looks: where it holds
    /// none, the vertices differ only by their normals, which plane surfaces do not read. Gives how each is joined, in
    /// their order, and counts their slices and their seldom-used ranges into those given.
    template <class Added>
    std::vector<JoinedCorners> AddJoined(const Added& added, std::size_t& slices, std::size_t& seldom) {
        std::vector<JoinedCorners> joins;
        joins.reserve(added.size());
        for (const auto& [element, geometry] : added) {
            joins.push_back(extras.looks ? JoinedCorners{.count = SizeAsIndex(geometry->vertices.size())}
                                         : JoinCorners(*geometry));
            Add(*geometry, joins.back().count);
            slices += geometry->surfaces.size();
            seldom += !geometry->smoothEdges.empty() || !geometry->leakingEdges.empty() || !geometry->points.empty();
        }
        return joins;
    }
    /// Makes room for all that was counted.
    void Reserve() const {
        to.vertices.reserve(to.vertices.size() + vertices);
        if (extras.looks)
            to.looks.reserve(to.looks.size() + vertices);
        if (extras.edgeColors)
            to.edgeColors.reserve(to.edgeColors.size() + edges);
        to.edges.reserve(to.edges.size() + edges);
        to.smoothEdges.reserve(to.smoothEdges.size() + smoothEdges);
        to.leakingEdges.reserve(to.leakingEdges.size() + leakingEdges);
        to.points.reserve(to.points.size() + points);
        for (std::size_t i = 0; i < indices.size(); ++i)
            to.surfaces[i].indices.reserve(to.surfaces[i].indices.size() + indices[i]);
    }

private:
    void AddIndices(const GN::Surface& like, std::size_t count) {
        const std::uint32_t surface = SurfaceIndex(to, like);
        if (indices.size() <= surface)
            indices.resize(surface + 1);
        indices[surface] += count;
    }

    GN::Geometry& to;
    Extras extras;
    std::size_t vertices = 0, edges = 0, smoothEdges = 0, leakingEdges = 0, points = 0;
    std::vector<std::size_t> indices;
};

} // namespace

Extent ExtentOf(const GN::Geometry& geometry) {
    if (geometry.bounds.IsEmpty())
        return {};
    return {{geometry.bounds.min + geometry.origin, geometry.bounds.max + geometry.origin}, SizeOf(geometry)};
}

std::uint64_t HistoryBatches::NextMembership() {
    static std::uint64_t last = 0;
    return ++last;
}

HistoryBatches::~HistoryBatches() {
    for (const auto& [cell, batch] : batches)
        scene.RemoveNode(batch.node);
}

const HistoryBatches::Seldom* HistoryBatches::Layout::SeldomOf(const Part& part) const {
    if (!part.seldom)
        return nullptr;
    const auto found = std::ranges::lower_bound(seldom, part.element, {}, &Seldom::element);
    return found != seldom.end() && found->element == part.element ? &*found : nullptr;
}

HistoryBatches::Part HistoryBatches::Part::Of(Gryph::ObjectID element, const GN::Geometry& geometry, Layout& layout) {
    Part part{.element = element,
              .size = SizeAsIndex(SizeOf(geometry)),
              .vertexCount = SizeAsIndex(geometry.vertices.size()),
              .edgeCount = SizeAsIndex(geometry.edges.size()),
              .firstSlice = SizeAsIndex(layout.slices.size()),
              .sliceCount = SizeAsIndex(geometry.surfaces.size()),
              .looks = !geometry.looks.empty(),
              .seldom = !geometry.smoothEdges.empty() || !geometry.leakingEdges.empty() || !geometry.points.empty()};
    for (std::uint32_t i = 0; i < geometry.surfaces.size(); ++i)
        layout.slices.push_back({i, 0, SizeAsIndex(geometry.surfaces[i].indices.size())});
    if (part.seldom)
        layout.seldom.push_back({.element = element,
                                 .smoothEdgeCount = SizeAsIndex(geometry.smoothEdges.size()),
                                 .leakingEdgeCount = SizeAsIndex(geometry.leakingEdges.size()),
                                 .pointCount = SizeAsIndex(geometry.points.size())});
    return part;
}

HistoryBatches::Part HistoryBatches::Part::Copy(const GN::Geometry& from, const Layout& fromLayout, GN::Geometry& to,
                                                Layout& toLayout, Extras extras) const {
    Part copy = *this;
    copy.firstVertex = AppendRange(to.vertices, from.vertices, firstVertex, vertexCount);
    for (std::uint32_t i = copy.firstVertex; i < copy.firstVertex + vertexCount; ++i)
        to.bounds.Add(to.vertices[i].position);
    if (extras.looks)
        AppendOptional(to.looks, from.looks, firstVertex, vertexCount, GN::VertexLook{});
    copy.looks = extras.looks && looks;
    if (extras.edgeColors)
        AppendOptional(to.edgeColors, from.edgeColors, firstEdge, edgeCount, glm::u8vec4(0));
    copy.firstEdge = AppendEdges(to.edges, from.edges, firstEdge, edgeCount, firstVertex, copy.firstVertex);
    if (const Seldom* ranges = fromLayout.SeldomOf(*this)) {
        Seldom& moved = toLayout.seldom.emplace_back(*ranges);
        moved.firstSmoothEdge =
            AppendRange(to.smoothEdges, from.smoothEdges, ranges->firstSmoothEdge, ranges->smoothEdgeCount);
        moved.firstLeakingEdge = AppendEdges(to.leakingEdges, from.leakingEdges, ranges->firstLeakingEdge,
                                             ranges->leakingEdgeCount, firstVertex, copy.firstVertex);
        moved.firstPoint = AppendRange(to.points, from.points, ranges->firstPoint, ranges->pointCount);
        for (std::uint32_t i = moved.firstPoint; i < moved.firstPoint + moved.pointCount; ++i)
            to.bounds.Add(to.points[i]);
    }
    copy.firstSlice = SizeAsIndex(toLayout.slices.size());
    for (Slice slice : SlicesIn(fromLayout.slices)) {
        const GN::VertexIndices& source = from.surfaces[slice.surface].indices;
        slice.surface = SurfaceIndex(to, from.surfaces[slice.surface]);
        GN::VertexIndices& indices = to.surfaces[slice.surface].indices;
        const std::uint32_t first = std::exchange(slice.first, SizeAsIndex(indices.size()));
        for (std::uint32_t i = first; i < first + slice.count; ++i)
            indices.push_back(source[i] - firstVertex + copy.firstVertex);
        toLayout.slices.push_back(slice);
    }
    return copy;
}

HistoryBatches::Part HistoryBatches::Part::Append(Gryph::ObjectID element, const GN::Geometry& from,
                                                  const JoinedCorners& joins, GN::Geometry& to, Layout& toLayout,
                                                  Extras extras) {
    const glm::dvec3 offset = from.origin - to.origin;
    const glm::vec3 shift = offset;
    Part part = Of(element, from, toLayout);
    part.firstVertex = SizeAsIndex(to.vertices.size());
    const std::vector<std::uint32_t>& joined = joins.to;
    for (std::uint32_t vertex = 0; vertex < from.vertices.size(); ++vertex)
        if (joined.empty() || joined[vertex] == to.vertices.size() - part.firstVertex)
            to.vertices.emplace_back(from.vertices[vertex]).position += shift;
    part.vertexCount = SizeAsIndex(to.vertices.size()) - part.firstVertex;
    if (extras.looks)
        AppendOptional(to.looks, from.looks, 0, part.vertexCount, GN::VertexLook{});
    part.looks = extras.looks && part.looks;
    for (Slice& slice : std::span(toLayout.slices).subspan(part.firstSlice, part.sliceCount)) {
        const GN::VertexIndices& source = from.surfaces[slice.surface].indices;
        slice.surface = SurfaceIndex(to, from.surfaces[slice.surface]);
        GN::VertexIndices& indices = to.surfaces[slice.surface].indices;
        slice.first = SizeAsIndex(indices.size());
        for (const std::uint32_t index : source)
            indices.push_back(part.firstVertex + (joined.empty() ? index : joined[index]));
    }
    if (extras.edgeColors)
        AppendOptional(to.edgeColors, from.edgeColors, 0, part.edgeCount, glm::u8vec4(0));
    part.firstEdge = joined.empty() ? AppendEdges(to.edges, from.edges, 0, part.edgeCount, 0, part.firstVertex)
                                    : AppendJoinedEdges(to.edges, from.edges, joined, part.firstVertex);
    if (part.seldom) {
        Seldom& ranges = toLayout.seldom.back();
        ranges.firstLeakingEdge =
            joined.empty()
                ? AppendEdges(to.leakingEdges, from.leakingEdges, 0, ranges.leakingEdgeCount, 0, part.firstVertex)
                : AppendJoinedEdges(to.leakingEdges, from.leakingEdges, joined, part.firstVertex);
        ranges.firstSmoothEdge = AppendShifted(to.smoothEdges, from.smoothEdges, shift);
        ranges.firstPoint = SizeAsIndex(to.points.size());
        for (const glm::vec3& point : from.points)
            to.points.push_back(point + shift);
    }
    to.vertexColors |= from.vertexColors;
    if (!from.bounds.IsEmpty())
        to.bounds.Add(GN::Bounds{from.bounds.min + offset, from.bounds.max + offset});
    return part;
}

const HistoryBatches::Part* HistoryBatches::Batch::Find(Gryph::ObjectID element) const {
    const auto found = std::ranges::lower_bound(parts, element, {}, &Part::element);
    return found != parts.end() && found->element == element && !found->removed ? &*found : nullptr;
}

HistoryBatches::Part* HistoryBatches::Batch::Find(Gryph::ObjectID element) {
    return const_cast<Part*>(std::as_const(*this).Find(element));
}

HistoryBatches::Batch& HistoryBatches::BatchFor(Gryph::ObjectID element, const GN::Geometry& geometry) {
    // Coordinates in tiles and in feet cannot share a batch.
    const std::size_t size = SizeOf(geometry);
    const bool alone = geometry.uvsInTiles || size > kBatchSize / 2;
    const glm::dvec3 place = glm::round(geometry.origin / kCellSize);
    const Cell cell{place.x, place.y, place.z, alone ? element : Gryph::INVALID_ID};
    auto [entry, end] = batches.equal_range(cell);
    // The first batch of the cell with room, found from where the last one was while no batch has gained room since:
    // those before it had too little for that size, and so for any larger one.
    Fit* fit = alone ? nullptr : &fits[cell];
    if (fit && fit->generation == roomGeneration && size >= fit->size)
        entry = fit->batch;
    while (entry != end && entry->second.size + size > kBatchSize)
        ++entry;
    if (entry == end)
        entry = batches.emplace(
            cell, Batch{.node = scene.NewNodeID(), .origin = geometry.origin, .uvsInTiles = geometry.uvsInTiles});
    if (fit)
        *fit = {entry, size, roomGeneration};
    return entry->second;
}

void HistoryBatches::Set(Gryph::ObjectID element, GN::Geometry geometry) {
    if (!Detach(element))
        membership = NextMembership();
    Batch& batch = BatchFor(element, geometry);
    batch.size += SizeOf(geometry);
    batch.addedSize += SizeOf(geometry);
    batch.added[element] = std::make_shared<const GN::Geometry>(std::move(geometry));
    batch.dirty = true;
    members.set(element, &batch);
    changed = true;
    if (batch.addedSize >= kMostAdded)
        Merge(batch);
}

void HistoryBatches::Remove(Gryph::ObjectID element) {
    if (Detach(element))
        membership = NextMembership();
}

bool HistoryBatches::Detach(Gryph::ObjectID element) {
    const std::optional<Batch*> member = members.take(element);
    if (!member)
        return false;
    Batch& batch = **member;
    if (const auto added = batch.added.extract(element)) {
        batch.size -= SizeOf(*added.mapped());
        batch.addedSize -= SizeOf(*added.mapped());
    } else if (Part* part = batch.Find(element)) {
        part->removed = true;
        batch.size -= part->size;
    }
    ++roomGeneration;
    batch.dirty = true;
    changed = true;
    return true;
}

bool HistoryBatches::IsTextured(const GN::Geometry& geometry) const {
    return GN::ShowsPicture(scene, geometry, *placements);
}

bool HistoryBatches::Moving::KeepsShapes() const {
    // A turn, a scale alike along every axis, or both: the columns are at right angles and of one length.
    const double scale = glm::determinant(linear);
    if (!(scale > 0))
        return false;
    const double squared = std::pow(scale, 2.0 / 3);
    constexpr double kClose = 1e-9;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            if (std::abs(glm::dot(linear[i], linear[j]) - (i == j ? squared : 0)) > kClose * squared)
                return false;
    return true;
}

bool HistoryBatches::Shift(Gryph::ObjectID element, const Moving& group) {
    if (group.Turns() && !group.KeepsShapes())
        return false;
    Batch* const* member = members.find(element);
    if (!member)
        return false;
    const Batch& batch = **member;
    GN::Geometry geometry;
    if (const auto added = batch.added.find(element); added != batch.added.end()) {
        geometry = *added->second;
    } else {
        geometry = {.origin = batch.origin + batch.shift, .uvsInTiles = batch.uvsInTiles};
        const Part& part = *batch.Find(element);
        Layout layout;
        part.Copy(*batch.merged, batch.layout, geometry, layout,
                  {.looks = part.looks, .edgeColors = !batch.merged->edgeColors.empty()});
        geometry.vertexColors = batch.merged->vertexColors;
    }
    if (IsTextured(geometry))
        return false;
    if (group.Turns())
        Turn(geometry, group);
    else
        geometry.origin += group.offset;
    Set(element, std::move(geometry));
    return true;
}

const std::vector<Gryph::ObjectID>& HistoryBatches::SortedMembers() const {
    if (sortedMembers.membership != membership) {
        sortedMembers.membership = membership;
        sortedMembers.elements.clear();
        sortedMembers.elements.reserve(members.size());
        members.ForEach([&](Gryph::ObjectID element, const Batch*) { sortedMembers.elements.push_back(element); });
        std::ranges::sort(sortedMembers.elements);
    }
    return sortedMembers.elements;
}

bool HistoryBatches::MovesWhole(const Batch& batch) const {
    return batch.added.empty() && !batch.dirty && batch.merged && !IsTextured(*batch.merged);
}

void HistoryBatches::MoveWhole(std::span<const std::pair<Batch*, const Moving*>> moves) {
    if (moves.empty())
        return;
    changed = true;
    // A turn copies a batch's geometry, which many batches of a large edit do at once.
    constexpr std::size_t kManyTurned = 16;
    Gryph::OnThreads(moves.size() >= kManyTurned ? Gryph::Cores() : 1, moves.size(), [&](std::size_t i) {
        const auto [batch, group] = moves[i];
        batch->shiftedPlacements = nullptr;
        if (!group->Turns()) {
            batch->shift += group->offset;
            return;
        }
        auto turned = std::make_shared<GN::Geometry>(*batch->merged);
        turned->origin = batch->origin + std::exchange(batch->shift, glm::dvec3(0));
        Turn(*turned, *group);
        batch->origin = turned->origin;
        batch->merged = std::move(turned);
    });
    // A batch that was turned or scaled into another cell is found there, as its elements would be if they were built
    // again, so that what is set there later lies near its origin.
    std::unordered_map<const Batch*, std::multimap<Cell, Batch>::iterator> entries;
    for (const auto& [batch, group] : moves)
        if (group->Turns())
            entries.emplace(batch, batches.end());
    if (entries.empty())
        return;
    for (auto entry = batches.begin(); entry != batches.end(); ++entry)
        if (const auto found = entries.find(&entry->second); found != entries.end())
            found->second = entry;
    for (const auto& [batch, entry] : entries) {
        const glm::dvec3 place = glm::round(batch->origin / kCellSize);
        ++roomGeneration;
        auto node = batches.extract(entry);
        node.key() = Cell{place.x, place.y, place.z, std::get<3>(node.key())};
        batches.insert(std::move(node));
    }
}

std::vector<Gryph::ObjectID> HistoryBatches::ShiftAll(const Moving& group) {
    const bool whole = !group.Turns() || group.KeepsShapes();
    std::vector<std::pair<Batch*, const Moving*>> moves;
    std::vector<Gryph::ObjectID> single;
    for (auto& [cell, batch] : batches) {
        if (whole && MovesWhole(batch)) {
            moves.emplace_back(&batch, &group);
            continue;
        }
        for (const Part& part : batch.parts)
            if (!part.removed)
                single.push_back(part.element);
        for (const auto& [element, geometry] : batch.added)
            single.push_back(element);
    }
    MoveWhole(moves);
    // Moved one by one once the batches are done with, as they may join other batches.
    std::vector<Gryph::ObjectID> refused;
    for (const Gryph::ObjectID element : single)
        if (!Shift(element, group))
            refused.push_back(element);
    return refused;
}

std::vector<Gryph::ObjectID> HistoryBatches::Shift(const std::vector<Moving>& groups) {
    // Everything that is drawn moves alike after a move of all, its undo and its redo.
    if (groups.size() == 1 && groups.front().elements.size() == members.size() &&
        groups.front().elements == SortedMembers())
        return ShiftAll(groups.front());
    // The batch of each element, and how many elements of each batch the first group that reaches it moves; an
    // element's neighbours in a group mostly share its batch.
    struct Reached {
        const Moving* group;
        std::size_t count = 0;
    };
    std::unordered_map<Batch*, Reached> reached;
    std::vector<Batch*> batchOf;
    for (const Moving& group : groups) {
        Batch* last = nullptr;
        Reached* lastReached = nullptr;
        for (const Gryph::ObjectID element : group.elements) {
            Batch* const* member = members.find(element);
            Batch* batch = member ? *member : nullptr;
            batchOf.push_back(batch);
            if (!batch)
                continue;
            if (batch != last) {
                last = batch;
                lastReached = &reached.try_emplace(batch, Reached{&group}).first->second;
            }
            lastReached->count += lastReached->group == &group;
        }
    }
    std::vector<std::pair<Batch*, const Moving*>> moves;
    std::unordered_set<const Batch*> whole;
    for (auto& [batch, seen] : reached)
        if (seen.count == batch->parts.size() && MovesWhole(*batch) &&
            (!seen.group->Turns() || seen.group->KeepsShapes())) {
            moves.emplace_back(batch, seen.group);
            whole.insert(batch);
        }
    MoveWhole(moves);
    std::vector<Gryph::ObjectID> refused;
    auto batch = batchOf.begin();
    for (const Moving& group : groups)
        for (const Gryph::ObjectID element : group.elements)
            if (const Batch* of = *batch++; !of || !whole.contains(of))
                if (!Shift(element, group))
                    refused.push_back(element);
    return refused;
}

void HistoryBatches::SetPlacements(std::vector<GN::Placement> value) {
    if (*placements == value)
        return;
    placements = std::make_shared<const std::vector<GN::Placement>>(std::move(value));
    for (auto& [cell, batch] : batches)
        batch.shiftedPlacements = nullptr;
    changed = true;
}

bool HistoryBatches::ReadsLooks(const GN::Geometry& geometry) const {
    return GN::ReadsLooks(scene, geometry, *placements, idsShown);
}

void HistoryBatches::Merge(Batch& batch) const {
    batch.dirty = false;
    // The parts keep their places relative to the origin, which takes on how far they have moved.
    batch.origin += std::exchange(batch.shift, glm::dvec3(0));
    batch.shiftedPlacements = nullptr;
    // Looks are most of a vertex, and most batches are drawn without them; few edges have colours.
    const auto any = [&](const auto& test) {
        return (batch.merged && test(*batch.merged)) ||
               std::ranges::any_of(batch.added, [&](const auto& added) { return test(*added.second); });
    };
    const Extras extras{.looks = any([&](const GN::Geometry& geometry) { return ReadsLooks(geometry); }),
                        .edgeColors = any([](const GN::Geometry& geometry) { return !geometry.edgeColors.empty(); })};
    // A batch of one element draws the element's own geometry.
    if (std::ranges::all_of(batch.parts, &Part::removed) && batch.added.size() == 1 &&
        batch.added.begin()->second->origin == batch.origin &&
        (extras.looks || batch.added.begin()->second->looks.empty())) {
        const auto& [element, geometry] = *batch.added.begin();
        batch.layout.clear();
        batch.parts = {Part::Of(element, *geometry, batch.layout)};
        batch.layout.shrink_to_fit();
        batch.merged = geometry;
        batch.open = nullptr;
        batch.added.clear();
        batch.addedSize = 0;
        return;
    }
    if (AppendInPlace(batch, extras))
        return;
    auto merged = std::make_shared<GN::Geometry>(GN::Geometry{.origin = batch.origin, .uvsInTiles = batch.uvsInTiles});
    // Colours of the vertices that stay are read as before.
    merged->vertexColors =
        batch.merged && batch.merged->vertexColors && !std::ranges::all_of(batch.parts, &Part::removed);
    Room room(*merged, extras);
    std::size_t partCount = batch.added.size(), sliceCount = 0, seldomCount = 0;
    for (const Part& part : batch.parts)
        if (!part.removed) {
            room.Add(*batch.merged, part, batch.layout);
            ++partCount;
            sliceCount += part.sliceCount;
            seldomCount += part.seldom;
        }
    const std::vector<JoinedCorners> joins = room.AddJoined(batch.added, sliceCount, seldomCount);
    room.Reserve();
    // Both are in the order of their elements, and so is what they make.
    std::vector<Part> parts;
    Layout layout;
    parts.reserve(partCount);
    layout.slices.reserve(sliceCount);
    layout.seldom.reserve(seldomCount);
    auto kept = batch.parts.begin();
    const auto keep = [&] {
        if (!kept->removed)
            parts.push_back(kept->Copy(*batch.merged, batch.layout, *merged, layout, extras));
        ++kept;
    };
    auto join = joins.begin();
    for (const auto& [element, geometry] : batch.added) {
        while (kept != batch.parts.end() && kept->element < element)
            keep();
        parts.push_back(Part::Append(element, *geometry, *join++, *merged, layout, extras));
    }
    while (kept != batch.parts.end())
        keep();
    batch.parts = std::move(parts);
    batch.layout = std::move(layout);
    batch.added.clear();
    batch.addedSize = 0;
    batch.open = merged;
    batch.merged = std::move(merged);
}

bool HistoryBatches::AppendInPlace(Batch& batch, Extras extras) const {
    // Only what nobody else holds yet may change, and only where all that it holds stays, in the same layout, before
    // what comes.
    if (!batch.open || batch.open != batch.merged || batch.open.use_count() > 2)
        return false;
    GN::Geometry& merged = *batch.open;
    if (merged.vertices.empty() || merged.origin != batch.origin || !merged.looks.empty() != extras.looks ||
        (!merged.edges.empty() && !merged.edgeColors.empty() != extras.edgeColors) ||
        std::ranges::any_of(batch.parts, &Part::removed) ||
        (!batch.parts.empty() && batch.added.begin()->first < batch.parts.back().element))
        return false;
    // The bounds of what stays, as copying it would find them.
    merged.bounds = {};
    for (const GN::Vertex& vertex : merged.vertices)
        merged.bounds.Add(vertex.position);
    for (const glm::vec3& point : merged.points)
        merged.bounds.Add(point);
    Room room(merged, extras);
    std::size_t sliceCount = 0, seldomCount = 0;
    const std::vector<JoinedCorners> joins = room.AddJoined(batch.added, sliceCount, seldomCount);
    room.Reserve();
    batch.parts.reserve(batch.parts.size() + batch.added.size());
    batch.layout.slices.reserve(batch.layout.slices.size() + sliceCount);
    batch.layout.seldom.reserve(batch.layout.seldom.size() + seldomCount);
    auto join = joins.begin();
    for (const auto& [element, geometry] : batch.added)
        batch.parts.push_back(Part::Append(element, *geometry, *join++, merged, batch.layout, extras));
    batch.added.clear();
    batch.addedSize = 0;
    return true;
}

void HistoryBatches::Commit() {
    if (!std::exchange(changed, false))
        return;
    for (auto entry = batches.begin(); entry != batches.end();) {
        Batch& batch = entry->second;
        if (batch.dirty)
            Merge(batch);
        if (batch.parts.empty()) {
            scene.RemoveNode(batch.node);
            entry = batches.erase(entry);
            ++roomGeneration;
            continue;
        }
        if (batch.shift != glm::dvec3(0) && !batch.shiftedPlacements) {
            std::vector<GN::Placement> moved = *placements;
            for (GN::Placement& placement : moved)
                placement.transform = glm::translate(placement.transform, batch.shift);
            batch.shiftedPlacements = std::make_shared<const std::vector<GN::Placement>>(std::move(moved));
        }
        scene.SetNode(batch.node, batch.merged, batch.shift == glm::dvec3(0) ? placements : batch.shiftedPlacements);
        // What the scene holds never changes: the renderer may draw from its memory as it is.
        batch.open = nullptr;
        ++entry;
    }
}

std::optional<Extent> HistoryBatches::Measure(Gryph::ObjectID element) const {
    Batch* const* member = members.find(element);
    if (!member)
        return std::nullopt;
    const Batch& batch = **member;
    if (const auto added = batch.added.find(element); added != batch.added.end())
        return ExtentOf(*added->second);
    const Part* part = batch.Find(element);
    if (!part)
        return std::nullopt;
    GN::Bounds bounds;
    for (std::uint32_t i = part->firstVertex; i < part->firstVertex + part->vertexCount; ++i)
        bounds.Add(batch.merged->vertices[i].position);
    const Seldom* seldom = batch.layout.SeldomOf(*part);
    const std::uint32_t points = seldom ? seldom->pointCount : 0;
    for (std::uint32_t i = 0; i < points; ++i)
        bounds.Add(batch.merged->points[seldom->firstPoint + i]);
    if (bounds.IsEmpty())
        return Extent{};
    const glm::dvec3 origin = batch.origin + batch.shift;
    // What is drawn of it: its vertices, the ends of its edges and its points.
    return Extent{{bounds.min + origin, bounds.max + origin}, part->vertexCount + 2 * part->edgeCount + points};
}

std::vector<Drawn> HistoryBatches::Gather(const std::vector<Gryph::ObjectID>& elements) const {
    if (!changed && elements.size() == members.size() && gatheredAll.membership == membership &&
        gatheredAll.elements == elements)
        return GatherAll();
    // Neighbours in the list mostly share their batch.
    std::unordered_map<const Batch*, std::vector<Gryph::ObjectID>> chosen;
    const Batch* last = nullptr;
    std::vector<Gryph::ObjectID>* lastChosen = nullptr;
    for (const Gryph::ObjectID element : elements) {
        Batch* const* member = members.find(element);
        if (!member)
            continue;
        const Batch* batch = *member;
        if (!batch->added.empty() && !batch->Find(element))
            continue;
        if (batch != last) {
            last = batch;
            lastChosen = &chosen[batch];
        }
        lastChosen->push_back(element);
    }
    std::vector<Drawn> gathered;
    std::size_t whole = 0;
    for (const auto& [batch, ids] : chosen) {
        if (ids.size() == batch->parts.size() && !batch->dirty) {
            gathered.push_back({batch->merged, batch->shift});
            whole += ids.size();
            continue;
        }
        auto some =
            std::make_shared<GN::Geometry>(GN::Geometry{.origin = batch->origin, .uvsInTiles = batch->uvsInTiles});
        Room room(*some, {});
        for (const Gryph::ObjectID id : ids)
            room.Add(*batch->merged, *batch->Find(id), batch->layout);
        room.Reserve();
        Layout layout;
        for (const Gryph::ObjectID id : ids)
            batch->Find(id)->Copy(*batch->merged, batch->layout, *some, layout, {});
        some->vertexColors = batch->merged->vertexColors;
        gathered.push_back({std::move(some), batch->shift});
    }
    // The same list is asked for again after each move of a large selection, which draws every element.
    if (whole == members.size() && whole == elements.size())
        gatheredAll = {membership, elements};
    return gathered;
}

std::vector<Gryph::ObjectID> HistoryBatches::WithoutLooks() const {
    std::vector<Gryph::ObjectID> lacking;
    for (const auto& [cell, batch] : batches) {
        const auto reads = [&](const auto& added) { return ReadsLooks(*added.second); };
        if (!(batch.merged && ReadsLooks(*batch.merged)) && std::ranges::none_of(batch.added, reads))
            continue;
        for (const Part& part : batch.parts)
            if (!part.removed && !part.looks && part.vertexCount > 0)
                lacking.push_back(part.element);
        for (const auto& [element, geometry] : batch.added)
            if (geometry->looks.empty() && !geometry->vertices.empty())
                lacking.push_back(element);
    }
    return lacking;
}

std::vector<Drawn> HistoryBatches::GatherAll() const {
    std::vector<Drawn> gathered;
    for (const auto& [cell, batch] : batches)
        if (batch.merged)
            gathered.push_back({batch.merged, batch.shift});
    return gathered;
}

Extent HistoryBatches::Measure() const {
    Extent extent;
    for (const auto& [cell, batch] : batches)
        if (batch.merged) {
            if (const GN::Bounds& bounds = batch.merged->bounds; !bounds.IsEmpty())
                extent.bounds.Add({bounds.min + batch.origin + batch.shift, bounds.max + batch.origin + batch.shift});
            extent.vertexCount += batch.size;
        }
    return extent;
}

} // namespace Velmo::Graphics
