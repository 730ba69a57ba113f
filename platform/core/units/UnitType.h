#pragma once

#include "gryph/Units.h"

namespace Velmo {

/// The unit in which a sketch shows lengths. The model itself is always in feet.
enum class UnitType {
    ImperialFeetInches = 0,
    MetricMeter = 1,
    ImperialInches = 2,
    MetricCentimeter = 3,
    MetricMillimeter = 4
};

using Gryph::kMetersPerFoot;
inline constexpr double kInchesPerFoot = 12.0;

/// False for a number from outside that names no unit.
constexpr bool IsValidUnitType(UnitType unit) {
    return unit >= UnitType::ImperialFeetInches && unit <= UnitType::MetricMillimeter;
}

/// The length of one foot in `unit`.
constexpr double OneFootTo(UnitType unit) {
    switch (unit) {
    case UnitType::MetricMeter: return kMetersPerFoot;
    case UnitType::ImperialInches: return kInchesPerFoot;
    case UnitType::MetricCentimeter: return kMetersPerFoot * 100;
    case UnitType::MetricMillimeter: return kMetersPerFoot * 1000;
    default: return 1.0;
    }
}

/// The length of one foot in the sketch's unit.
double OneFootToCurrentUnitType();

/// A default length that is given in feet, in round figures of the sketch's unit: in a metric sketch 1 ft is offered
/// as 0.3 m and 10 ft as 3 m, not as 0.3048 m and 3.048 m. Answers feet.
double RoundDefaultLength(double feet);

} // namespace Velmo
