/*
 * Merges neighbouring faces that lie in one plane, and removes vertices left over on straight
 * edges. Faces are first grouped by the caller's rule, then each group is traced along the sides
 * its faces do not share. The draft changes only once all groups are done, because they refer to
 * faces by index. The vertices freed by merging are the candidates for straightening, which is how
 * Simplify joins the two steps.
 */
#include "gryph/operations/draft/Merging.h"

#include "gryph/operations/draft/DisjointSets.h"
#include "gryph/operations/draft/Region.h"
#include "gryph/operations/draft/Tracing.h"

#include <algorithm>

namespace Gryph::Modelling {
namespace {

using FacePair = std::pair<int, int>;

bool ContinueEachOther(const Draft& draft, const DraftFace& one, const DraftFace& other, double tolerance) {
    // For unit normals this allows about 2.5 degrees, and faces that point opposite ways never
    // pass.
    constexpr double kNearlyParallel = 0.999;
    return one.normal.dot(other.normal) > kNearlyParallel && draft.AreCoplanar(one, other, tolerance);
}

DisjointSets GroupFaces(const Draft& draft, const MergeRule& rule, double tolerance) {
    std::set<FacePair> together, apart;
    for (const auto& [key, uses] : draft.Uses()) {
        // Only an edge between exactly two faces that run it in opposite directions can join them.
        if (uses.size() != 2 || uses[0].forward == uses[1].forward)
            continue;
        const DraftFace &one = draft.faces[uses[0].face], &other = draft.faces[uses[1].face];
        if (ContinueEachOther(draft, one, other, tolerance))
            (rule(key, one, other) ? together : apart).emplace(uses[0].face, uses[1].face);
    }
    // Where a pair shares several edges, one that the rule lets go is enough.
    std::erase_if(apart, [&](const FacePair& pair) { return together.contains(pair); });

    DisjointSets groups(draft.faces.size());
    for (const FacePair& pair : together) {
        // Two groups are not united if that would bring together a pair the rule keeps apart. If
        // 1–2 and 2–3 may merge but 1–3 may not, 1 and 2 unite and 3 stays out.
        const EdgeKey joined(groups.Find(pair.first), groups.Find(pair.second));
        const auto separates = [&](const FacePair& other) {
            return EdgeKey(groups.Find(other.first), groups.Find(other.second)) == joined;
        };
        if (std::ranges::none_of(apart, separates))
            groups.Unite(joined.a, joined.b);
    }
    return groups;
}

/// The faces that a group merges to. The ends of the edges inside it are added to `freed`.
std::vector<DraftFace> Merge(const Draft& draft, const std::vector<int>& group, std::set<int>& freed) {
    std::set<std::pair<int, int>> sides;
    Vector3d area;
    for (int face : group) {
        ForEachSide(draft.faces[face], [&](int from, int to) { sides.emplace(from, to); });
        area = area + draft.AreaVector(draft.faces[face]);
    }
    std::vector<HalfEdge> boundary;
    for (const auto& [from, to] : sides) {
        // A side that is also run backwards lies inside the group. Both directions are visited, so
        // both its ends are freed.
        if (sides.contains({to, from}))
            freed.insert(from);
        else
            boundary.push_back({from, to});
    }
    // The merged faces take origin and source from one face: an original before others, then one
    // with an id, then the largest.
    const DraftFace& heir = draft.faces[std::ranges::max(group, {}, [&](int index) {
        const DraftFace& face = draft.faces[index];
        return std::tuple(face.origin.IsOriginal(), face.origin.id != INVALID_ID, draft.AreaVector(face).length());
    })];
    // The normal comes from the summed area vectors, so large faces weigh more than small ones. A
    // group may trace to more than one face.
    return TraceFaces(draft, boundary, {{}, area.normalized(), heir.origin, heir.source});
}

} // namespace

std::set<int> MergeCoplanarFaces(Draft& draft, const MergeRule& rule, double tolerance) {
    std::set<int> freed, merged;
    std::vector<DraftFace> results;
    for (const auto& [name, group] : GroupFaces(draft, rule, tolerance).Groups()) {
        if (group.size() == 1)
            continue;
        const std::vector<DraftFace> faces = Merge(draft, group, freed);
        // Many faces that each nearly continue the last can add up to a curve.
        if (!std::ranges::all_of(faces, [&](const DraftFace& face) { return draft.IsPlanar(face, tolerance); }))
            continue;
        results.insert(results.end(), faces.begin(), faces.end());
        merged.insert(group.begin(), group.end());
    }
    if (merged.empty())
        return {};

    // The new faces go in before unused edges are removed, or edges on their rim that no other
    // face uses would be lost.
    draft.RemoveFaces(merged);
    draft.faces.insert(draft.faces.end(), results.begin(), results.end());
    draft.RemoveUnusedEdges();
    return freed;
}

void Simplify(Draft& draft, double tolerance) {
    const auto always = [](EdgeKey, const DraftFace&, const DraftFace&) { return true; };
    // Merging has to come first: a vertex with an inner edge still has more than two neighbours
    // and would be kept.
    RemoveStraightVertices(draft, MergeCoplanarFaces(draft, always, tolerance), tolerance);
}

bool RemoveStraightVertices(Draft& draft, const std::set<int>& vertices, double tolerance) {
    std::vector<std::vector<int>> neighbours = draft.Neighbours();
    std::vector<bool> removed(draft.vertices.size());
    for (int vertex : vertices) {
        if (neighbours[vertex].size() != 2)
            continue;
        const int before = neighbours[vertex][0], after = neighbours[vertex][1];
        // If the two neighbours are already joined by an edge, the vertex stays, since the new
        // edge would fall on that one.
        if (DistanceToSegment(draft.At(vertex), draft.At(before), draft.At(after)) > tolerance ||
            draft.edges.contains({before, after}))
            continue;
        const EdgeKey first(before, vertex), second(vertex, after);
        const EdgeKey heir = std::ranges::max({first, second}, {}, [&](EdgeKey key) {
            return std::pair(draft.edges.at(key).origin.IsOriginal(), draft.LengthOf(key));
        });
        // The joined edge copies the original one of the two, or the longer if they are equal in
        // that, so this must happen before both are erased.
        draft.edges.emplace(EdgeKey(before, after), draft.edges.at(heir));
        draft.edges.erase(first);
        draft.edges.erase(second);
        // The lists are kept up to date so that a whole row can go. With 4, 5 and 6 between 3 and
        // 7, removing 4 makes 3 and 6 the neighbours of 5.
        std::ranges::replace(neighbours[before], vertex, after);
        std::ranges::replace(neighbours[after], vertex, before);
        removed[vertex] = true;
    }
    // Removed vertices leave only the loops and edges. They stay in the draft's list, so other
    // indices still hold.
    for (DraftFace& face : draft.faces)
        for (Loop& loop : face.loops)
            std::erase_if(loop, [&](int vertex) { return removed[vertex]; });
    return std::find(removed.begin(), removed.end(), true) != removed.end();
}

} // namespace Gryph::Modelling
