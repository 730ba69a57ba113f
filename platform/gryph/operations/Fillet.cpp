#include "gryph/model/Transaction.h"
#include "gryph/operations/Checks.h"
#include "gryph/operations/Operations.h"
#include "gryph/operations/draft/Solid.h"
#include "gryph/operations/draft/Storage.h"
#include "gryph/operations/draft/Welding.h"
#include "gryph/operations/engine/Engine.h"

#include <algorithm>
#include <numbers>

namespace Gryph {

using namespace Modelling;

namespace {

/// The edges to round. Those that are flat cannot be, and smooth ones are only if they were named themselves.
EdgeSet Creases(const Draft& solid, EdgeSet edges, const EdgeSet& named) {
    const EdgeUses uses = solid.Uses();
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
    return Edit(history, [&](History& target) {
        RequireRadius(radius);
        RequireSides(sidesPerCircle, 3);
        for (const auto& [body, parts] : ByBody(target, objects)) {
            const Draft draft = Load(target, body);
            const std::vector<int> solidFaces = SolidFaces(draft);
            const Draft solid = draft.Subset(solidFaces);
            const EdgeSet edges = Creases(solid, FindEdges(target, draft, parts),
                                          FindEdges(target, draft, OfType(target, parts, nObjectType::Edge)));
            // A little over the exact angle, lest rounding add a facet.
            const double facetAngle = 2 * std::numbers::pi / sidesPerCircle * (1 + kTolerance);
            Draft result = Engine::Fillet(solid, edges, radius, facetAngle);
            AppendWelded(result, SheetsAndWires(draft, solidFaces));
            result.body = draft.body;
            Store(target, result);
        }
    });
}

} // namespace Gryph
