#pragma once

#include "core/graphics/Overlay.h"
#include "gryph/model/Record.h"

#include <map>
#include <span>

namespace Velmo::Graphics {

class ModelScene;

/// Adds objects to an overlay as Overlay::AddObjects does, but draws bodies and instances of groups with the view's
/// own geometry, so that a large selection costs what its batches count rather than what its faces hold. Faces,
/// edges, meshes, dashed lines and all that the view does not draw are tessellated as there. Without a model scene,
/// everything is.
void AddDrawnObjects(Overlay& overlay, const ModelScene* model, const Gryph::GroupInstancePaths& paths,
                     const Gryph::Color& fill, const LineStyle& edges, const Gryph::Transf3d& transform = {});

/// Bodies that the view draws (ModelScene::Draws), by the path to their history, to be drawn from the batches that
/// hold them wherever those are by then.
class DrawnBodies {
public:
    DrawnBodies() = default;
    /// The paths are known to lead to such bodies, and are not read again.
    explicit DrawnBodies(std::span<const Gryph::GroupInstancePath* const> paths);

    /// The edges must be solid and in the world.
    void Draw(Overlay& overlay, const ModelScene& model, const Gryph::Color& fill, const LineStyle& edges) const;
    void Draw(GN::Overlay& content, const ModelScene& model, const GN::OverlayGeometry& look,
              const Gryph::Transf3d& transform) const;

private:
    struct Bodies {
        Gryph::HistoryID history;
        std::vector<Gryph::ObjectID> ids;
    };
    std::map<Gryph::GroupInstancePath, Bodies> bodies;
};

/// The record that a path leads to, or null if it leads nowhere. An object of the history at the path's start, the
/// usual case, is read in one lookup.
const Gryph::Record* LiveObject(const Gryph::GroupInstancePath& path);

/// Appends a copy of an overlay's content, moved by a transform of the world, and returns the number of points that
/// it draws.
std::size_t AppendMoved(Overlay& overlay, const GN::Overlay& content, const Gryph::Transf3d& transform);

} // namespace Velmo::Graphics
