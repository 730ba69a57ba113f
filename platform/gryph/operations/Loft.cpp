/*
 * Lays a skin through two or more profiles in turn and stores it as a new body. Each profile's
 * points go into one shared draft, where its chain is turned and shifted to suit the chain before
 * it. The vertices of the two are then paired into rungs, and a strip of skin is added between
 * neighbouring rungs. End profiles that are faces become caps. If the result is a solid it must
 * enclose volume, and it is turned outward before it is simplified and stored.
 */
#include "gryph/journal/JournalCall.h"
#include "gryph/model/Transaction.h"
#include "gryph/operations/Operations.h"
#include "gryph/operations/draft/Chain.h"
#include "gryph/operations/draft/Folding.h"
#include "gryph/operations/draft/Merging.h"
#include "gryph/operations/draft/Shapes.h"
#include "gryph/operations/draft/Solid.h"
#include "gryph/operations/draft/Storage.h"
#include "gryph/operations/draft/Welding.h"

#include <algorithm>

namespace Gryph {

using namespace Modelling;

namespace {

/// For each vertex, and for the end of a closed chain, the fraction of the chain that lies before it.
std::vector<double> Fractions(const Draft& draft, const Chain& chain) {
    // Running lengths, then divided by the whole: edges of length 1 and 3 give 0, 1, 4 and so 0,
    // 0.25, 1.
    std::vector<double> fractions{0};
    for (size_t i = 0; i < chain.EdgeCount(); ++i)
        fractions.push_back(fractions.back() + draft.LengthOf({chain[i], chain[i + 1]}));
    const double length = fractions.back();
    for (double& fraction : fractions)
        fraction /= length;
    return fractions;
}

/// The pairs of positions in two chains that the skin joins by an edge, in order.
std::vector<std::pair<size_t, size_t>> Rungs(const Draft& draft, const Chain& lower, const Chain& upper) {
    const std::vector<double> below = Fractions(draft, lower), above = Fractions(draft, upper);
    std::vector<std::pair<size_t, size_t>> rungs{{0, 0}};
    // Chains with equally many edges pair off one to one. Otherwise the side whose next edge has
    // its middle earlier moves on, the upper one on a tie. Two equal edges below three equal ones
    // give (0,0), (0,1), (1,1), (1,2), (2,2), (2,3). The last pair is always the two ends.
    for (size_t i = 0, j = 0; i < lower.EdgeCount() || j < upper.EdgeCount(); rungs.emplace_back(i, j)) {
        if (below.size() == above.size())
            j = ++i;
        else if (j == upper.EdgeCount() || (i < lower.EdgeCount() && below[i] + below[i + 1] < above[j] + above[j + 1]))
            ++i;
        else
            ++j;
    }
    return rungs;
}

/// Turns a chain, and moves its start, so that the skin from the one before twists least.
Chain Aligned(const Draft& draft, const Chain& lower, Chain upper) {
    const Vector3d apart = Centre(draft.Points(upper.vertices)) - Centre(draft.Points(lower.vertices));
    Chain best;
    double least = HUGE_VAL;
    for (int direction = 0; direction < 2; ++direction) {
        // Closed profiles must wind the same way about the line between them, or the skin would cross itself.
        const bool crosses =
            upper.closed &&
            draft.AreaVector(lower.vertices).dot(apart) * draft.AreaVector(upper.vertices).dot(apart) < -kTolerance;
        // Reversing a chain flips its area vector, so at most one direction is ruled out and a
        // closed chain still finds a start. An open chain has just its two directions to try.
        for (size_t start = 0; !crosses && start < (upper.closed ? upper.vertices.size() : 1); ++start) {
            double twist = 0;
            // Rungs that equal the shift between the two centres cost nothing; other rungs cost
            // the square of their deviation.
            for (const auto& [i, j] : Rungs(draft, lower, upper))
                twist += (draft.At(upper[j]) - draft.At(lower[i]) - apart).lengthSquared();
            if (twist < least) {
                least = twist;
                best = upper;
            }
            // After as many turns as there are vertices the chain is back at its first start,
            // ready to be reversed.
            if (upper.closed)
                std::ranges::rotate(upper.vertices, upper.vertices.begin() + 1);
        }
        std::ranges::reverse(upper.vertices);
    }
    return best;
}

// Returns the profile's chain in the numbering of the shared draft, and carries over which
// vertices are smooth.
Chain AddProfile(Draft& draft, VertexFinder& finder, const Outline& profile) {
    const Chain& own = profile.chains.front();
    const Chain chain{finder.FindOrAdd(profile.Points()), own.closed};
    for (size_t i = 0; i < own.vertices.size(); ++i)
        draft.vertices[chain[i]].smooth = profile.draft.vertices[own[i]].smooth;
    return chain;
}

Draft Loft(const std::vector<Outline>& profiles) {
    Draft draft;
    VertexFinder finder(draft);
    const Origin& paint = profiles.front().paint;
    Chain lower = AddProfile(draft, finder, profiles.front());
    // The first cap runs backwards and the last one forwards, so that the two face opposite ways,
    // as the ends of a solid must.
    if (profiles.front().isFace)
        draft.AddFace({{lower.vertices.rbegin(), lower.vertices.rend()}}, paint);
    EdgeSet ribs;
    for (size_t index = 1; index < profiles.size(); ++index) {
        Require(profiles[index].chains.front().closed == lower.closed, "The profiles must all be closed, or all open.");
        const Chain upper = Aligned(draft, lower, AddProfile(draft, finder, profiles[index]));
        const auto rungs = Rungs(draft, lower, upper);
        for (size_t n = 1; n < rungs.size(); ++n) {
            const auto [i, j] = rungs[n - 1];
            const auto [nextI, nextJ] = rungs[n];
            // Where just one chain moves on, two of the four corners are the same vertex and the
            // piece is a triangle.
            AddSkin(draft, {lower[i], lower[nextI], upper[nextJ], upper[j]}, paint);
            // The edges along the profiles are noted here to keep them from being smoothed below;
            // edges running between profiles may be smoothed where they touch a smooth vertex.
            ribs.insert({{lower[i], lower[nextI]}, {upper[j], upper[nextJ]}});
        }
        lower = upper;
    }
    if (profiles.back().isFace)
        draft.AddFace({lower.vertices}, profiles.back().paint);
    Require(!draft.faces.empty(), "The profiles leave no room for a skin.");
    SmoothShallowEdges(draft, [&](EdgeKey key, const DraftFace&, const DraftFace&) {
        return !ribs.contains(key) && (draft.vertices[key.a].smooth || draft.vertices[key.b].smooth);
    });
    return draft;
}

} // namespace

Result APILoft(HistoryID history, const std::vector<ObjectIDs>& profiles, ObjectID& body) {
    const JournalCall journal(JournalType::Gryph, "Gryph.APILoft", history, profiles);
    return Edit(history, [&](History& target) {
        Require(profiles.size() > 1, "A loft takes at least two profiles.");
        std::vector<Outline> outlines;
        for (const ObjectIDs& objects : profiles)
            outlines.emplace_back(target, objects);
        Draft draft = Loft(outlines);
        // The order of the profiles decides which way the skin faces, so the volume may come out
        // negative. An open skin has no volume to judge by and stays as built.
        if (IsSolid(draft)) {
            const double volume = Volume(draft);
            Require(std::abs(volume) > kTolerance, "The profiles must not lie in one plane.");
            if (volume < 0)
                Reverse(draft);
        }
        Simplify(draft);
        body = Store(target, {}, draft);
    });
}

} // namespace Gryph
