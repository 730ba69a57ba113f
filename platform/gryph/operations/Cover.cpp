/*
 * Spans open loops of edges with new faces, all within one `Edit`, so a check that throws leaves
 * the history as it was. The bodies of the given edges are loaded into a draft, where closed rims
 * are picked out and turned into cover faces, with inner rims as holes. The covers then join the
 * draft, are oriented together with it, and the whole is stored back.
 */
#include "gryph/journal/JournalCall.h"
#include "gryph/model/Transaction.h"
#include "gryph/operations/Operations.h"
#include "gryph/operations/draft/Chain.h"
#include "gryph/operations/draft/Deformation.h"
#include "gryph/operations/draft/Filling.h"
#include "gryph/operations/draft/Folding.h"
#include "gryph/operations/draft/Solid.h"
#include "gryph/operations/draft/Storage.h"

#include <algorithm>

namespace Gryph {

using namespace Modelling;

namespace {

/// The loops among the given open edges or, if they close none, the rims that they are part of.
std::vector<Loop> Rims(const Draft& draft, const EdgeUses& uses, const EdgeSet& given) {
    // An edge is open when no face uses it or just one does. Given edges between two faces drop
    // out here, without an error.
    EdgeSet open, chosen;
    for (const auto& [key, edge] : draft.edges)
        if (!uses.contains(key) || uses.at(key).size() == 1)
            open.insert(key);
    std::ranges::set_intersection(open, given, std::inserter(chosen, chosen.end()));
    std::vector<Loop> rims;
    // The chosen edges are tried alone first. If they close no loop, the second pass chains all
    // open edges and keeps the loops with a chosen edge in them: one edge of a box's open top
    // finds all four.
    for (const EdgeSet* edges : {&chosen, &open}) {
        for (const Chain& chain : Chains(*edges))
            for (size_t i = 0; chain.closed && i < chain.EdgeCount(); ++i)
                if (chosen.contains({chain[i], chain[i + 1]})) {
                    rims.push_back(chain.vertices);
                    // One chosen edge is enough, and a second would add the same rim again.
                    break;
                }
        if (!rims.empty())
            break;
    }
    return rims;
}

/// Whether a loop is one of a face's own, so that covering it would double the face.
bool IsOutlineOfFace(const Draft& draft, const Loop& loop) {
    // The order of the vertices is ignored, since the loop may start elsewhere or run the other
    // way. Just the outer loop is compared, so a hole in a face can still be covered.
    return std::ranges::any_of(
        draft.faces, [&](const DraftFace& face) { return std::ranges::is_permutation(face.loops.front(), loop); });
}

/// A flat rim inside another in the same plane is a hole in that one's cover.
std::vector<DraftFace> Covers(const Draft& draft, std::vector<Loop> rims) {
    const EdgeUses uses = draft.Uses();
    // Largest first, so that the cover around a rim is already in `covers` when the rim's turn
    // comes.
    std::ranges::stable_sort(rims, std::greater(), [&](const Loop& rim) { return draft.AreaVector(rim).length(); });
    std::vector<DraftFace> covers;
    for (Loop& rim : rims) {
        DraftFace face{{rim}, draft.AreaVector(rim).normalized()};
        Require(IsSound(draft, face), "The loop crosses itself, or encloses no area.");
        const auto around = std::ranges::find_if(covers, [&](const DraftFace& cover) {
            return draft.AreCoplanar(cover, face) && Region(draft, cover).Locate(draft.At(rim[0])) == Location::Inside;
        });
        if (around == covers.end()) {
            MatchNeighbours(draft, uses, face);
            covers.push_back(face);
            continue;
        }
        // A hole runs against the outer loop, so a rim whose area vector points the cover's way is
        // turned round.
        if (face.normal.dot(around->normal) > 0)
            std::ranges::reverse(rim);
        around->loops.push_back(rim);
    }
    return covers;
}

} // namespace

Result APICover(HistoryID history, const ObjectIDs& edges, ObjectIDs& faces) {
    const JournalCall journal(JournalType::Gryph, "Gryph.APICover", history, edges);
    return Edit(history, [&](History& target) {
        const ObjectIDs bodies = BodiesOf(target, edges);
        Draft draft = Load(target, bodies);
        std::vector<Loop> rims = Rims(draft, draft.Uses(), FindEdges(target, draft, edges));
        // The edges of a lone face are open too, and close its own outline. Given nothing else,
        // the list is empty after this and the call fails.
        std::erase_if(rims, [&](const Loop& rim) { return IsOutlineOfFace(draft, rim); });
        Require(!rims.empty(), "The edges form no open loop to cover.");

        std::set<int> added;
        for (const DraftFace& cover : Covers(draft, rims)) {
            added.insert(static_cast<int>(draft.faces.size()));
            if (draft.IsPlanar(cover))
                draft.faces.push_back(cover);
            else
                AddFolded(draft, cover, draft.vertices);
        }
        OrientClosedPatches(draft, added);
        // Read before `Store` takes new ids, so that the new faces can be told from the old by
        // their ids.
        const ObjectID firstNew = target.GetModel().NextId();
        AppendNewFaces(target, Store(target, bodies, draft), firstNew, faces);
    });
}

} // namespace Gryph
