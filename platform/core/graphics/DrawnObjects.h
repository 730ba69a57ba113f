#pragma once

#include "core/graphics/Overlay.h"
#include "gryph/model/Record.h"

namespace Velmo::Graphics {

class ModelScene;

/// Adds objects to an overlay as Overlay::AddObjects does, but draws bodies and instances of groups with the view's
/// own geometry, so that a large selection costs what its batches count rather than what its faces hold. Faces,
/// edges, meshes, dashed lines and all that the view does not draw are tessellated as there. Without a model scene,
/// everything is.
void AddDrawnObjects(Overlay& overlay, const ModelScene* model, const Gryph::GroupInstancePaths& paths,
                     const Gryph::Color& fill, const LineStyle& edges, const Gryph::Transf3d& transform = {});

/// The same for paths that are known to lead to bodies that the view draws (ModelScene::Draws), which are not read
/// again. The edges must be solid and in the world.
void AddDrawnBodies(Overlay& overlay, const ModelScene& model,
                    const std::vector<const Gryph::GroupInstancePath*>& bodies, const Gryph::Color& fill,
                    const LineStyle& edges);

/// The record that a path leads to, or null if it leads nowhere. An object of the history at the path's start, the
/// usual case, is read in one lookup.
const Gryph::Record* LiveObject(const Gryph::GroupInstancePath& path);

/// Appends a copy of an overlay's content, moved by a transform of the world, and returns the number of points that
/// it draws.
std::size_t AppendMoved(Overlay& overlay, const GN::Overlay& content, const Gryph::Transf3d& transform);

} // namespace Velmo::Graphics
