/*
 * Adds up a year of sun and sky on one point of a surface. The constructor prepares the sun's
 * direction for each hour and a fixed set of sky directions. Irradiate then casts rays along them
 * against the obstacles and weighs what gets through with the weather of the same hour.
 */
#include "core/solar/Radiation.h"

#include "core/sun/SunPosition.h"
#include "gryph/picking/OcclusionScene.h"

#include <QDate>

#include <numbers>

namespace Velmo::Analysis::Solar {
namespace {

using Gryph::Vector3d;

constexpr int kSkyDirections = 400;

/// A Fibonacci spiral, in which every direction stands for the same solid angle.
std::vector<Vector3d> SpreadOverSky() {
    const double goldenAngle = std::numbers::pi * (3 - std::sqrt(5.0));
    std::vector<Vector3d> directions;
    for (int i = 0; i < kSkyDirections; ++i) {
        // Equal steps in height cut equal areas from a sphere. The half step keeps z off 0 and 1:
        // it runs from 0.00125 to 0.99875.
        const double z = (i + 0.5) / kSkyDirections;
        const double radius = std::sqrt(1 - z * z);
        directions.push_back({radius * std::cos(i * goldenAngle), radius * std::sin(i * goldenAngle), z});
    }
    return directions;
}

} // namespace

// Entry i is hour i of the year, 0 to 8759, and Irradiate reads the weather at the same index.
std::vector<SunHour> GetSunHours(double latitude, double longitude, double timeZone) {
    constexpr int kCommonYear = 2025;
    std::vector<SunHour> hours;
    for (QDate date(kCommonYear, 1, 1); date.year() == kCommonYear; date = date.addDays(1)) {
        const SunPath path({latitude, longitude, 12, date.day(), date.month(), date.year()}, timeZone);
        for (int hour = 0; hour < 24; ++hour)
            hours.push_back({path.DirectionAt(hour + 0.5), date.month() - 1});
    }
    return hours;
}

// `hours` takes the time zone from the member, since the parameter has been moved from by then;
// `weather` must stay declared before it.
Sky::Sky(double latitude, double longitude, Weather yearOfWeather)
    : weather(std::move(yearOfWeather)), hours(GetSunHours(latitude, longitude, weather.timeZone)),
      directions(SpreadOverSky()) {}

Radiation Sky::Irradiate(const Gryph::Point3d& point, const Vector3d& normal,
                         const Gryph::OcclusionScene& obstacles) const {
    // The ray is cast last, because the two sign tests are far cheaper.
    const auto incidence = [&](const Vector3d& direction) {
        const double cosine = normal.dot(direction);
        return cosine > 0 && direction.z > 0 && !obstacles.IsOccluded(point, direction) ? cosine : 0;
    };

    // Of what a free horizontal surface gets; over its sky the cosines average one half.
    double skyShare = 0;
    // The sky is equally bright all over, so one share serves the whole year. A free wall sees
    // half the sky and gets about 0.5.
    for (const Vector3d& direction : directions)
        skyShare += incidence(direction) * 2 / kSkyDirections;

    Radiation radiation;
    double total = 0;
    for (size_t i = 0; i < hours.size(); ++i) {
        double received = weather.diffuseHorizontal[i] * skyShare;
        if (weather.directNormal[i] > 0)
            received += weather.directNormal[i] * incidence(hours[i].direction);
        total += received;
        float& peak = radiation.peaks[hours[i].month];
        peak = std::max(peak, static_cast<float>(received));
    }
    radiation.total = static_cast<float>(total);
    return radiation;
}

} // namespace Velmo::Analysis::Solar
