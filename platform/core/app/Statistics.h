#pragma once

#include <cstdint>
#include <map>
#include <string>

/// Counts how often features are used. The counts stay in this process and are never sent. Any thread.
namespace Velmo::Statistics {

/// An event number; each part of the user interface names its own.
using UITrackingTypes = int;

/// Counts an event. `detail`, such as a plug-in's address, is kept for the latest one.
void Log(UITrackingTypes event, const std::string& detail = {});
/// True forgets the counts and stops counting.
void OptOutTracking(bool optOut);

struct Usage {
    std::uint64_t count = 0;
    std::string lastDetail;
};
std::map<UITrackingTypes, Usage> GetUsage();

} // namespace Velmo::Statistics
