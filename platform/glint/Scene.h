#pragma once

#include "glint/Camera.h"
#include "glint/Geometry.h"
#include "glint/Overlay.h"
#include "glint/Style.h"

#include <map>
#include <memory>
#include <string>

namespace GN {

/// One appearance of a geometry in the world.
struct Placement {
    glm::dmat4 transform{1};
    MaterialID material = kDefaultMaterial; ///< Given to the surfaces that have none of their own.
    bool dimmed = false;

    bool operator==(const Placement&) const = default;
};

/// A geometry with all its placements, which are drawn instanced.
struct Node {
    std::shared_ptr<const Geometry> geometry;
    std::shared_ptr<const std::vector<Placement>> placements;
    Bounds bounds; ///< Around all placements, in the world.
};

class Scene;

/// Whether the geometry at these placements shows a picture: a material of its surfaces or, where they have none of
/// their own, of a placement has one.
bool ShowsPicture(const Scene& scene, const Geometry& geometry, const std::vector<Placement>& placements);
/// Whether drawing the geometry at these placements reads the looks of its vertices: where it shows a picture, has
/// colours of its vertices or is drawn in the id view.
bool ReadsLooks(const Scene& scene, const Geometry& geometry, const std::vector<Placement>& placements, bool showIds);

/// The description of a picture. It holds no graphics resources, so it needs no OpenGL context, and it counts its
/// changes so that a renderer redoes only what they affect. Setting what is already there is no change.
class Scene {
public:
    using NodeID = std::uint64_t;

    /// An id that no other node has or had.
    NodeID NewNodeID() { return ++lastNodeID; }
    void SetNode(NodeID id, std::shared_ptr<const Geometry> geometry,
                 std::shared_ptr<const std::vector<Placement>> placements);
    void RemoveNode(NodeID id);
    const std::map<NodeID, Node>& GetNodes() const { return nodes; }
    /// The box around all nodes.
    Bounds GetBounds() const;

    void SetMaterial(MaterialID id, const Material& material);
    void RemoveMaterial(MaterialID id);
    /// Null for an unknown id.
    const Material* FindMaterial(MaterialID id) const;

    void SetCamera(const Camera& value);
    const Camera& GetCamera() const { return camera; }

    void SetStyle(const Style& value);
    const Style& GetStyle() const { return style; }

    /// Replaces the overlay of this name; an empty one removes it.
    void SetOverlay(const std::string& name, Overlay overlay);
    const std::map<std::string, std::shared_ptr<const Overlay>>& GetOverlays() const { return overlays; }

    /// Grows whenever a node or a material changes.
    std::uint64_t GetContentRevision() const { return contentRevision; }
    /// Grows with every change.
    std::uint64_t GetRevision() const { return revision; }

private:
    void ContentChanged();

    std::map<NodeID, Node> nodes;
    std::map<MaterialID, Material> materials;
    std::map<std::string, std::shared_ptr<const Overlay>> overlays;
    Camera camera;
    Style style;
    NodeID lastNodeID = 0;
    std::uint64_t contentRevision = 1;
    std::uint64_t revision = 1;
    /// The box around all nodes at `boundsRevision` of the content.
    mutable Bounds bounds;
    mutable std::uint64_t boundsRevision = 0;
};

} // namespace GN
