#pragma once

#include "core/units/UnitType.h"

#include <string>
#include <utility>

/// Values as the user reads and types them, in the sketch's unit and the core's locale. Lengths are feet, areas square
/// feet, volumes cubic feet. Parsers answer (parsed, value) and accept whatever the formatters write.
namespace Velmo::StringConversion {

/// `12'-6 1/2"` or `3.5 m`. The text is fine enough to edit, unless `rounded` asks for one that is easy to read.
std::string LinearValueToString(double feet, bool rounded = false);
/// `1,250.5 sq ft` or `116.17 sq m`. With `largeUnit`, square feet or metres stand in for the sketch's smaller unit.
std::string AreaValueToString(double squareFeet, bool largeUnit = true, unsigned int decimals = 2,
                              bool withUnit = true);
/// `6,000 cu ft` or `169.9 cu m`.
std::string VolumeValueToString(double cubicFeet, bool largeUnit = true, unsigned int decimals = 2,
                                bool withUnit = true);
/// `45°`.
std::string AngleValueToString(double degrees);
/// A plain number without trailing zeros.
std::string DoubleToString(double value, unsigned int decimals = 6);

/// Reads a length in any unit (`12'6"`, `6 1/2 in`, `3.5m`). A bare number is in the sketch's unit, or with
/// `largeUnit` in feet or metres.
std::pair<bool, double> StringToLinearValue(const std::string& text, bool largeUnit = false);
/// Reads an area (`120 sq ft`, `12 m2`); a bare number as for lengths.
std::pair<bool, double> StringToAreaValue(const std::string& text, bool largeUnit = true);
/// Reads a volume (`120 cu ft`, `12 m3`); a bare number as for lengths.
std::pair<bool, double> StringToVolumeValue(const std::string& text, bool largeUnit = true);
/// Reads an angle (`45`, `45°`, `0.5 rad`) as degrees.
std::pair<bool, double> StringToAngleValue(const std::string& text);
std::pair<bool, double> StringToDouble(const std::string& text);
std::pair<bool, int> StringToInt(const std::string& text);

} // namespace Velmo::StringConversion
