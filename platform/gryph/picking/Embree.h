#pragma once

#include <embree3/rtcore.h>

namespace Gryph {

/// The process's one Embree device, made on first use. Throws `Error` if this processor cannot run it.
RTCDevice EmbreeDevice();

} // namespace Gryph
