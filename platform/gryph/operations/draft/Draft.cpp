/*
 * Carries out the geometry, bookkeeping and editing of drafts. Faces refer to vertices by index
 * and to edges by vertex pair, so the methods here either keep the indices stable or renumber
 * faces and edges together. Removing faces leaves their edges behind, and the loose marks then
 * decide which unused edges survive `RemoveUnusedEdges`.
 */
#include "gryph/operations/draft/Draft.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <unordered_map>

namespace Gryph::Modelling {

std::vector<Point3d> Draft::Points(const Loop& loop) const {
    std::vector<Point3d> points;
    points.reserve(loop.size());
    for (int vertex : loop)
        points.push_back(At(vertex));
    return points;
}

Point3d Draft::Middle(EdgeKey edge) const {
    return At(edge.a) + (At(edge.b) - At(edge.a)) * 0.5;
}

double Draft::LengthOf(EdgeKey edge) const {
    return At(edge.a).distanceTo(At(edge.b));
}

Interval3d Draft::BoxOf(EdgeKey edge) const {
    Interval3d box;
    box.extend(At(edge.a));
    box.extend(At(edge.b));
    return box;
}

// The outline is enough, as holes lie within it.
Interval3d Draft::BoxOf(const DraftFace& face) const {
    Interval3d box;
    for (int vertex : face.loops.front())
        box.extend(At(vertex));
    return box;
}

// Goes by the edges, because the vertex list may hold points that nothing uses.
Interval3d Draft::Box() const {
    Interval3d box;
    for (const auto& [key, edge] : edges) {
        box.extend(At(key.a));
        box.extend(At(key.b));
    }
    return box;
}

// Adds up a fan of triangles from the first corner. Their signs make the excess cancel at concave
// corners. A unit square gives two cross products of length 1, and half their sum is 1. Fewer than
// three corners give zero.
Vector3d Draft::AreaVector(const Loop& loop) const {
    Vector3d sum;
    for (size_t i = 2; i < loop.size(); ++i)
        sum = sum + (At(loop[i - 1]) - At(loop[0])).cross(At(loop[i]) - At(loop[0]));
    return sum * 0.5;
}

// Holes run the other way round and so subtract: an outline of 4 with a hole of 1 gives 3.
Vector3d Draft::AreaVector(const DraftFace& face) const {
    Vector3d sum;
    for (const Loop& loop : face.loops)
        sum = sum + AreaVector(loop);
    return sum;
}

// Measures from the first corner of the outline, and is a true distance only while the normal has
// length 1.
double Draft::Height(const DraftFace& face, const Point3d& point) const {
    return face.normal.dot(point - At(face.loops.front().front()));
}

bool Draft::IsPlanar(const DraftFace& face, double tolerance) const {
    return AreCoplanar(face, face, tolerance);
}

bool Draft::AreCoplanar(const DraftFace& one, const DraftFace& other, double tolerance) const {
    const auto liesOn = [&](const DraftFace& face, const DraftFace& plane) {
        return std::ranges::all_of(face.loops, [&](const Loop& loop) {
            return std::ranges::all_of(loop, [&](int v) { return std::abs(Height(plane, At(v))) <= tolerance; });
        });
    };
    // The normal of a small face is too coarse to reach the far end of a large one, so either way round will do.
    return liesOn(one, other) || liesOn(other, one);
}

std::vector<int> Draft::FaceIndices() const {
    std::vector<int> indices(faces.size());
    std::iota(indices.begin(), indices.end(), 0);
    return indices;
}

EdgeUses Draft::Uses() const {
    EdgeUses uses;
    // A side from 7 to 3 is filed under the edge (3, 7) with `forward` false. Two faces that join
    // properly use their edge in opposite directions.
    for (int face = 0; face < std::ssize(faces); ++face)
        ForEachSide(faces[face], [&](int from, int to) { uses[{from, to}].push_back({face, from < to}); });
    return uses;
}

std::vector<std::vector<int>> Draft::Neighbours() const {
    std::vector<std::vector<int>> neighbours(vertices.size());
    for (const auto& [key, edge] : edges) {
        neighbours[key.a].push_back(key.b);
        neighbours[key.b].push_back(key.a);
    }
    return neighbours;
}

EdgeSet Draft::ActiveEdges() const {
    EdgeSet active;
    // The map runs in the order of the set, so each key belongs at the end and the hint saves a
    // search.
    for (const auto& [key, edge] : edges)
        if (edge.active)
            active.insert(active.end(), key);
    return active;
}

void Draft::SetActive(bool active) {
    for (auto& [key, edge] : edges)
        edge.active = active;
}

int Draft::AddVertex(const Point3d& point) {
    vertices.push_back({point});
    return static_cast<int>(vertices.size()) - 1;
}

bool Draft::AddFace(std::vector<Loop> loops, const Origin& origin, int source) {
    for (Loop& loop : loops) {
        // Corners 1, 1, 2, 3, 1 become 1, 2, 3: first repeats in a row go, then the one that
        // closes the loop.
        loop.erase(std::unique(loop.begin(), loop.end()), loop.end());
        if (loop.size() > 1 && loop.front() == loop.back())
            loop.pop_back();
    }
    const Vector3d area = AreaVector(loops.front());
    // Checked before anything is added, so a refused face leaves the draft unchanged. Only the
    // outline is measured.
    if (area.length() <= kTolerance * kTolerance)
        return false;
    faces.push_back({std::move(loops), area.normalized(), origin, source});
    // Edges that exist already keep their origin and marks.
    ForEachSide(faces.back(), [this](int from, int to) { edges.try_emplace({from, to}); });
    return true;
}

int Draft::Append(const Draft& other) {
    const int shift = static_cast<int>(vertices.size());
    vertices.insert(vertices.end(), other.vertices.begin(), other.vertices.end());
    // The shifted indices all lie above the present ones and keep their order, so the hint at the
    // end holds.
    for (const auto& [key, edge] : other.edges)
        edges.emplace_hint(edges.end(), EdgeKey(key.a + shift, key.b + shift), edge);
    for (DraftFace face : other.faces) {
        for (Loop& loop : face.loops)
            for (int& vertex : loop)
                vertex += shift;
        faces.push_back(std::move(face));
    }
    return shift;
}

// Each side of a chosen face must have its edge in the draft, since the result of the lookup is
// used unchecked. Loose edges are left out unless a chosen face uses them.
Draft Draft::Subset(const std::vector<int>& faceIndices) const {
    Draft subset;
    subset.body = body;
    subset.vertices = vertices;
    for (int face : faceIndices) {
        subset.faces.push_back(faces[face]);
        ForEachSide(faces[face], [&](int from, int to) { subset.edges.insert(*edges.find({from, to})); });
    }
    return subset;
}

// Vertices are numbered as the edges first reach them: edges (1, 9) and (2, 9) turn 1, 9 and 2
// into 0, 1 and 2. The second edge then becomes (1, 2), with its ends swapped, which `EdgeKey`
// puts in order. The faces follow with the same numbers.
Draft Draft::Compacted() const {
    Draft compact{body, {}, {}, faces};
    std::unordered_map<int, int> indices;
    const auto renumbered = [&](int vertex) {
        const auto [entry, isNew] = indices.try_emplace(vertex, compact.vertices.size());
        if (isNew)
            compact.vertices.push_back(vertices[vertex]);
        return entry->second;
    };
    for (const auto& [key, edge] : edges)
        compact.edges.emplace(EdgeKey{renumbered(key.a), renumbered(key.b)}, edge);
    for (DraftFace& face : compact.faces)
        for (Loop& loop : face.loops)
            std::ranges::transform(loop, loop.begin(), renumbered);
    return compact;
}

// Later faces move down: without face 1, face 2 becomes face 1. Indices and `Uses` from before no
// longer hold, so callers collect what they drop and remove it in one go.
void Draft::RemoveFaces(const std::set<int>& faceIndices) {
    std::vector<DraftFace> kept;
    for (int face = 0; face < std::ssize(faces); ++face)
        if (!faceIndices.contains(face))
            kept.push_back(std::move(faces[face]));
    faces = std::move(kept);
}

std::vector<EdgeKey> Draft::Sides() const {
    std::vector<EdgeKey> used;
    for (const DraftFace& face : faces)
        ForEachSide(face, [&](int from, int to) { used.emplace_back(from, to); });
    std::ranges::sort(used);
    return used;
}

void Draft::MarkLooseEdges() {
    const std::vector<EdgeKey> used = Sides();
    for (auto& [key, edge] : edges)
        edge.loose = !std::ranges::binary_search(used, key);
}

// Trusts the loose marks as they stand. An edge that lost its last face goes here unless it was
// marked loose before.
void Draft::RemoveUnusedEdges() {
    const std::vector<EdgeKey> used = Sides();
    std::erase_if(
        edges, [&](const auto& edge) { return !edge.second.loose && !std::ranges::binary_search(used, edge.first); });
}

// Loops and normal have to turn together, or the area of the outline would point against the
// normal. Edges have no direction in their keys and stay as they are.
void Reverse(DraftFace& face) {
    for (Loop& loop : face.loops)
        std::ranges::reverse(loop);
    face.normal = -face.normal;
}

void Reverse(Draft& draft) {
    for (DraftFace& face : draft.faces)
        Reverse(face);
}

// The walk 1, 2, 3, 4, 2, 5 meets 2 again, so 2, 3, 4 is cut off and the walk goes on from 1, 2 to
// give 1, 2, 5.
std::vector<Loop> SimpleLoops(const Loop& walk) {
    std::vector<Loop> loops;
    Loop open;
    std::unordered_map<int, size_t> positions;
    for (int vertex : walk) {
        const auto [seen, isNew] = positions.try_emplace(vertex, open.size());
        if (isNew) {
            open.push_back(vertex);
            continue;
        }
        const size_t start = seen->second;
        loops.emplace_back(open.begin() + start, open.end());
        // Forgets the vertices cut off, so that the walk may visit them again. The vertex where
        // the loop closed stays open.
        for (size_t i = start + 1; i < open.size(); ++i)
            positions.erase(open[i]);
        open.resize(start + 1);
    }
    loops.push_back(std::move(open));
    // A stretch walked there and back, such as 2, 3, 2, leaves a loop of two vertices, which
    // encloses nothing.
    std::erase_if(loops, [](const Loop& loop) { return loop.size() < 3; });
    return loops;
}

} // namespace Gryph::Modelling
