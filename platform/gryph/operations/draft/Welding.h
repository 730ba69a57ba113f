#pragma once

#include "gryph/operations/draft/Draft.h"

#include <optional>

namespace Gryph::Modelling {

/// Position along a direction that no grid of points is likely to be square to. It is shorter than a unit vector, so
/// points within the tolerance have keys within it.
double SortKey(const Point3d& point);

/// Finds the vertex of a draft at a point, so that none is made twice.
class VertexFinder {
public:
    /// Knows the vertices that edges use, and those added through it.
    explicit VertexFinder(Draft& draft);

    std::optional<int> Find(const Point3d& point) const;
    int FindOrAdd(const Point3d& point);
    Loop FindOrAdd(const std::vector<Point3d>& points);

private:
    Draft& draft;
    /// By position along one slanting direction.
    std::multimap<double, int> sorted;
};

/// Replaces vertices by others in all edges and faces. What collapses is removed, and a face pinched in two becomes
/// two. Of edges that fall together, the one with the lower vertices stays.
void ReplaceVertices(Draft& draft, const std::map<int, int>& replacements);

/// Replaces each of these vertices that lies on another by that one.
void Weld(Draft& draft, const std::set<int>& vertices);

/// Adds another draft, whose vertices give way to those that are there already.
void AppendWelded(Draft& draft, const Draft& other);

} // namespace Gryph::Modelling
