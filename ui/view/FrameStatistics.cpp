/*
 * Keeps a sliding window of render durations and derives the rate from their sum: 20 frames
 * totalling 0.1 seconds give 200.
 */
#include "ui/view/FrameStatistics.h"

#include <numeric>

namespace {

constexpr std::size_t kFramesKept = 20;
constexpr int kUpdateMilliseconds = 500;

} // namespace

void FrameStatistics::AddFrame(double seconds) {
    if (durations.size() == kFramesKept)
        durations.pop_front();
    durations.push_back(seconds);
    if (!sinceUpdate.hasExpired(kUpdateMilliseconds))
        return;
    sinceUpdate.restart();
    // A zero total would divide by zero, so the previous rate stays.
    if (const double total = std::reduce(durations.begin(), durations.end()); total > 0)
        framesPerSecond = durations.size() / total;
}
