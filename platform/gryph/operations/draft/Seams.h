#pragma once

#include "gryph/operations/draft/Region.h"

namespace Gryph::Modelling {

/// Adds active edges along the lines where the faces before `firstToolFace` meet those from it on, and divides loose
/// edges where they pass through the latter.
void AddSeams(Draft& draft, int firstToolFace);

} // namespace Gryph::Modelling
