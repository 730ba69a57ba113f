#pragma once

#include "core/graphics/Overlay.h"
#include "gryph/inference/InputPoint.h"
#include "gryph/math/Polygon.h"
#include "gryph/math/Transf3d.h"

/// The look that the previews of all tools share.
namespace Velmo::Preview {

inline constexpr Gryph::Color kAccent{20, 110, 220, 255};
inline constexpr Gryph::Color kFill{70, 150, 240, 70};
/// Volume that is about to be added, and volume that is about to be removed.
inline constexpr Gryph::Color kAdded{190, 215, 248, 170};
inline constexpr Gryph::Color kRemoved{240, 100, 80, 60};
inline constexpr Gryph::Color kFaint{90, 96, 106, 255};
inline constexpr std::array<Gryph::Color, 3> kAxisColors{{{220, 45, 45, 255}, {30, 160, 60, 255}, {40, 90, 230, 255}}};

inline const Graphics::LineStyle kOutline{kAccent, 2, false, Graphics::Space::WorldOnTop};
inline const Graphics::LineStyle kGhostEdge{kAccent, 1.5f, false, Graphics::Space::WorldOnTop};
inline const Graphics::LineStyle kConstruction{kFaint, 1, true, Graphics::Space::WorldOnTop};
inline const Graphics::MarkerStyle kHandle{kAccent, Graphics::MarkerShape::Square, 8};

/// The corners of the triangles that fill a flat region.
std::vector<Gryph::Point3d> Triangulate(const Gryph::Polygon& polygon);

/// The corners of the triangles that a segment sweeps.
std::array<Gryph::Point3d, 6> SweepSegment(const Gryph::Point3d& from, const Gryph::Point3d& to,
                                           const Gryph::Vector3d& offset);

/// A flat region, outlined and tinted.
void DrawRegion(Graphics::Overlay& overlay, const Gryph::Polygon& polygon);
/// Translucent triangles, darker where they face away from the viewer so that they read as a solid.
void DrawShaded(Graphics::Overlay& overlay, const std::vector<Gryph::Point3d>& triangles, const Gryph::Color& color,
                Graphics::Space space = Graphics::Space::World);
/// A line to the cursor, in the colour of the direction that it follows.
void DrawRubberBand(Graphics::Overlay& overlay, const Gryph::Point3d& from, const Gryph::InputPoint& cursor);
/// A value in a label that stands out.
void DrawValue(Graphics::Overlay& overlay, const Gryph::Point3d& position, const std::string& text);
/// The sector from `start`, turning about `normal` at `center`, at a fixed size on the screen. Returns the middle of
/// its rim.
Gryph::Point3d DrawAngle(Graphics::Overlay& overlay, const Gryph::Point3d& center, const Gryph::Vector3d& normal,
                         const Gryph::Vector3d& start, double angle);
/// The marker, the guides and the tip of a snapped point.
void DrawSnap(Graphics::Overlay& overlay, const Gryph::InputPoint& point);

} // namespace Velmo::Preview
