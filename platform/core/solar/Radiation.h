#pragma once

#include "core/solar/Weather.h"
#include "gryph/Math.h"

#include <array>

namespace Gryph {
class OcclusionScene;
}

namespace Velmo::Analysis::Solar {

inline constexpr int kMonths = 12;

/// The sun in the middle of an hour.
struct SunHour {
    Gryph::Vector3d direction;
    /// 0 is January.
    int month = 0;
};

/// Each hour of a year of 365 days, by a clock that is `timeZone` hours ahead of UTC.
std::vector<SunHour> GetSunHours(double latitude, double longitude, double timeZone);

/// What one point receives.
struct Radiation {
    /// Wh/m² in the year.
    float total = 0;
    /// Wh/m² in the highest hour of each month.
    std::array<float, kMonths> peaks{};
    /// The point lies within a solid, as a face does under a roof that stands on it. It has no value to show.
    bool buried = false;
};

/// A year of direct sun and of evenly bright sky over one place. Nothing is reflected.
class Sky {
public:
    Sky(double latitude, double longitude, Weather weather);

    /// Safe on any thread.
    Radiation Irradiate(const Gryph::Point3d& point, const Gryph::Vector3d& normal,
                        const Gryph::OcclusionScene& obstacles) const;

private:
    Weather weather;
    std::vector<SunHour> hours;
    /// Spread evenly over the sky.
    std::vector<Gryph::Vector3d> directions;
};

} // namespace Velmo::Analysis::Solar
