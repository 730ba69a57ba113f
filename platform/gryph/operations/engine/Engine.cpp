/*
 * Hands each operation on solids to the implementation in the engine's module, which is set up on
 * the first call that needs it and kept for later ones.
 */
#include "gryph/operations/engine/Engine.h"

#include "gryph/Module.h"
#include "gryph/operations/engine/SolidEngine.h"

namespace Gryph::Modelling::Engine {
namespace {

const SolidEngine& Loaded() {
    static Module module(kModuleFile, kModuleEntry);
    try {
        return module.Get<const SolidEngine>();
    } catch (const Error& error) {
        throw Error(std::string("Unable to load the solid engine (") + error.what() + ").");
    }
}

} // namespace

Draft Combine(const Draft& target, const Draft& tool, bool subtract) {
    // Nothing to work on needs no engine: subtracting leaves it empty, and adding gives the tool
    // as it is.
    if (target.faces.empty())
        return subtract ? target : tool;
    return Loaded().Combine(target, tool, subtract);
}

Draft Fillet(const Draft& solid, const EdgeSet& edges, double radius, double facetAngle) {
    return Loaded().Fillet(solid, edges, radius, facetAngle);
}

Draft Offset(const Draft& solid, double distance) {
    return Loaded().Offset(solid, distance);
}

} // namespace Gryph::Modelling::Engine
