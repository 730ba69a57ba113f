#pragma once

#include <cstddef>

namespace Gryph {

/// How many shared records there are, in all models and outside them: those made and not yet freed. Exact while no
/// other thread makes or frees one. A record is freed when its last holder lets go, so this finds one held back.
std::size_t LiveRecords();

} // namespace Gryph
