#pragma once

#include <algorithm>
#include <cstddef>
#include <thread>

namespace Gryph {

/// How many threads the machine runs at once, at least 1. The system reads that from a file each time it is asked,
/// which costs more than a small edit does, and edits ask at every commit, so it is asked once.
inline std::size_t Cores() {
    static const std::size_t cores = std::max(1u, std::thread::hardware_concurrency());
    return cores;
}

} // namespace Gryph
