/*
 * Stores what a picture consists of and counts changes to it. Setters compare with what is there
 * and raise a counter only for a difference. Nodes and materials raise both counters, while
 * camera, style and overlays raise the general one alone. The content counter also tells GetBounds
 * when its cached box is out of date.
 */
#include "glint/Scene.h"

#include <algorithm>

namespace GN {
namespace {

bool HasPicture(const Material* material) {
    return material && (material->texture || material->bump || material->cutout);
}

} // namespace

bool ShowsPicture(const Scene& scene, const Geometry& geometry, const std::vector<Placement>& placements) {
    const auto placedShowsPicture = [&] {
        return std::ranges::any_of(
            placements, [&](const Placement& placement) { return HasPicture(scene.FindMaterial(placement.material)); });
    };
    // Placements are searched only if a side's material is unknown to the scene and neither side
    // has a picture itself.
    return std::ranges::any_of(geometry.surfaces, [&](const Surface& surface) {
        const Material* front = scene.FindMaterial(surface.front);
        const Material* back = scene.FindMaterial(surface.back);
        return HasPicture(front) || HasPicture(back) || ((!front || !back) && placedShowsPicture());
    });
}

bool ReadsLooks(const Scene& scene, const Geometry& geometry, const std::vector<Placement>& placements, bool showIds) {
    return geometry.vertexColors || showIds || ShowsPicture(scene, geometry, placements);
}

void Scene::SetNode(NodeID id, std::shared_ptr<const Geometry> geometry,
                    std::shared_ptr<const std::vector<Placement>> placements) {
    // A geometry whose ComputeBounds was never called counts as empty too, and its node is
    // removed. Neither pointer may be null.
    if (geometry->bounds.IsEmpty() || placements->empty())
        return RemoveNode(id);
    Node& node = nodes[id];
    // Compares pointers, not contents, so a change has to come as a new object. A node just
    // created here holds null pointers and never matches.
    if (node.geometry == geometry && node.placements == placements)
        return;
    node = {std::move(geometry), std::move(placements), {}};
    // Adding the origin brings the box into the coordinates that the placements transform.
    const Bounds local{node.geometry->bounds.min + node.geometry->origin,
                       node.geometry->bounds.max + node.geometry->origin};
    for (const Placement& placement : *node.placements)
        node.bounds.Add(local.Transformed(placement.transform));
    ContentChanged();
}

void Scene::RemoveNode(NodeID id) {
    if (nodes.erase(id))
        ContentChanged();
}

Bounds Scene::GetBounds() const {
    // Asked for at every update and every frame, and a large model has thousands of nodes.
    if (boundsRevision != contentRevision) {
        bounds = {};
        for (const auto& [id, node] : nodes)
            bounds.Add(node.bounds);
        boundsRevision = contentRevision;
    }
    return bounds;
}

void Scene::SetMaterial(MaterialID id, const Material& material) {
    // Images compare by pointer, so equal bytes in a new buffer count as a change.
    if (const Material* old = FindMaterial(id); old && *old == material)
        return;
    materials[id] = material;
    ContentChanged();
}

void Scene::RemoveMaterial(MaterialID id) {
    if (materials.erase(id))
        ContentChanged();
}

const Material* Scene::FindMaterial(MaterialID id) const {
    const auto found = materials.find(id);
    // The pointer holds until the material is removed; SetMaterial overwrites the value behind it.
    return found == materials.end() ? nullptr : &found->second;
}

void Scene::SetCamera(const Camera& value) {
    if (camera == value)
        return;
    camera = value;
    ++revision;
}

void Scene::SetStyle(const Style& value) {
    if (style == value)
        return;
    style = value;
    ++revision;
}

void Scene::SetOverlay(const std::string& name, Overlay overlay) {
    if (overlay.IsEmpty()) {
        // Adds 1 if an overlay was erased and 0 if the name was unknown.
        revision += overlays.erase(name);
        return;
    }
    std::shared_ptr<const Overlay>& shown = overlays[name];
    if (shown && *shown == overlay)
        return;
    // Makes a new object rather than altering the old one, so whoever still holds the former
    // overlay sees it unchanged.
    shown = std::make_shared<const Overlay>(std::move(overlay));
    ++revision;
}

void Scene::ContentChanged() {
    ++contentRevision;
    ++revision;
}

} // namespace GN
