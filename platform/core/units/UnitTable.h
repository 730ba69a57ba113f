#pragma once

#include "core/document/Model.h"

#include <QLocale>

/// What formatting and parsing know of each unit.
namespace Velmo::StringConversion {

struct UnitDescription {
    UnitType unit;
    const char* symbol;
    /// A regular expression for what the user may type.
    const char* spellings;
    /// Enough for a hundredth of a millimetre, and for a millimetre.
    unsigned int decimals;
    unsigned int roundedDecimals;
};

/// In the order of UnitType.
inline constexpr UnitDescription kUnits[] = {
    {UnitType::ImperialFeetInches, "ft", "'|′|’|ft|feet|foot", 5, 2},
    {UnitType::MetricMeter, "m", "m|meters?|metres?", 5, 3},
    {UnitType::ImperialInches, "in", "\"|''|″|”|in|inch|inches", 4, 2},
    {UnitType::MetricCentimeter, "cm", "cm|centimeters?|centimetres?", 3, 1},
    {UnitType::MetricMillimeter, "mm", "mm|millimeters?|millimetres?", 2, 0},
};

inline const UnitDescription& Describe(UnitType unit) {
    return kUnits[static_cast<int>(unit)];
}

/// The sketch's unit or, with `largeUnit`, feet or metres in its place.
inline UnitType GetWorkingUnit(bool largeUnit) {
    const UnitType unit = Model::GetUnitTypeCurrent();
    if (!largeUnit)
        return unit;
    return Model::IsImperialUnitType(unit) ? UnitType::ImperialFeetInches : UnitType::MetricMeter;
}

/// The locale's group separator as numbers show and read it. Any space, and any character outside Latin-1, is a plain
/// space: not every font has the narrow no-break space of French, and the apostrophe of Swiss German also means feet.
inline QChar GetShownGroupSeparator(const QLocale& locale) {
    const QChar separator = locale.groupSeparator();
    return separator.isSpace() || separator.unicode() > 0xff ? QChar(' ') : separator;
}

} // namespace Velmo::StringConversion
