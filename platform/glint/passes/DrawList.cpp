/*
 * Collects the placements in view into instanced batches and draws their surfaces, lines and
 * points. The constructor culls nodes, AddNode culls and groups each node's placements, and the
 * batches are then sorted by depth. All batches share one array of transforms, uploaded once at
 * the end, in which each owns a consecutive run. The draw methods bind a batch's buffers and its
 * run, and add what they drew to the work count.
 */
#include "glint/passes/DrawList.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>

namespace GN {
namespace {

// Being wholly behind a single plane is enough. Bounds near a corner of the view may pass although
// nothing of them shows.
bool IsOutside(const Bounds& bounds, const std::vector<glm::dvec4>& planes) {
    return std::ranges::any_of(planes, [&](const glm::dvec4& plane) { return bounds.Extent(plane).y < 0; });
}

} // namespace

DrawList::DrawList(const Frame& frame, const glm::dmat4& worldToClip) : scene(frame.scene), work(frame.device.work) {
    const glm::dmat4 rows = glm::transpose(worldToClip);
    // A point is in the picture where -w <= x <= w and -w <= y <= w, so each sum or difference of
    // rows is a plane whose inner side is positive. Near and far are not tested.
    std::vector planes{rows[3] + rows[0], rows[3] - rows[0], rows[3] + rows[1], rows[3] - rows[1]};
    planes.insert(planes.end(), frame.style.sections.planes.begin(), frame.style.sections.planes.end());
    for (const auto& [id, node] : scene.GetNodes())
        if (!IsOutside(node.bounds, planes))
            AddNode(frame, node, planes);
    // Sorting moves the batches but not the transforms, so each `firstInstance` stays right.
    std::ranges::stable_sort(batches, {}, &Batch::depth);
    instances = MakeBuffer(std::vector<InstanceRows>(transforms.begin(), transforms.end()));
}

void DrawList::AddNode(const Frame& frame, const Node& node, const std::vector<glm::dvec4>& planes) {
    struct Group {
        std::vector<glm::dmat4> transforms;
        bool mayHoldEye = false;
        double depth = HUGE_VAL;
    };
    // One instanced call has one material, one dimming and one winding, so placements that differ
    // in any of these go to separate groups.
    std::map<std::tuple<MaterialID, bool, bool>, Group> groups;
    const Geometry& geometry = *node.geometry;
    for (const Placement& placement : *node.placements) {
        // Puts the geometry's origin into the transform, as its positions are relative to it.
        glm::dmat4 transform = glm::translate(placement.transform, geometry.origin);
        const Bounds bounds = geometry.bounds.Transformed(transform);
        if (IsOutside(bounds, planes))
            continue;
        // A negative determinant means that the placement mirrors, as a scale of (-1, 1, 1) does,
        // which reverses the winding of its triangles.
        Group& group = groups[{placement.material, placement.dimmed, glm::determinant(glm::dmat3(transform)) < 0}];
        // Comes after the culling, which needs world coordinates. Subtracting in doubles keeps
        // detail far from the origin: 1000000.25 seen from 1000000 becomes 0.25.
        transform[3] -= glm::dvec4(frame.camera.eye, 0);
        group.transforms.push_back(transform);
        group.mayHoldEye |= !frame.camera.orthographic && bounds.Contains(frame.camera.eye, 0);
        group.depth = std::min(group.depth, glm::dot(bounds.Center() - frame.camera.eye, frame.forward));
    }
    // Returns before the buffers are fetched, so a geometry with no placement in view is not
    // uploaded for this node.
    if (groups.empty())
        return;
    const GeometryBuffers& buffers = GeometryBuffers::Of(
        frame.device.geometries, node.geometry,
        ReadsLooks(frame.scene, geometry, *node.placements, frame.style.surfaces.showIds), frame.device.pinsGeometries);
    for (const auto& [key, group] : groups) {
        const auto [material, dimmed, mirrored] = key;
        // The size before the insertion below is where this group's run begins: groups of 3 and 2
        // in an empty list start at 0 and 3.
        batches.push_back({&geometry, &buffers, material, dimmed, mirrored, transforms.size(),
                           static_cast<GLsizei>(group.transforms.size()), group.mayHoldEye, group.depth,
                           frame.highlights.Of(&geometry)});
        transforms.insert(transforms.end(), group.transforms.begin(), group.transforms.end());
    }
}

std::span<const glm::dmat4> DrawList::TransformsOf(const Batch& batch) const {
    return std::span(transforms).subspan(batch.firstInstance, batch.instanceCount);
}

const Material* DrawList::FrontOf(const Batch& batch, const Surface& surface) const {
    const Material* own = scene.FindMaterial(surface.front);
    return own ? own : scene.FindMaterial(batch.material);
}

// The batch's material stands in only if neither side has its own. With a front material alone,
// the back is null and thus the default.
const Material* DrawList::BackOf(const Batch& batch, const Surface& surface) const {
    const Material* own = scene.FindMaterial(surface.back);
    return own || scene.FindMaterial(surface.front) ? own : scene.FindMaterial(batch.material);
}

void DrawList::DrawSurface(const Batch& batch, std::size_t surface, GLenum culled) const {
    // Mirrored instances turn their triangles round, so the front winding is switched for culling
    // to remove the intended side.
    glFrontFace(batch.mirrored ? GL_CW : GL_CCW);
    if (culled != GL_NONE) {
        glEnable(GL_CULL_FACE);
        glCullFace(culled);
    }
    batch.buffers->BindVertices();
    BindInstances(instances, batch.firstInstance);
    batch.buffers->BindIndices(surface);
    const Range& range = batch.buffers->surfaces[surface];
    glDrawElementsInstanced(GL_TRIANGLES, range.count, batch.buffers->IndexType(surface),
                            batch.buffers->IndexOffset(surface), batch.instanceCount);
    // Counts triangles: 36 indices in 10 instances make 120.
    work.Add(std::size_t(range.count / 3) * batch.instanceCount);
    // Culling is off again for whatever is drawn next, but the winding stays as set.
    glDisable(GL_CULL_FACE);
}

void DrawList::DrawLines(const Batch& batch, const Range& range, Program& program) const {
    batch.buffers->BindLines(program);
    BindInstances(instances, batch.firstInstance);
    // Nothing is bound as an index buffer here: the range counts line ends, two for each line,
    // which the effect looks up through textures.
    glDrawArraysInstanced(GL_LINES, range.first, range.count, batch.instanceCount);
    work.Add(std::size_t(range.count / 2) * batch.instanceCount);
}

void DrawList::DrawPoints(const Batch& batch) const {
    BindFlatVertices(batch.buffers->points);
    BindInstances(instances, batch.firstInstance);
    glDrawArraysInstanced(GL_POINTS, 0, batch.geometry->points.size(), batch.instanceCount);
    work.Add(batch.geometry->points.size() * batch.instanceCount);
}

// Coordinates already in tiles stay as they are; otherwise a tile size of 0.5 gives a factor of 2,
// so a coordinate of 3 falls at tile 6.
glm::vec2 TileScale(const Geometry& geometry, const Material& material) {
    return geometry.uvsInTiles ? glm::vec2(1) : 1.0f / material.tileSize;
}

} // namespace GN
