#pragma once

#include "gryph/operations/draft/Region.h"

#include <optional>

namespace Gryph::Modelling {

/// The faces that bound a volume, leaving out the sheets attached to it and partitions inside it.
std::vector<int> SolidFaces(const Draft& draft);

/// The rest of a draft: the faces that are not among `solidFaces`, and the loose edges.
Draft SheetsAndWires(const Draft& draft, const std::vector<int>& solidFaces);

/// Whether the faces leave no gap, together with the sides of faces beyond the draft, from and to, if given.
bool IsClosed(const Draft& draft, const std::vector<int>& faces, const std::vector<std::pair<int, int>>& beyond = {});
/// Whether all faces bound a volume.
bool IsSolid(const Draft& draft);

/// Negative when the faces point inward.
double Volume(const Draft& draft, const std::vector<int>& faces);
double Volume(const Draft& draft);

/// The groups of faces that hang together by edges with exactly two faces.
std::vector<std::vector<int>> Patches(const Draft& draft, const EdgeUses& uses);

/// Turns the faces of each closed patch outward, or of the patches that hold one of `only`, if given.
void OrientClosedPatches(Draft& draft, const std::optional<std::set<int>>& only = std::nullopt);

/// Where a piece of a face lies with respect to a solid.
enum class Side { Outside, Inside, OnFacingSame, OnFacingOpposite };

/// Answers where points lie with respect to closed faces. It keeps a copy of them.
class SolidProbe {
public:
    SolidProbe(const Draft& draft, const std::vector<int>& faces);
    /// For the faces of a solid that reach into a box, and a point in the box that lies outside the solid: it answers
    /// for points in the box without the rest of the solid, and throws `Error` for others.
    SolidProbe(const Draft& draft, const std::vector<int>& faces, const Interval3d& reach, const Point3d& outside);

    const Interval3d& Box() const { return box; }
    /// `normal` matters only for a point on the surface.
    Side Classify(const Point3d& point, const Vector3d& normal = {}) const;

    /// How many more times the way from `start` to `end` leaves the solid than it enters it; nothing if it grazes an
    /// edge or starts or ends on a face.
    std::optional<int> Crossings(const Point3d& start, const Point3d& end) const;

private:
    std::optional<int> Winding(const Point3d& point, const Vector3d& direction) const;
    std::optional<int> WindingNear(const Point3d& point) const;

    std::vector<Region> regions;
    Interval3d box;
    std::optional<Point3d> outside;
};

} // namespace Gryph::Modelling
