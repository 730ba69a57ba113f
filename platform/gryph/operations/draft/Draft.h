#pragma once

#include "gryph/Math.h"
#include "gryph/Result.h"
#include "gryph/topology/BodyShape.h"

#include <compare>
#include <map>
#include <set>
#include <vector>

namespace Gryph::Modelling {

/// What an element of a draft takes over from the model. Several elements may name one id; the largest gets it.
struct Origin {
    ObjectID id = INVALID_ID;
    Attributes attributes = {};
    /// The id is taken only if no other element wants it.
    bool standsIn = false;

    bool IsOriginal() const { return id != INVALID_ID && !standsIn; }
    Origin StandIn() const { return {id, attributes, true}; }
};

struct DraftVertex {
    Point3d point;
    Origin origin = {};
    bool smooth = false;
};

/// The two vertices of an edge, the lower index first.
struct EdgeKey {
    EdgeKey(int one, int other) : a(std::min(one, other)), b(std::max(one, other)) {}
    int Other(int vertex) const { return vertex == a ? b : a; }
    auto operator<=>(const EdgeKey&) const = default;

    int a;
    int b;
};

struct DraftEdge {
    Origin origin = {};
    bool smooth = false;
    /// Stays although no face uses it.
    bool loose = false;
    /// Belongs to the operation under way: a drawn edge, or an edge of a tool. Its pieces do too.
    bool active = false;
    /// The vertex of the model that it starts at, so that it keeps its direction.
    ObjectID start = INVALID_ID;
};

/// Vertex indices around a face, which lies to their left when seen from its front.
using Loop = std::vector<int>;

struct DraftFace {
    /// The outline, then the holes.
    std::vector<Loop> loops;
    Vector3d normal;
    Origin origin = {};
    /// Where the face came from, in the numbering of the operation under way. Its pieces keep the number.
    int source = 0;
};

struct EdgeUse {
    int face;
    /// Whether the face runs along the edge from `a` to `b`.
    bool forward;
};

using EdgeUses = std::map<EdgeKey, std::vector<EdgeUse>>;
using EdgeSet = std::set<EdgeKey>;

/// Calls `visit(from, to)` for each side of each loop of a face.
template <class Visit>
void ForEachSide(const DraftFace& face, Visit&& visit) {
    for (const Loop& loop : face.loops)
        for (size_t i = 0, count = loop.size(); i < count; ++i)
            visit(loop[i], loop[i + 1 == count ? 0 : i + 1]);
}

/// Faces, edges and vertices in a form that is cheap to rework. An operation loads bodies into a draft, changes it and
/// stores it; until then the model is untouched. Vertices that nothing uses are ignored.
struct Draft {
    Origin body;
    std::vector<DraftVertex> vertices;
    std::map<EdgeKey, DraftEdge> edges;
    std::vector<DraftFace> faces;

    const Point3d& At(int vertex) const { return vertices[vertex].point; }
    std::vector<Point3d> Points(const Loop& loop) const;
    Point3d Middle(EdgeKey edge) const;
    double LengthOf(EdgeKey edge) const;

    Interval3d BoxOf(EdgeKey edge) const;
    Interval3d BoxOf(const DraftFace& face) const;
    Interval3d Box() const;

    /// Normal to a loop, and as long as its area.
    Vector3d AreaVector(const Loop& loop) const;
    Vector3d AreaVector(const DraftFace& face) const;
    /// How far a point lies in front of a face's plane.
    double Height(const DraftFace& face, const Point3d& point) const;
    bool IsPlanar(const DraftFace& face, double tolerance = kTolerance) const;
    /// Whether two faces lie in one plane, whichever way they face.
    bool AreCoplanar(const DraftFace& one, const DraftFace& other, double tolerance = kTolerance) const;

    std::vector<int> FaceIndices() const;
    EdgeUses Uses() const;
    /// For each vertex, the vertices at the other ends of its edges.
    std::vector<std::vector<int>> Neighbours() const;
    EdgeSet ActiveEdges() const;

    void SetActive(bool active);
    int AddVertex(const Point3d& point);
    /// Adds a face with the normal of its outline, and those of its edges that are missing. Repeated corners are
    /// dropped; false if no area is left.
    bool AddFace(std::vector<Loop> loops, const Origin& origin = {}, int source = 0);
    /// Adds a copy of another draft, and returns by how much its vertex indices were raised.
    int Append(const Draft& other);
    /// The given faces alone, with the same vertex indices.
    Draft Subset(const std::vector<int>& faceIndices) const;
    /// Without the vertices that nothing uses.
    Draft Compacted() const;

    void RemoveFaces(const std::set<int>& faceIndices);
    /// Removes the edges that are neither loose nor used by a face.
    void RemoveUnusedEdges();
    /// Marks just those edges as loose that no face uses.
    void MarkLooseEdges();
    /// The sides of all faces, sorted; an edge is listed once for each use.
    std::vector<EdgeKey> Sides() const;
};

void Reverse(DraftFace& face);
void Reverse(Draft& draft);

/// Cuts a closed walk into loops that visit no vertex twice, leaving out the stretches that it walks there and back.
std::vector<Loop> SimpleLoops(const Loop& walk);

} // namespace Gryph::Modelling
