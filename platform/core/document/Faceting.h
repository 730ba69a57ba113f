#pragma once

#include <algorithm>
#include <cmath>

/// A faceting value counts the edges of a quarter circle.
namespace Velmo::Faceting {

inline constexpr double kMinimum = 0.75;
inline constexpr double kMaximum = 25;
inline constexpr double kDefault = 6;
inline constexpr int kQuartersPerCircle = 4;

inline double Clamp(double value) {
    return std::isnan(value) ? kDefault : std::clamp(value, kMinimum, kMaximum);
}

} // namespace Velmo::Faceting
