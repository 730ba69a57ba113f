#pragma once

#include "gryph/operations/draft/Draft.h"

/// The operations that Open CASCADE does for us. Each takes closed solids and returns one, faceted, or throws `Error`.
/// What the result has in common with the input keeps its origin and source. Open CASCADE is linked only by the
/// engine's module (module/), which the first call loads; when it cannot be loaded, the call throws `Error` and the
/// model stays as it was.
namespace Gryph::Modelling::Engine {

Draft Combine(const Draft& target, const Draft& tool, bool subtract);

/// The rounded faces are smooth, carry a blend attribute, and have facets that turn by at most `facetAngle`.
Draft Fillet(const Draft& solid, const EdgeSet& edges, double radius, double facetAngle);

Draft Offset(const Draft& solid, double distance);

} // namespace Gryph::Modelling::Engine
