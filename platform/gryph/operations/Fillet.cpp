/*
 * Rounds the sharp edges of solids. For each selected body, `ReworkSolid` supplies a draft, the
 * selection is looked up in it and filtered down to real creases, and the engine builds the
 * rounded solid from those.
 */
#include "gryph/journal/JournalCall.h"
#include "gryph/model/Transaction.h"
#include "gryph/operations/Checks.h"
#include "gryph/operations/Operations.h"
#include "gryph/operations/draft/Storage.h"
#include "gryph/operations/engine/Engine.h"

#include <algorithm>
#include <numbers>

namespace Gryph {

using namespace Modelling;

namespace {

/// The edges to round. Those that are flat cannot be, and smooth ones are only if they were named themselves.
EdgeSet Creases(const Draft& solid, EdgeSet edges, const EdgeSet& named) {
    const EdgeUses uses = solid.Uses();
    // The order of the tests matters: the edge must be found, and have exactly two uses, before
    // the faces of both uses can be compared.
    std::erase_if(edges, [&](EdgeKey key) {
        const auto found = uses.find(key);
        return found == uses.end() || found->second.size() != 2 ||
               (solid.edges.at(key).smooth && !named.contains(key)) ||
               solid.AreCoplanar(solid.faces[found->second[0].face], solid.faces[found->second[1].face]);
    });
    Require(!edges.empty(), "Only the sharp edges of solids can be rounded.");
    return edges;
}

} // namespace

Result APIFillet(HistoryID history, const ObjectIDs& objects, double radius, int sidesPerCircle) {
    const JournalCall journal(JournalType::Gryph, "Gryph.APIFillet", history, objects, radius, sidesPerCircle);
    return Edit(history, [&](History& target) {
        RequireRadius(radius);
        // This also guards the division by `sidesPerCircle` below.
        RequireSides(sidesPerCircle, 3);
        // A little over the exact angle, lest rounding add a facet.
        const double facetAngle = 2 * std::numbers::pi / sidesPerCircle * (1 + kTolerance);
        for (const auto& [body, parts] : ByBody(target, objects))
            ReworkSolid(target, body, [&, &parts = parts](const Draft& solid) {
                // Edges named directly are kept apart from those reached through other objects,
                // because only the former may be rounded when smooth.
                const EdgeSet named = FindEdges(target, solid, OfType(target, parts, nObjectType::Edge));
                return Engine::Fillet(solid, Creases(solid, FindEdges(target, solid, parts), named), radius,
                                      facetAngle);
            });
    });
}

} // namespace Gryph
