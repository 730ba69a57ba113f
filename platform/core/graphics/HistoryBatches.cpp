#include "core/graphics/HistoryBatches.h"

#include <glm/common.hpp>

#include <utility>

namespace Velmo::Graphics {
namespace {

constexpr std::size_t kBatchSize = 12'000;
constexpr double kCellSize = 512;

std::size_t SizeOf(const GN::Geometry& geometry) {
    return geometry.vertices.size() + 2 * geometry.edges.size() + geometry.points.size();
}

template <class Parts>
std::shared_ptr<const GN::Geometry> Merge(const Parts& parts) {
    const auto& first = parts.begin()->second;
    if (parts.size() == 1)
        return first;
    auto merged =
        std::make_shared<GN::Geometry>(GN::Geometry{.origin = first->origin, .uvsInTiles = first->uvsInTiles});
    for (const auto& [id, part] : parts)
        merged->Append(*part);
    return merged;
}

} // namespace

Extent ExtentOf(const GN::Geometry& geometry) {
    if (geometry.bounds.IsEmpty())
        return {};
    return {{geometry.bounds.min + geometry.origin, geometry.bounds.max + geometry.origin}, SizeOf(geometry)};
}

HistoryBatches::~HistoryBatches() {
    for (const auto& [cell, batch] : batches)
        scene.RemoveNode(batch.node);
}

HistoryBatches::Batch& HistoryBatches::BatchFor(Gryph::ObjectID element, const GN::Geometry& geometry) {
    // Coordinates in tiles and in feet cannot share a batch.
    const bool alone = geometry.uvsInTiles || SizeOf(geometry) > kBatchSize / 2;
    const glm::dvec3 place = glm::round(geometry.origin / kCellSize);
    const Cell cell{place.x, place.y, place.z, alone ? element : Gryph::INVALID_ID};
    for (auto [entry, end] = batches.equal_range(cell); entry != end; ++entry)
        if (entry->second.size + SizeOf(geometry) <= kBatchSize)
            return entry->second;
    return batches.emplace(cell, Batch{scene.NewNodeID()})->second;
}

void HistoryBatches::Set(Gryph::ObjectID element, GN::Geometry geometry) {
    Remove(element);
    Batch& batch = BatchFor(element, geometry);
    batch.size += SizeOf(geometry);
    batch.elements[element] = std::make_shared<const GN::Geometry>(std::move(geometry));
    batch.merged.reset();
    members[element] = &batch;
    changed = true;
}

void HistoryBatches::Remove(Gryph::ObjectID element) {
    const auto member = members.extract(element);
    if (!member)
        return;
    Batch& batch = *member.mapped();
    batch.size -= SizeOf(*batch.elements.extract(element).mapped());
    batch.merged.reset();
    changed = true;
}

void HistoryBatches::SetPlacements(std::vector<GN::Placement> value) {
    if (*placements == value)
        return;
    placements = std::make_shared<const std::vector<GN::Placement>>(std::move(value));
    changed = true;
}

void HistoryBatches::Commit() {
    if (!std::exchange(changed, false))
        return;
    for (auto entry = batches.begin(); entry != batches.end();) {
        Batch& batch = entry->second;
        if (batch.elements.empty()) {
            scene.RemoveNode(batch.node);
            entry = batches.erase(entry);
            continue;
        }
        if (!batch.merged)
            batch.merged = Merge(batch.elements);
        scene.SetNode(batch.node, batch.merged, placements);
        ++entry;
    }
}

const GN::Geometry* HistoryBatches::Find(Gryph::ObjectID element) const {
    const auto member = members.find(element);
    return member == members.end() ? nullptr : member->second->elements.at(element).get();
}

std::vector<std::shared_ptr<const GN::Geometry>>
HistoryBatches::Gather(const std::vector<Gryph::ObjectID>& elements) const {
    std::unordered_map<const Batch*, std::vector<Gryph::ObjectID>> chosen;
    for (const Gryph::ObjectID element : elements)
        if (const auto member = members.find(element); member != members.end())
            chosen[member->second].push_back(element);
    std::vector<std::shared_ptr<const GN::Geometry>> gathered;
    for (const auto& [batch, ids] : chosen) {
        if (ids.size() == batch->elements.size() && batch->merged) {
            gathered.push_back(batch->merged);
            continue;
        }
        Parts parts;
        for (const Gryph::ObjectID id : ids)
            parts.emplace(id, batch->elements.at(id));
        gathered.push_back(Merge(parts));
    }
    return gathered;
}

std::vector<std::shared_ptr<const GN::Geometry>> HistoryBatches::GatherAll() const {
    std::vector<std::shared_ptr<const GN::Geometry>> gathered;
    for (const auto& [cell, batch] : batches)
        if (batch.merged)
            gathered.push_back(batch.merged);
    return gathered;
}

Extent HistoryBatches::Measure() const {
    Extent extent;
    for (const auto& [cell, batch] : batches) {
        extent.bounds.Add(ExtentOf(*batch.merged).bounds);
        extent.vertexCount += batch.size;
    }
    return extent;
}

} // namespace Velmo::Graphics
