#pragma once

#include "gryph/operations/draft/Draft.h"

#include <optional>

namespace Gryph::Modelling {

/// New positions by vertex.
using Moves = std::map<int, Point3d>;

Moves MovesUnder(const Draft& draft, const std::set<int>& vertices, const Transf3d& transform);

/// Moves vertices. Faces that bend are split, vertices that meet are welded, and curves and surfaces are kept up to
/// date; `transform` is what the moves come from, if they do. Throws if a face would cross itself or a solid collapse.
void Deform(Draft& draft, const Moves& moves, const Transf3d* transform = nullptr);

/// A demand that a point move by `distance` along `normal`.
struct Shift {
    Vector3d normal;
    double distance;
};

/// The shortest move that meets all the demands, if one does.
std::optional<Vector3d> SolveShifts(const std::vector<Shift>& shifts);

/// For each vertex, the faces that it is a corner of.
std::vector<std::vector<int>> FacesAtVertices(const Draft& draft);

/// Whether a face has an area, does not cross itself, and has its holes inside it.
bool IsSound(const Draft& draft, const DraftFace& face);

} // namespace Gryph::Modelling
