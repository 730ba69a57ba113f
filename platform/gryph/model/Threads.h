#pragma once

#include <algorithm>
#include <cstddef>
#include <functional>
#include <thread>

namespace Gryph {

/// How many threads the machine runs at once, at least 1. The system reads that from a file each time it is asked,
/// which costs more than a small edit does, and edits ask at every commit, so it is asked once.
inline std::size_t Cores() {
    static const std::size_t cores = std::max(1u, std::thread::hardware_concurrency());
    return cores;
}

/// Calls `work` with each number below `count`, on up to `threads` threads, this one among them, each of which takes
/// the next number when it is done with one, so that a thread that the system holds back delays none. Where the
/// system gives fewer threads, those that there are do the work. The helping threads are started once and wait for the
/// next call, which may come from any thread, and from within `work` too. The first exception that `work` throws keeps
/// the numbers not yet taken from being worked on, and is thrown again here once all threads are done.
void OnThreads(std::size_t threads, std::size_t count, const std::function<void(std::size_t)>& work);

} // namespace Gryph
