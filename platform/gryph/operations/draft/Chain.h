#pragma once

#include "gryph/operations/draft/Draft.h"

namespace Gryph {
class History;
}

namespace Gryph::Modelling {

/// Vertices of a draft, each joined to the next by an edge.
struct Chain {
    Loop vertices;
    bool closed = false;

    size_t EdgeCount() const { return vertices.size() - (closed ? 0 : 1); }
    /// Counts on around a closed chain.
    int operator[](size_t index) const { return vertices[index % vertices.size()]; }
};

/// Puts edges end to end. A chain stops where the edges branch.
std::vector<Chain> Chains(const EdgeSet& edges);

/// A face, or one chain of edges, taken from the model to be swept, lofted or offset.
struct Outline {
    /// Throws unless the objects are one face, or edges that form one chain. A body stands for its only face, or else
    /// for its edges.
    Outline(const History& history, const ObjectIDs& objects);

    std::vector<Point3d> Points() const { return draft.Points(chains.front().vertices); }
    Point3d Centre() const;

    /// Vertices inside a curve are smooth in it.
    Draft draft;
    /// For a face: its outline, then its holes.
    std::vector<Chain> chains;
    bool isFace = false;
    Origin paint;
};

Point3d Centre(const std::vector<Point3d>& points);

} // namespace Gryph::Modelling
