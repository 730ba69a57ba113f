/*
 * Reads typed text back into feet, square feet, cubic feet, degrees or plain numbers. Every parser
 * starts with Normalize, which reduces the locale's way of writing to one plain form that the
 * patterns can rely on. Lengths are then cut into terms that are added up, while the other values,
 * except whole numbers, are a single number with a suffix. A number that can't be read travels on
 * as NaN, and Checked turns it into a failure at the end.
 */
#include "core/units/StringConversion.h"

#include "core/app/Settings.h"
#include "core/units/UnitTable.h"

#include <QLocale>
#include <QRegularExpression>

#include <cmath>
#include <numbers>

namespace Velmo::StringConversion {
namespace {

using Parsed = std::pair<bool, double>;
constexpr Parsed kFailed{false, 0.0};

// Its groups don't capture, because the patterns built from it count on their own group numbers.
// The exponent is matched in lower case only, which Normalize provides.
const QString kDecimal = R"((?:\d+\.?\d*|\.\d+)(?:e[-+]?\d+)?)";

Parsed Checked(double value) {
    return std::isfinite(value) ? Parsed{true, value} : kFailed;
}

/// NaN when it is out of range.
double ToNumber(const QString& digits) {
    bool ok = false;
    const double value = digits.toDouble(&ok);
    return ok ? value : std::nan("");
}

/// Lower case, with a decimal point and without group separators. A separator counts as one only between proper groups,
/// so "3.5" is three and a half in every locale.
QString Normalize(const std::string& input) {
    QString text = QString::fromStdString(input).simplified().toLower();
    const QString separator = GetShownGroupSeparator(GetLocale());
    const QRegularExpression grouped(R"((?<![\d.,/])[1-9]\d{0,2}(?:)" + QRegularExpression::escape(separator) +
                                     R"(\d{3})+(?![\d/]))");
    // Each pass strips the separators from one number, so the loop ends when no grouped number is
    // left. It must run before the decimal point is replaced: in German `1.250,5` first becomes
    // `1250,5` and then `1250.5`.
    for (auto match = grouped.match(text); match.hasMatch(); match = grouped.match(text))
        text.replace(match.capturedStart(), match.capturedLength(), match.captured().remove(separator));
    return text.replace(GetLocale().decimalPoint(), '.').replace(u'−', '-');
}

// The pattern is anchored at both ends, so `mm` isn't taken for `m`. An empty spelling matches no
// unit.
std::optional<UnitType> FindUnit(const QString& spelling) {
    for (const UnitDescription& unit : kUnits)
        if (QRegularExpression(QRegularExpression::anchoredPattern(unit.spellings)).match(spelling).hasMatch())
            return unit.unit;
    return std::nullopt;
}

/// A signed number and whatever follows it.
std::pair<double, QString> SplitNumber(const std::string& text) {
    static const QRegularExpression pattern("^([-+]?" + kDecimal + ") ?(.*)$");
    const auto match = pattern.match(Normalize(text));
    // Without a match both captures are empty, so the result is NaN with an empty suffix. Callers
    // need Checked to catch this.
    return {ToNumber(match.captured(1)), match.captured(2)};
}

/// One term of a length, such as `12'`, `6 1/2"` or `3.5 m`.
struct Term {
    double value;
    QString unit;
};

/// Empty unless the terms make up the whole text.
std::vector<Term> SplitTerms(const QString& text) {
    // The fraction is tried before the decimal, or `6 1/2` would end after the 6. A hyphen is
    // consumed only when a number follows, which leaves the one in `5'-` behind to fail the next
    // match.
    static const QRegularExpression pattern(R"((?:(?:(\d+)[ -])?(\d+)/(\d+)|()" + kDecimal +
                                            R"()) ?([^-\d .]*) ?(?:- ?(?=[\d.]))?)");
    std::vector<Term> terms;
    for (int offset = 0; offset < text.size();) {
        const auto match =
            pattern.match(text, offset, QRegularExpression::NormalMatch, QRegularExpression::AnchoredMatchOption);
        if (!match.hasMatch())
            return {};
        const double value =
            match.capturedLength(4) > 0
                ? ToNumber(match.captured(4))
                : match.captured(1).toDouble() + ToNumber(match.captured(2)) / ToNumber(match.captured(3));
        offset = match.capturedEnd();
        // Two numbers need something between them. In `1.2.3` the first term ends in the digit 2
        // with text still left, so the whole text is refused.
        if (offset < text.size() && match.captured().back().isDigit())
            return {};
        terms.push_back({value, match.captured(5)});
    }
    return terms;
}

Parsed ParsePower(const std::string& text, int power, const QRegularExpression& unitPattern, bool largeUnit) {
    const auto [value, suffix] = SplitNumber(text);
    const auto match = unitPattern.match(suffix);
    // At most one of the two captures is filled, so joining them yields the unit's spelling. If
    // the pattern doesn't match, both are empty and FindUnit finds nothing.
    const auto unit = suffix.isEmpty() ? GetWorkingUnit(largeUnit) : FindUnit(match.captured(1) + match.captured(2));
    return unit ? Checked(value / std::pow(OneFootTo(*unit), power)) : kFailed;
}

} // namespace

Parsed StringToLinearValue(const std::string& input, bool largeUnit) {
    QString text = Normalize(input);
    // The sign is taken off first and applied to the sum, so `-12'-6"` is -12.5 and not -11.5.
    const double sign = text.startsWith('-') ? -1 : 1;
    if (text.startsWith('-') || text.startsWith('+'))
        text = text.mid(1).trimmed();

    std::optional<UnitType> previous;
    double feet = 0;
    for (const Term& term : SplitTerms(text)) {
        std::optional<UnitType> unit = FindUnit(term.unit);
        if (term.unit.isEmpty() && !previous)
            unit = GetWorkingUnit(largeUnit);
        else if (term.unit.isEmpty() && previous == UnitType::ImperialFeetInches)
            unit = UnitType::ImperialInches;
        // Each term must be in a smaller unit than the one before: "1m 20cm", but not "3m 4m".
        if (!unit || (previous && OneFootTo(*unit) <= OneFootTo(*previous)))
            return kFailed;
        // `1m 21.92cm` adds 1 / 0.3048 and 21.92 / 30.48, which makes 4 feet.
        feet += term.value / OneFootTo(*unit);
        previous = unit;
    }
    // No terms means that `previous` was not set, which is how empty or malformed text fails.
    // Division by zero, as in `1/0`, is caught by Checked.
    return previous ? Checked(sign * feet) : kFailed;
}

Parsed StringToAreaValue(const std::string& text, bool largeUnit) {
    static const QRegularExpression unit(R"(^(?:(?:square|sq\.?) ?(.+)|(.+?)\^?[2²])$)");
    return ParsePower(text, 2, unit, largeUnit);
}

Parsed StringToVolumeValue(const std::string& text, bool largeUnit) {
    static const QRegularExpression unit(R"(^(?:(?:cubic|cu\.?) ?(.+)|(.+?)\^?[3³])$)");
    return ParsePower(text, 3, unit, largeUnit);
}

Parsed StringToAngleValue(const std::string& text) {
    const auto [value, unit] = SplitNumber(text);
    if (unit == "rad")
        return Checked(value * 180 / std::numbers::pi);
    return unit.isEmpty() || unit == "°" || unit == "deg" ? Checked(value) : kFailed;
}

Parsed StringToDouble(const std::string& text) {
    const auto [value, rest] = SplitNumber(text);
    return rest.isEmpty() ? Checked(value) : kFailed;
}

std::pair<bool, int> StringToInt(const std::string& text) {
    bool parsed = false;
    // A decimal part makes the conversion fail rather than round, and so does a number too large
    // for an int.
    const int value = Normalize(text).toInt(&parsed);
    return {parsed, value};
}

} // namespace Velmo::StringConversion
