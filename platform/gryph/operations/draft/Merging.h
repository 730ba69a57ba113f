#pragma once

#include "gryph/operations/draft/Draft.h"

#include <functional>

namespace Gryph::Modelling {

/// Decides whether the edge between two coplanar faces goes.
using MergeRule = std::function<bool(EdgeKey, const DraftFace&, const DraftFace&)>;

/// Removes the edges that the rule names, where they lie between just two faces that are coplanar and face the same
/// way. Faces that a remaining edge keeps apart are not merged by a detour. A merged face is the heir of the largest of
/// its original parts. Returns the ends of the edges removed.
std::set<int> MergeCoplanarFaces(Draft& draft, const MergeRule& rule, double tolerance = kTolerance);

/// Merges all coplanar neighbours, and removes the vertices that this leaves in the middle of straight edges.
void Simplify(Draft& draft, double tolerance = kTolerance);

/// Removes those of the vertices that lie in the middle of a straight run of two edges; returns whether there were any.
bool RemoveStraightVertices(Draft& draft, const std::set<int>& vertices, double tolerance = kTolerance);

} // namespace Gryph::Modelling
