#pragma once

#include "gryph/math/Vector.h"

/// Moves of the view's camera. A drag is in fractions of the view, x to the right and y down.
namespace Velmo::Navigation {

/// Turns the model about a point as if it were dragged. The horizon stays level and the view stops at straight up
/// and straight down.
void Orbit(const Gryph::Point3d& pivot, const Gryph::Vector2d& drag);

/// Slides the camera so that things as far away as `anchor` follow the drag.
void Pan(const Gryph::Point3d& anchor, const Gryph::Vector2d& drag);

/// Magnifies by a factor (above 1 zooms in) while the point stays where it is on the screen.
void Zoom(const Gryph::Point3d& point, double factor);

/// Turns the camera where it stands, towards the drag.
void Swivel(const Gryph::Vector2d& drag);

/// Moves the camera by these distances in feet: along the line of sight, to the right, and straight up.
void Fly(double forward, double right, double up);

/// The point to navigate about when the pointer is over nothing: on the ground if that is near, else as far away
/// as the camera's target.
Gryph::Point3d GetFallbackPivot(const Gryph::Point2d& screen);

} // namespace Velmo::Navigation
