#include "core/sun/SunPosition.h"

#include <QDateTime>
#include <libnova/sidereal_time.h>
#include <libnova/solar.h>

#include <algorithm>
#include <numbers>

namespace Velmo {
namespace {

using Gryph::Vector3d;

constexpr double kDegree = std::numbers::pi / 180;
constexpr double kDegreesPerHour = 15;
constexpr double kRadiansPerHour = kDegreesPerHour * kDegree;
constexpr double kJulianDayOf1970 = 2440587.5;
/// The sun's centre is this far below the horizon when the air bends its rim into view.
constexpr double kAltitudeAtRise = -0.833 * kDegree;

/// The sun as seen from a longitude; the hour angle is 0 at solar noon. Both in radians.
struct SkyPosition {
    double declination;
    double hourAngle;
};

SkyPosition SkyPositionAt(double longitude, double julianDay) {
    ln_equ_posn sun{};
    ln_get_solar_equ_coords(julianDay, &sun);
    const double degrees = ln_get_apparent_sidereal_time(julianDay) * kDegreesPerHour + longitude - sun.ra;
    return {sun.dec * kDegree, std::remainder(degrees, 360) * kDegree};
}

Vector3d ToHorizon(double latitude, const SkyPosition& sun) {
    const double alongAxis = std::sin(sun.declination);
    const double towardsMeridian = std::cos(sun.declination) * std::cos(sun.hourAngle);
    return {-std::cos(sun.declination) * std::sin(sun.hourAngle),
            alongAxis * std::cos(latitude) - towardsMeridian * std::sin(latitude),
            alongAxis * std::sin(latitude) + towardsMeridian * std::cos(latitude)};
}

SkyPosition FromHorizon(double latitude, const Vector3d& direction) {
    const double alongAxis = direction.y * std::cos(latitude) + direction.z * std::sin(latitude);
    const double towardsMeridian = direction.z * std::cos(latitude) - direction.y * std::sin(latitude);
    return {std::asin(std::clamp(alongAxis, -1.0, 1.0)), std::atan2(-direction.x, towardsMeridian)};
}

double ClockOffset(const SunLocationData& data) {
    return TimeZoneAt(data.longitude) + (data.daylightSavingTime ? 1 : 0);
}

SkyPosition SkyPositionOn(const QDate& date, const SunLocationData& data, double timeZone) {
    const double midnight = static_cast<double>(date.toJulianDay()) - 0.5;
    return SkyPositionAt(data.longitude, midnight + (data.timeOfDay - timeZone) / 24);
}

double WrapHours(double hours) {
    return hours - 24 * std::floor(hours / 24);
}

} // namespace

SunPath::SunPath(const SunLocationData& when) : SunPath(when, ClockOffset(when)) {}

SunPath::SunPath(const SunLocationData& when, double timeZone) : latitude(when.latitude * kDegree) {
    const SkyPosition sun = SkyPositionOn(QDate(when.year, when.month, when.day), when, timeZone);
    declination = sun.declination;
    solarNoon = WrapHours(when.timeOfDay - sun.hourAngle / kRadiansPerHour);
}

Vector3d SunPath::DirectionAt(double hours) const {
    return ToHorizon(latitude, {declination, (hours - solarNoon) * kRadiansPerHour});
}

SunRiseData SunPath::GetRiseAndSet() const {
    const double cosine = (std::sin(kAltitudeAtRise) - std::sin(latitude) * std::sin(declination)) /
                          (std::cos(latitude) * std::cos(declination));
    if (cosine <= -1)
        return {0, 24};
    const double halfDay = std::acos(std::min(cosine, 1.0)) / kRadiansPerHour;
    return {std::max(solarNoon - halfDay, 0.0), std::min(solarNoon + halfDay, 24.0)};
}

double TimeZoneAt(double longitude) {
    return std::round(longitude / kDegreesPerHour);
}

Vector3d SunDirectionAt(double latitude, double longitude, double utcSeconds) {
    return ToHorizon(latitude * kDegree, SkyPositionAt(longitude, kJulianDayOf1970 + utcSeconds / (24 * 60 * 60)));
}

SunLocationData NearestSunTime(const SunLocationData& from, const Vector3d& direction) {
    const SkyPosition wanted = FromHorizon(from.latitude * kDegree, direction.normalized());
    const auto sunOn = [&](const QDate& date) { return SkyPositionOn(date, from, ClockOffset(from)); };

    // The declination only rises up to the June solstice and only falls after it, so halving finds the day.
    const QDate june(from.year, 6, 21);
    const bool rising = QDate(from.year, from.month, from.day) <= june;
    QDate first = rising ? QDate(from.year, 1, 1) : june.addDays(1);
    QDate last = rising ? june : QDate(from.year, 12, 21);
    while (first < last) {
        const QDate middle = first.addDays(first.daysTo(last) / 2);
        if ((sunOn(middle).declination < wanted.declination) == rising)
            first = middle.addDays(1);
        else
            last = middle;
    }

    SunLocationData nearest = from;
    nearest.month = first.month();
    nearest.day = first.day();
    nearest.timeOfDay = WrapHours(from.timeOfDay + (wanted.hourAngle - sunOn(first).hourAngle) / kRadiansPerHour);
    return nearest;
}

} // namespace Velmo
