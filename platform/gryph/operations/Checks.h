#pragma once

#include "gryph/Math.h"
#include "gryph/Result.h"

#include <cmath>

/// Checks of the operations' arguments. Each throws `Error` with a reason for the user.
namespace Gryph::Modelling {

/// The longest length that an operation takes, in feet. Beyond it the tolerance is lost in rounding.
inline constexpr double kLongestLength = 1e8;

inline void RequireDistance(double distance) {
    Require(std::abs(distance) < kLongestLength, "The distance is not a usable number.");
    Require(std::abs(distance) > kTolerance, "The distance is zero.");
}

inline void RequireRadius(double radius) {
    Require(radius > kTolerance && radius < kLongestLength, "The radius must be a number greater than zero.");
}

inline void RequireDirection(const Vector3d& direction) {
    Require(direction.isFinite() && !direction.isNull(), "A direction is zero or not a finite number.");
}

inline void RequireSides(int sides, int fewest) {
    constexpr int kMostSides = 10000;
    Require(sides >= fewest && sides <= kMostSides, "The number of sides is out of range.");
}

} // namespace Gryph::Modelling
