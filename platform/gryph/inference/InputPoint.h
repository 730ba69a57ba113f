#pragma once

#include "gryph/GroupInstancePath.h"
#include "gryph/math/Plane.h"

#include <optional>
#include <vector>

namespace Gryph {

/// A position in the world that the user points at.
class IInputPoint {
public:
    virtual ~IInputPoint() = default;
    virtual Point3d GetPoint3d() const = 0;
};

/// What the pointer has snapped to.
enum class SnapKind {
    /// Nothing: the point lies on the work plane, or on the tool's own plane or line.
    Free,
    Grid,
    Face,
    /// One or two guides.
    Guide,
    Edge,
    Intersection,
    Center,
    Midpoint,
    Origin,
    Vertex,
};

/// Why a direction is inferred. The three axes come first, so that they index the axes of a frame.
enum class GuideKind { AxisX, AxisY, AxisZ, Parallel, Perpendicular, Extension };

/// An inferred line, which starts at the point that it is inferred from.
struct Guide {
    Line3d line;
    GuideKind kind = GuideKind::AxisX;
};

/// The point that inference has chosen, and its reasons.
struct InputPoint final : IInputPoint {
    Point3d position;
    SnapKind kind = SnapKind::Free;
    /// Where the snapped thing lies. It differs from `position` when that is held to a line or a plane.
    Point3d source;
    /// The guides that the point lies on.
    std::vector<Guide> guides;
    /// The plane that the point lies on, facing the viewer: a face's, or else the work plane's.
    Plane plane;
    /// The face that `plane` belongs to, if any.
    GroupInstancePath face;

    Point3d GetPoint3d() const override { return position; }
    /// Whether the point was chosen by a snap that has one position only.
    bool IsExact() const { return kind >= SnapKind::Intersection; }
    /// Whether it lies on one face only, rather than on an edge or a corner that several may share.
    bool IsInsideFace() const {
        return face.IsValid() && (kind < SnapKind::Edge || kind == SnapKind::Center ||
                                  (kind == SnapKind::Intersection && guides.size() == 2));
    }
};

} // namespace Gryph
