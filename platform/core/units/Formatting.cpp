/*
 * Turns values held in feet, square feet and cubic feet into text for the sketch's current unit.
 * Metric lengths, areas and volumes are scaled and then pass through FormatNumber, which handles
 * rounding, trailing zeros, the sign and the locale's separators. Imperial lengths first go
 * through FormatImperial, which settles on a number of inches before splitting off the feet. The
 * unit and the locale are read afresh on each call, so the same value can give different text
 * after either is changed.
 */
#include "core/units/StringConversion.h"

#include "core/app/Settings.h"
#include "core/document/Model.h"
#include "core/units/UnitTable.h"

#include <QLocale>

#include <cmath>
#include <numeric>

namespace Velmo {

double OneFootToCurrentUnitType() {
    return OneFootTo(Model::GetUnitTypeCurrent());
}

// Keeps one significant figure of the length in metres. For 10 ft that is 3.048 m with a figure of
// 1, giving 3 m; for 1 ft it is 0.3048 m with a figure of 0.1, giving 0.3 m. Zero returns early
// because its logarithm is infinite and the division would give NaN.
double RoundDefaultLength(double feet) {
    if (Model::IsImperialUnitType(Model::GetUnitTypeCurrent()) || feet == 0)
        return feet;
    const double metres = feet * kMetersPerFoot;
    const double figure = std::pow(10, std::floor(std::log10(std::abs(metres))));
    return std::round(metres / figure) * figure / kMetersPerFoot;
}

namespace StringConversion {
namespace {

constexpr int kFinestFraction = 64;
constexpr int kRoundedFraction = 16;
constexpr unsigned int kAngleDecimals = 2;
constexpr unsigned int kMostDecimals = 15;

double RoundTo(double value, double stepsPerUnit) {
    return std::round(value * stepsPerUnit) / stepsPerUnit;
}

std::string FormatNumber(double value, unsigned int decimals, bool grouped) {
    QLocale locale = GetLocale();
    locale.setNumberOptions(grouped ? QLocale::DefaultNumberOptions : QLocale::OmitGroupSeparator);
    QString text = locale.toString(std::abs(value), 'f', static_cast<int>(std::min(decimals, kMostDecimals)));
    // The test for a decimal point ends the trimming once the point itself is gone, so 100 keeps
    // its zeros.
    while (text.contains(locale.decimalPoint()) && (text.back() == '0' || text.back() == locale.decimalPoint()))
        text.chop(1);
    text.replace(locale.groupSeparator(), GetShownGroupSeparator(locale));
    // The sign is added last, so a negative value that rounds to nothing reads `0` and not `-0`.
    return (value < 0 && text != "0" ? "-" : "") + text.toStdString();
}

/// `6 1/2"` where a fraction says it exactly, otherwise `6.37"`. After feet, a fraction of an inch keeps its whole
/// inches, `6'-0 13/16"`, so that it does not read as thirteen sixteenths of a foot.
std::string FormatInches(double inches, bool afterFeet) {
    if (std::abs(inches - RoundTo(inches, kFinestFraction)) > 1e-9)
        return DoubleToString(inches, Describe(UnitType::ImperialInches).decimals) + "\"";
    // The small allowance lets 5.9999999999 count as 6 whole inches. For 0.8125 the next steps
    // give 52 parts of 64, and the common divisor 4 reduces them to 13/16.
    const double whole = std::floor(inches + 1e-9);
    const int parts = static_cast<int>(std::round((inches - whole) * kFinestFraction));
    if (parts == 0)
        return DoubleToString(whole) + "\"";
    const int divisor = std::gcd(parts, kFinestFraction);
    const std::string fraction = std::to_string(parts / divisor) + "/" + std::to_string(kFinestFraction / divisor);
    return (whole > 0 || afterFeet ? DoubleToString(whole) + " " : "") + fraction + "\"";
}

std::string FormatImperial(double feet, bool withFeet, bool rounded) {
    const double exact = std::abs(feet) * kInchesPerFoot;
    const double steps = std::pow(10, Describe(UnitType::ImperialInches).decimals);
    const double fraction = RoundTo(exact, rounded ? kRoundedFraction : kFinestFraction);
    // Rounding comes before the split into feet, so 2.9999999 ft becomes 36 inches and then `3'`,
    // not 2 feet and 12 inches. A fraction is used if it lies within half of the last decimal
    // shown: 13.2 inches is 0.003 away from the nearest 64th and stays decimal.
    const double inches = rounded || std::abs(exact - fraction) < 0.5 / steps ? fraction : RoundTo(exact, steps);
    const std::string sign = feet < 0 && inches > 0 ? "-" : "";
    if (!withFeet || (inches > 0 && inches < kInchesPerFoot))
        return sign + FormatInches(inches, false);

    const double rest = std::fmod(inches, kInchesPerFoot);
    const std::string wholeFeet = sign + DoubleToString(std::round((inches - rest) / kInchesPerFoot)) + "'";
    return rest == 0 ? wholeFeet : wholeFeet + "-" + FormatInches(rest, true);
}

std::string FormatPower(double value, int power, const char* prefix, bool largeUnit, unsigned int decimals,
                        bool withUnit) {
    const UnitType unit = GetWorkingUnit(largeUnit);
    // The length factor is raised to the power of the dimension: 20000 square feet times 0.3048²
    // is 1858.06 square metres.
    const std::string number = FormatNumber(value * std::pow(OneFootTo(unit), power), decimals, true);
    return withUnit ? number + " " + prefix + " " + Describe(unit).symbol : number;
}

} // namespace

std::string LinearValueToString(double feet, bool rounded) {
    const UnitType unit = Model::GetUnitTypeCurrent();
    // Infinity and NaN give an empty text, which StringToLinearValue refuses.
    if (!std::isfinite(feet))
        return {};
    if (Model::IsImperialUnitType(unit))
        return FormatImperial(feet, unit == UnitType::ImperialFeetInches, rounded);
    const UnitDescription& description = Describe(unit);
    return DoubleToString(feet * OneFootTo(unit), rounded ? description.roundedDecimals : description.decimals) + " " +
           description.symbol;
}

std::string AreaValueToString(double squareFeet, bool largeUnit, unsigned int decimals, bool withUnit) {
    return FormatPower(squareFeet, 2, "sq", largeUnit, decimals, withUnit);
}

std::string VolumeValueToString(double cubicFeet, bool largeUnit, unsigned int decimals, bool withUnit) {
    return FormatPower(cubicFeet, 3, "cu", largeUnit, decimals, withUnit);
}

std::string AngleValueToString(double degrees) {
    return DoubleToString(degrees, kAngleDecimals) + "°";
}

std::string DoubleToString(double value, unsigned int decimals) {
    return FormatNumber(value, decimals, false);
}

} // namespace StringConversion
} // namespace Velmo
