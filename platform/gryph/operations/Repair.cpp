#include "gryph/journal/JournalCall.h"
#include "gryph/model/Placements.h"
#include "gryph/model/Transaction.h"
#include "gryph/operations/Checks.h"
#include "gryph/operations/Operations.h"
#include "gryph/operations/draft/Deformation.h"
#include "gryph/operations/draft/DisjointSets.h"
#include "gryph/operations/draft/Merging.h"
#include "gryph/operations/draft/Solid.h"
#include "gryph/operations/draft/Storage.h"
#include "gryph/operations/draft/Welding.h"

#include <algorithm>

namespace Gryph {

using namespace Modelling;

namespace {

/// Runs a repair on every body of a history and of the groups in it. The repair returns the bodies it has changed.
template <class RepairBody>
Result RepairAll(HistoryID history, ObjectIDs* changed, RepairBody&& repair) {
    return Edit(history, [&](History& top) {
        ObjectIDs repaired;
        for (const History* reached : ReachableHistories(top)) {
            History& target = top.GetModel().Get(reached->Id());
            for (ObjectID body : target.AllOfType(nObjectType::Body))
                std::ranges::copy(repair(target, Load(target, body)), std::back_inserter(repaired));
        }
        if (changed)
            changed->insert(changed->end(), repaired.begin(), repaired.end());
    });
}

/// For each short edge, a move of one end onto the other. Parallel edges collapse the same way, so that the faces
/// between them stay flat, and no vertex takes part twice.
Moves Collapses(const Draft& draft, double tolerance) {
    Moves moves;
    std::set<int> taken;
    for (const auto& [key, edge] : draft.edges) {
        if (draft.LengthOf(key) > tolerance || taken.contains(key.a) || taken.contains(key.b))
            continue;
        const int moved = SortKey(draft.At(key.a)) < SortKey(draft.At(key.b)) ? key.b : key.a;
        moves[moved] = draft.At(key.Other(moved));
        taken.insert({key.a, key.b});
    }
    return moves;
}

bool TryToDeform(Draft& draft, const Moves& moves) {
    try {
        Draft attempt = draft;
        Deform(attempt, moves);
        draft = std::move(attempt);
        return true;
    } catch (const Error&) {
        return false;
    }
}

/// An edge whose collapse would ruin a face stays.
bool CollapseShortEdges(Draft& draft, double tolerance) {
    const auto collapseSome = [&] {
        const Moves moves = Collapses(draft, tolerance);
        return !moves.empty() && (TryToDeform(draft, moves) || std::ranges::any_of(moves, [&](const auto& move) {
                                      return TryToDeform(draft, {move});
                                  }));
    };
    bool collapsed = false;
    while (collapseSome())
        collapsed = true;
    return collapsed;
}

/// Of faces with the same corners one stays. Two back to back inside a solid are a wall without thickness, and both go.
bool RemoveDoubledFaces(Draft& draft) {
    std::map<std::set<int>, int> firstWithCorners;
    std::set<int> doubled;
    const bool solid = IsSolid(draft);
    for (int face : draft.FaceIndices()) {
        std::set<int> corners;
        ForEachSide(draft.faces[face], [&](int from, int) { corners.insert(from); });
        const auto [first, isFirst] = firstWithCorners.try_emplace(corners, face);
        if (isFirst)
            continue;
        doubled.insert(face);
        if (solid && draft.faces.size() > 2 && draft.faces[face].normal.dot(draft.faces[first->second].normal) < 0)
            doubled.insert(first->second);
    }
    draft.RemoveFaces(doubled);
    draft.RemoveUnusedEdges();
    return !doubled.empty();
}

bool Clean(Draft& draft, double tolerance) {
    const bool collapsed = CollapseShortEdges(draft, tolerance);
    const bool undoubled = RemoveDoubledFaces(draft);
    std::set<int> plainVertices;
    for (int vertex = 0; vertex < std::ssize(draft.vertices); ++vertex)
        if (!draft.vertices[vertex].smooth)
            plainVertices.insert(vertex);
    return RemoveStraightVertices(draft, plainVertices) || collapsed || undoubled;
}

/// The faces that hang together by edges at which just two meet, counting solids and sheets apart.
std::vector<std::vector<int>> ManifoldParts(const Draft& draft) {
    const std::vector<int> solid = SolidFaces(draft);
    DisjointSets connected(draft.faces.size());
    for (const auto& [key, uses] : draft.Uses()) {
        std::vector<int> ofSolid;
        for (const EdgeUse& use : uses)
            if (std::ranges::binary_search(solid, use.face))
                ofSolid.push_back(use.face);
        if (ofSolid.size() == 2)
            connected.Unite(ofSolid[0], ofSolid[1]);
        else if (uses.size() == 2)
            connected.Unite(uses[0].face, uses[1].face);
    }
    std::vector<std::vector<int>> parts;
    for (auto& [name, faces] : connected.Groups())
        parts.push_back(std::move(faces));
    return parts;
}

/// The draft with each part, and the loose edges, on vertices of their own.
Draft Unpicked(const Draft& draft) {
    Draft unpicked;
    unpicked.body = draft.body;
    for (const std::vector<int>& faces : ManifoldParts(draft))
        unpicked.Append(draft.Subset(faces).Compacted());
    unpicked.Append(SheetsAndWires(draft, draft.FaceIndices()).Compacted());
    return unpicked;
}

} // namespace

Result APICleanModel(HistoryID history, double tolerance, ObjectIDs* changed) {
    const JournalCall journal(JournalType::Gryph, "Gryph.APICleanModel", history, tolerance);
    if (!(tolerance >= 0 && tolerance < kLongestLength))
        return Result::Bad("The tolerance must not be negative.");
    return RepairAll(history, changed, [&](History& target, Draft draft) {
        if (!Clean(draft, tolerance))
            return ObjectIDs{};
        Store(target, draft);
        return ObjectIDs{draft.body.id};
    });
}

Result APISplitAtNonManifoldEdgesAndVertices(HistoryID history, ObjectIDs* changed) {
    const JournalCall journal(JournalType::Gryph, "Gryph.APISplitAtNonManifoldEdgesAndVertices", history);
    return RepairAll(history, changed, [](History& target, const Draft& draft) {
        const Draft unpicked = Unpicked(draft);
        const bool sharedVertices = unpicked.vertices.size() > draft.vertices.size();
        return sharedVertices ? StorePieces(target, {draft.body.id}, unpicked) : ObjectIDs{};
    });
}

} // namespace Gryph
