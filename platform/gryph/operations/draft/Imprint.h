#pragma once

#include "gryph/operations/draft/Draft.h"

namespace Gryph::Modelling {

/// Makes the active edges part of the draft's topology: they and the edges they meet split each other, edges that
/// overlap become one, and faces are divided by the edges that run through them.
void Imprint(Draft& draft);

} // namespace Gryph::Modelling
