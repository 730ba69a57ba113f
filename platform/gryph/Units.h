#pragma once

namespace Gryph {

/// The kernel's lengths are feet; one foot is this many metres.
inline constexpr double kMetersPerFoot = 0.3048;

} // namespace Gryph
