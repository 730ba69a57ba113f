#pragma once

#include "gryph/GroupInstancePath.h"

#include <functional>
#include <memory>

namespace Gryph {

class History;

/// A snapshot of the displayed faces and meshes, for casting many shadow rays. It does not follow the model, and any
/// number of threads may use it at once.
class OcclusionScene {
public:
    /// `accept` is asked of each body, mesh and instance; false leaves it out.
    explicit OcclusionScene(const History& history, const std::function<bool(const GroupInstancePath&)>& accept = {});
    ~OcclusionScene();

    /// Whether anything lies on the ray. Start it a little off the surface that it leaves (a hundredth of a foot).
    bool IsOccluded(const Point3d& origin, const Vector3d& direction, double maxDistance = HUGE_VAL) const;
    /// Whether the point lies within a solid: the first face that the ray from it meets turns its back to it, as the
    /// outward faces of a closed body do to what is inside.
    bool IsInside(const Point3d& point, const Vector3d& direction) const;

private:
    struct Engine;
    std::unique_ptr<Engine> engine;
};

} // namespace Gryph
