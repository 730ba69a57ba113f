/*
 * Makes the unit enum and the conversion functions available to scripts under names starting with
 * `Velmo.`. The functions are bound directly, so scripts share their units, their current sketch
 * unit and their locale. Parsers keep their answer of a success flag and a value.
 */
#include "core/scripting/MethodSets.h"

#include "core/units/StringConversion.h"

namespace Velmo::Scripting {

void RegisterVelmoCoreStringConversionMethods(Gryph::ScriptInstance& instance) {
    using namespace StringConversion;
    using enum UnitType;
    // The values are listed by hand, so a unit added to UnitType needs an entry here too.
    instance.BindEnum("Velmo.UnitType", {{"IMPERIAL_FEET_INCHES", ImperialFeetInches},
                                         {"METRIC_METER", MetricMeter},
                                         {"IMPERIAL_INCHES", ImperialInches},
                                         {"METRIC_CENTIMETER", MetricCentimeter},
                                         {"METRIC_MILLIMETER", MetricMillimeter}});
    instance.Bind("Velmo.OneFootToCurrentUnitType", "", OneFootToCurrentUnitType);
    // A function pointer carries no default arguments, so the text states them again. It has to
    // follow the declarations in StringConversion.h in order and in defaults. The `value` here is
    // still in feet, and in square or cubic feet for the next two.
    instance.Bind("Velmo.StringConversion.LinearValueToString", "value, rounded = false", LinearValueToString);
    instance.Bind("Velmo.StringConversion.AreaValueToString", "value, largeUnit = true, decimals = 2, withUnit = true",
                  AreaValueToString);
    instance.Bind("Velmo.StringConversion.VolumeValueToString",
                  "value, largeUnit = true, decimals = 2, withUnit = true", VolumeValueToString);
    instance.Bind("Velmo.StringConversion.AngleValueToString", "degrees", AngleValueToString);
    instance.Bind("Velmo.StringConversion.StringToLinearValue", "text, largeUnit = false", StringToLinearValue);
    instance.Bind("Velmo.StringConversion.StringToAreaValue", "text, largeUnit = true", StringToAreaValue);
    instance.Bind("Velmo.StringConversion.StringToVolumeValue", "text, largeUnit = true", StringToVolumeValue);
    instance.Bind("Velmo.StringConversion.StringToAngleValue", "text", StringToAngleValue);
    instance.Bind("Velmo.StringConversion.StringToDouble", "text", StringToDouble);
    instance.Bind("Velmo.StringConversion.StringToInt", "text", StringToInt);
}

} // namespace Velmo::Scripting
