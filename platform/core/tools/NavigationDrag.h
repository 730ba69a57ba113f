#pragma once

#include "core/tools/ToolType.h"
#include "gryph/math/Vector.h"

namespace Velmo {

/// One drag that moves the camera about the point that was under the pointer when it began.
class NavigationDrag {
public:
    /// `kind` is Orbit, Pan, Zoom or Swivel.
    NavigationDrag(ToolType kind, const Gryph::Point2d& start);

    void MoveTo(const Gryph::Point2d& position) { MoveBy(position - last); }
    void MoveBy(const Gryph::Vector2d& drag);
    /// Above 1 zooms in.
    void ZoomBy(double factor) const;

private:
    ToolType kind;
    Gryph::Point3d pivot;
    Gryph::Point2d last;
};

} // namespace Velmo
