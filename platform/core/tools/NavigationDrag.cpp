/*
 * Fixes a pivot when a drag starts, on the surface under the pointer or else at a fallback, and
 * passes each later movement to the camera operation for its kind.
 */
#include "core/tools/NavigationDrag.h"

#include "core/cameras/Navigation.h"
#include "core/tools/Picker.h"

namespace Velmo {
namespace {

/// A drag up the whole view magnifies by e to this power.
constexpr double kZoomPerView = 3;

} // namespace

NavigationDrag::NavigationDrag(ToolType kind, const Gryph::Point2d& start) : kind(kind), last(start) {
    const std::optional<Gryph::PickHit> hit = Picker::PickSurface(start);
    pivot = hit ? hit->point : Navigation::GetFallbackPivot(start);
}

void NavigationDrag::MoveBy(const Gryph::Vector2d& drag) {
    last = last + drag;
    switch (kind) {
    case ToolType::Orbit: return Navigation::Orbit(pivot, drag);
    case ToolType::Pan: return Navigation::Pan(pivot, drag);
    // Upward movement has a negative y: half a view up gives exp(1.5), about 4.5.
    case ToolType::Zoom: return ZoomBy(std::exp(-drag.y * kZoomPerView));
    default: return Navigation::Swivel(drag);
    }
}

void NavigationDrag::ZoomBy(double factor) const {
    // Ignores zero, negative, infinite and NaN factors.
    if (std::isfinite(factor) && factor > 0)
        Navigation::Zoom(pivot, factor);
}

} // namespace Velmo
