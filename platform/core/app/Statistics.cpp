/*
 * Counts events in a map, with one mutex guarding both the map and the opt-out flag.
 */
#include "core/app/Statistics.h"

#include <mutex>

namespace Velmo::Statistics {
namespace {

std::mutex mutex;
std::map<UITrackingTypes, Usage> usage;
bool optedOut = false;

} // namespace

void Log(UITrackingTypes event, const std::string& detail) {
    const std::scoped_lock lock(mutex);
    // A new event starts from a zeroed entry, so its first call gives 1.
    if (!optedOut)
        usage[event] = {usage[event].count + 1, detail};
}

void OptOutTracking(bool optOut) {
    const std::scoped_lock lock(mutex);
    optedOut = optOut;
    if (optOut)
        usage.clear();
}

std::map<UITrackingTypes, Usage> GetUsage() {
    const std::scoped_lock lock(mutex);
    // The copy is made before the lock is released.
    return usage;
}

} // namespace Velmo::Statistics
