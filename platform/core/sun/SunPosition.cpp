#include "core/sun/SunPosition.h"

#include <QDate>
#include <erfa.h>
#include <erfam.h>

#include <algorithm>
#include <array>
#include <numbers>
#include <optional>

namespace Velmo {
namespace {

using Gryph::Vector3d;

constexpr double kDegree = std::numbers::pi / 180;
constexpr double kDegreesPerHour = 15;
constexpr double kRadiansPerHour = kDegreesPerHour * kDegree;
constexpr double kSecondsPerHour = 60 * 60;
constexpr double kJulianDayOf1970 = 2440587.5;
constexpr int kJulianDayNumberOf1970 = 2440588;
/// Terrestrial time runs this far ahead of atomic time, in seconds.
constexpr double kTerrestrialMinusAtomic = 32.184;
/// The sun's centre is this far below the horizon when the air bends its rim into view.
constexpr double kAltitudeAtRise = -0.833 * kDegree;

/// The sun as seen from a place; the hour angle is 0 at solar noon. Both in radians.
struct SkyPosition {
    double declination;
    double hourAngle;
};

/// Days that terrestrial time is ahead of UTC: its fixed offset and the leap seconds so far. Years before leap
/// seconds count none, and years past the library's table keep its last count.
double TerrestrialMinusUtc(double julianDay, double fraction) {
    int year = 0, month = 0, day = 0;
    double dayFraction = 0, leapSeconds = 0;
    if (eraJd2cal(julianDay, fraction, &year, &month, &day, &dayFraction) == 0 &&
        eraDat(year, month, day, dayFraction, &leapSeconds) < 0)
        leapSeconds = 0;
    return (kTerrestrialMinusAtomic + leapSeconds) / ERFA_DAYSEC;
}

/// A moment in universal time, taken for UT1, whose difference stays below a second, and in terrestrial time, both
/// in days since 1970.
struct Moment {
    double universal;
    double terrestrial;
};

Moment MomentAt(double utcSeconds) {
    const double universal = utcSeconds / ERFA_DAYSEC;
    return {universal, universal + TerrestrialMinusUtc(kJulianDayOf1970, universal)};
}

/// The library answers less exactly outside 1900 to 2100, which is still far finer than shadows show.
SunEphemeris EphemerisAt(const Moment& moment) {
    double heliocentric[2][3], barycentric[2][3];
    static_cast<void>(eraEpv00(kJulianDayOf1970, moment.terrestrial, heliocentric, barycentric));
    // The Earth's motion displaces the sun by aberration.
    double towards[3], geometric[3], apparent[3], velocity[3];
    eraSxp(-1, heliocentric[0], towards);
    double distance = 0;
    eraPn(towards, &distance, geometric);
    eraSxp(1 / ERFA_DC, barycentric[1], velocity);
    eraAb(geometric, velocity, distance, std::sqrt(1 - eraPdp(velocity, velocity)), apparent);

    double precessionNutation[3][3], ofDate[3];
    eraPnm00b(kJulianDayOf1970, moment.terrestrial, precessionNutation);
    eraRxp(precessionNutation, apparent, ofDate);
    return {{distance * ofDate[0], distance * ofDate[1], distance * ofDate[2]},
            eraEe00b(kJulianDayOf1970, moment.terrestrial)};
}

/// The sun's apparent direction from a point on the ground, unrefracted: x east, y north, z up.
Vector3d SunFromGround(double latitude, double longitude, const SunEphemeris& ephemeris, const Moment& moment) {
    // Turned with the Earth, then seen from the ground rather than the centre: the parallax is up to 9 arcseconds.
    const double siderealTime =
        eraGmst00(kJulianDayOf1970, moment.universal, kJulianDayOf1970, moment.terrestrial) + ephemeris.equinoxes;
    const double east = longitude * kDegree, north = latitude * kDegree;
    double ground[3];
    if (eraGd2gc(ERFA_WGS84, east, north, 0, ground) != 0)
        eraZp(ground);
    const auto& [x, y, z] = ephemeris.sun;
    const Vector3d fromGround =
        Vector3d{std::cos(siderealTime) * x + std::sin(siderealTime) * y - ground[0] / ERFA_DAU,
                 -std::sin(siderealTime) * x + std::cos(siderealTime) * y - ground[1] / ERFA_DAU,
                 z - ground[2] / ERFA_DAU}
            .normalized();

    const Vector3d eastward{-std::sin(east), std::cos(east), 0};
    const Vector3d northward{-std::sin(north) * std::cos(east), -std::sin(north) * std::sin(east), std::cos(north)};
    const Vector3d upward{std::cos(north) * std::cos(east), std::cos(north) * std::sin(east), std::sin(north)};
    return {fromGround.dot(eastward), fromGround.dot(northward), fromGround.dot(upward)};
}

Vector3d SunFromGround(double latitude, double longitude, double utcSeconds) {
    const Moment moment = MomentAt(utcSeconds);
    return SunFromGround(latitude, longitude, EphemerisAt(moment), moment);
}

SkyPosition FromHorizon(double latitude, const Vector3d& direction) {
    const double alongAxis = direction.y * std::cos(latitude) + direction.z * std::sin(latitude);
    const double towardsMeridian = direction.z * std::cos(latitude) - direction.y * std::sin(latitude);
    return {std::asin(std::clamp(alongAxis, -1.0, 1.0)), std::atan2(-direction.x, towardsMeridian)};
}

double ClockOffset(const SunLocationData& data) {
    return TimeZoneAt(data.longitude) + (data.daylightSavingTime ? 1 : 0);
}

/// Seconds since 1970 at which a clock `timeZone` hours ahead of UTC reads midnight.
double MidnightOf(const QDate& date, double timeZone) {
    return (date.toJulianDay() - kJulianDayNumberOf1970) * ERFA_DAYSEC - timeZone * kSecondsPerHour;
}

SkyPosition SkyPositionOn(const QDate& date, const SunLocationData& data, double timeZone) {
    const double when = MidnightOf(date, timeZone) + data.timeOfDay * kSecondsPerHour;
    return FromHorizon(data.latitude * kDegree, SunFromGround(data.latitude, data.longitude, when));
}

double WrapHours(double hours) {
    return hours - 24 * std::floor(hours / 24);
}

} // namespace

SunPath::SunPath(const SunLocationData& when) : SunPath(when, ClockOffset(when)) {}

SunPath::SunPath(const SunLocationData& when, double timeZone)
    : latitude(when.latitude), longitude(when.longitude),
      midnight(MidnightOf(QDate(when.year, when.month, when.day), timeZone)) {
    for (size_t i = 0; i < ephemerides.size(); ++i)
        ephemerides[i] = EphemerisAt(MomentAt(midnight + i * kSampleHours * kSecondsPerHour));
}

Vector3d SunPath::DirectionAt(double hours) const {
    // Through the three samples as a parabola, which strays less than a thousandth of an arcsecond.
    const double t = hours / kSampleHours;
    const std::array weights{(t - 1) * (t - 2) / 2, t * (2 - t), t * (t - 1) / 2};
    SunEphemeris ephemeris;
    for (size_t i = 0; i < ephemerides.size(); ++i) {
        for (size_t axis = 0; axis < ephemeris.sun.size(); ++axis)
            ephemeris.sun[axis] += weights[i] * ephemerides[i].sun[axis];
        ephemeris.equinoxes += weights[i] * ephemerides[i].equinoxes;
    }
    return SunFromGround(latitude, longitude, ephemeris, MomentAt(midnight + hours * kSecondsPerHour));
}

SunRiseData SunPath::GetRiseAndSet() const {
    const double phi = latitude * kDegree;
    // The hour at which the sun crosses the rise altitude on one side of noon, taken from the sun at a first guess
    // and again at that crossing, as the declination and the solar noon drift over the day. Where the sun stays down
    // all day, rise and set meet at solar noon; where it stays up, there is no crossing.
    const auto crossing = [&](double side) -> std::optional<double> {
        constexpr int kPasses = 3;
        double hours = 12;
        for (int pass = 0; pass < kPasses; ++pass) {
            const SkyPosition sun = FromHorizon(phi, DirectionAt(hours));
            const double cosine = (std::sin(kAltitudeAtRise) - std::sin(phi) * std::sin(sun.declination)) /
                                  (std::cos(phi) * std::cos(sun.declination));
            if (cosine <= -1)
                return std::nullopt;
            const double solarNoon = hours - sun.hourAngle / kRadiansPerHour;
            hours = solarNoon + side * std::acos(std::min(cosine, 1.0)) / kRadiansPerHour;
        }
        return hours;
    };
    const std::optional<double> rise = crossing(-1), set = crossing(1);
    if (!rise || !set)
        return {0, 24};
    return {std::max(*rise, 0.0), std::min(*set, 24.0)};
}

double TimeZoneAt(double longitude) {
    return std::round(longitude / kDegreesPerHour);
}

Vector3d SunDirectionAt(double latitude, double longitude, double utcSeconds) {
    return SunFromGround(latitude, longitude, utcSeconds);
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
