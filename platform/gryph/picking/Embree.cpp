#include "gryph/picking/Embree.h"

#include "gryph/Result.h"

namespace Gryph {

RTCDevice EmbreeDevice() {
    // Never released: static objects that use it may be destroyed last of all.
    static const RTCDevice device = rtcNewDevice(nullptr);
    Require(device, "The ray tracing library could not be started.");
    return device;
}

} // namespace Gryph
