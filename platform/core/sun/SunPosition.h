#pragma once

#include "core/sun/SunAndLocation.h"

#include <array>

namespace Velmo {

/// Where the sun appears from the Earth's centre against the true equator and equinox of date, in astronomical units,
/// and the equation of the equinoxes, in radians: the costly and slowly changing part of its position.
struct SunEphemeris {
    std::array<double, 3> sun{};
    double equinoxes = 0;
};

/// The sun's course over one place on one day. Hours are those of the place's clock.
class SunPath {
public:
    explicit SunPath(const SunLocationData& when);
    /// The same for a clock that is `timeZone` hours ahead of UTC.
    SunPath(const SunLocationData& when, double timeZone);

    /// The unit vector towards the sun.
    Gryph::Vector3d DirectionAt(double hours) const;
    SunRiseData GetRiseAndSet() const;

private:
    /// Hours between the samples of the sun's place among the stars, from midnight to the next.
    static constexpr double kSampleHours = 12;

    double latitude;  ///< degrees
    double longitude; ///< degrees
    double midnight;  ///< seconds since 1970, UTC, when the place's clock reads 0:00
    /// At midnight, noon and the next midnight; the day's directions are drawn from these.
    std::array<SunEphemeris, 3> ephemerides;
};

/// The hours that the standard clock at a longitude is ahead of UTC.
double TimeZoneAt(double longitude);

/// The unit vector towards the sun at a place, in degrees, and a moment, in seconds since 1970: its apparent
/// position seen from the ground, without the bending of the air.
Gryph::Vector3d SunDirectionAt(double latitude, double longitude, double utcSeconds);

/// The date and time at which the sun comes nearest to a direction. The sun passes each point twice a year; the
/// answer lies between the same two solstices as `from`.
SunLocationData NearestSunTime(const SunLocationData& from, const Gryph::Vector3d& direction);

} // namespace Velmo
