/*
 * Makes vertices that lie within `kTolerance` of each other one. Vertices are sorted by `SortKey`,
 * so that a search looks at a thin slice of them only. `Weld` and `AppendWelded` collect which
 * vertex gives way to which, and `ReplaceVertices` carries that into edges and faces. Replaced
 * vertices stay in the draft unused, so indices remain valid.
 */
#include "gryph/operations/draft/Welding.h"

#include "gryph/operations/draft/Tracing.h"

#include <algorithm>

namespace Gryph::Modelling {
namespace {

// Vertices without an edge are left out, so that nothing is welded to a leftover of an earlier
// replacement.
std::multimap<double, int> SortedVertices(const Draft& draft) {
    std::vector<bool> used(draft.vertices.size());
    for (const auto& [key, edge] : draft.edges)
        used[key.a] = used[key.b] = true;
    std::multimap<double, int> sorted;
    for (int vertex = 0; vertex < std::ssize(used); ++vertex)
        if (used[vertex])
            sorted.emplace(SortKey(draft.At(vertex)), vertex);
    return sorted;
}

// Returns the first acceptable vertex in the order of keys, which need not be the nearest.
template <class Accept>
std::optional<int> FindNear(const Draft& draft, const std::multimap<double, int>& sorted, const Point3d& point,
                            Accept&& accept) {
    const double key = SortKey(point);
    // Points within the tolerance cannot fall outside this slice. The converse does not hold, as
    // distant points may share a key, so the distance is checked as well.
    for (auto it = sorted.lower_bound(key - kTolerance); it != sorted.end() && it->first <= key + kTolerance; ++it)
        if (accept(it->second) && draft.At(it->second).distanceTo(point) <= kTolerance)
            return it->second;
    return std::nullopt;
}

/// What is left of a face some of whose corners have fallen together.
std::vector<DraftFace> Remains(const Draft& draft, DraftFace face) {
    std::vector<Loop> loops;
    for (const Loop& loop : face.loops)
        for (Loop& simple : SimpleLoops(loop))
            loops.push_back(std::move(simple));
    if (loops.empty())
        return {};
    face.loops = std::move(loops);
    if (face.loops.size() == 1)
        return {face};
    // With several loops left, it is open which are outlines and which are holes, so the faces are
    // traced anew from all sides.
    std::vector<HalfEdge> sides;
    ForEachSide(face, [&](int from, int to) { sides.push_back({from, to}); });
    return TraceFaces(draft, sides, face);
}

} // namespace

double SortKey(const Point3d& point) {
    return 0.5377 * point.x + 0.3119 * point.y + 0.7759 * point.z;
}

VertexFinder::VertexFinder(Draft& draft) : draft(draft), sorted(SortedVertices(draft)) {}

std::optional<int> VertexFinder::Find(const Point3d& point) const {
    return FindNear(draft, sorted, point, [](int) { return true; });
}

int VertexFinder::FindOrAdd(const Point3d& point) {
    if (const std::optional<int> found = Find(point))
        return *found;
    // The new vertex is entered at once, so a second point at the same place finds it although no
    // edge uses it yet.
    return sorted.emplace(SortKey(point), draft.AddVertex(point))->second;
}

Loop VertexFinder::FindOrAdd(const std::vector<Point3d>& points) {
    Loop loop;
    for (const Point3d& point : points)
        loop.push_back(FindOrAdd(point));
    return loop;
}

void ReplaceVertices(Draft& draft, const std::map<int, int>& replacements) {
    if (replacements.empty())
        return;
    // Looks up one step only. Given 5 to 3 and 3 to 1, vertex 5 would end at 3, so callers must
    // name replacements that stay themselves.
    const auto replaced = [&](int vertex) {
        const auto found = replacements.find(vertex);
        return found == replacements.end() ? vertex : found->second;
    };

    std::vector<std::pair<EdgeKey, DraftEdge>> moved;
    // Edges that change are set aside, because the map cannot take new keys while it is being
    // swept. One whose ends have become the same vertex is dropped.
    std::erase_if(draft.edges, [&](const auto& entry) {
        const EdgeKey key(replaced(entry.first.a), replaced(entry.first.b));
        if (key != entry.first && key.a != key.b)
            moved.emplace_back(key, entry.second);
        return key != entry.first;
    });
    // An edge already at the new key keeps its origin, but becomes active if either of the two
    // was.
    for (const auto& [key, edge] : moved)
        draft.edges.try_emplace(key, edge).first->second.active |= edge.active;

    std::vector<DraftFace> faces;
    for (DraftFace& face : draft.faces) {
        bool changed = false;
        for (Loop& loop : face.loops)
            for (int& vertex : loop)
                if (const int other = replaced(vertex); other != vertex) {
                    vertex = other;
                    changed = true;
                }
        if (!changed)
            faces.push_back(std::move(face));
        else
            for (DraftFace& piece : Remains(draft, std::move(face)))
                faces.push_back(std::move(piece));
    }
    draft.faces = std::move(faces);
}

void Weld(Draft& draft, const std::set<int>& vertices) {
    const std::multimap<double, int> sorted = SortedVertices(draft);
    std::map<int, int> replacements;
    for (int vertex : vertices) {
        // Accepts a vertex outside the set, or a lower one that is not replaced itself. This rules
        // out chains, pairs that replace each other, and a vertex finding itself. If 4 and 9
        // coincide and both are in the set, 4 stays and 9 becomes 4.
        const auto stays = [&](int other) {
            return !vertices.contains(other) || (other < vertex && !replacements.contains(other));
        };
        if (const std::optional<int> other = FindNear(draft, sorted, draft.At(vertex), stays))
            replacements[vertex] = *other;
    }
    ReplaceVertices(draft, replacements);
}

void AppendWelded(Draft& draft, const Draft& other) {
    // Made before the append, so that it knows only the old vertices. Otherwise the added ones
    // would find themselves.
    const VertexFinder finder(draft);
    const int shift = draft.Append(other);
    std::map<int, int> replacements;
    for (int vertex = 0; vertex < std::ssize(other.vertices); ++vertex)
        if (const std::optional<int> found = finder.Find(other.At(vertex)))
            replacements[vertex + shift] = *found;
    ReplaceVertices(draft, replacements);
}

} // namespace Gryph::Modelling
