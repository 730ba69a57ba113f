#pragma once

#include "core/sun/SunAndLocation.h"

namespace Velmo {

/// The sun's course over one place on one day. Hours are those of the place's clock.
class SunPath {
public:
    /// Exact at the record's time of day, and within a fifth of a degree for the rest of that day.
    explicit SunPath(const SunLocationData& when);
    /// The same for a clock that is `timeZone` hours ahead of UTC.
    SunPath(const SunLocationData& when, double timeZone);

    /// The unit vector towards the sun.
    Gryph::Vector3d DirectionAt(double hours) const;
    SunRiseData GetRiseAndSet() const;

private:
    double latitude;    ///< radians
    double declination; ///< radians
    double solarNoon;   ///< hours
};

/// The hours that the standard clock at a longitude is ahead of UTC.
double TimeZoneAt(double longitude);

/// The unit vector towards the sun at a place, in degrees, and a moment, in seconds since 1970.
Gryph::Vector3d SunDirectionAt(double latitude, double longitude, double utcSeconds);

/// The date and time at which the sun comes nearest to a direction. The sun passes each point twice a year; the
/// answer lies between the same two solstices as `from`.
SunLocationData NearestSunTime(const SunLocationData& from, const Gryph::Vector3d& direction);

} // namespace Velmo
