#include "core/solar/Weather.h"

#include "core/solar/Radiation.h"
#include "core/sun/SunPosition.h"

#include <algorithm>

namespace Velmo::Analysis::Solar {
namespace {

bool IsYearOfIrradiance(const std::vector<float>& values) {
    // Well above the 1,361 W/m² that arrive outside the atmosphere; files mark gaps with numbers such as 9999.
    constexpr float kImpossible = 2000;
    return values.size() == kHoursPerYear &&
           std::ranges::all_of(values, [](float value) { return value >= 0 && value < kImpossible; });
}

} // namespace

std::optional<Weather> ParseWeather(const std::string& text) {
    constexpr double kFurthestTimeZone = 14;
    try {
        const json file = json::parse(text);
        Weather weather{file.at("timeZone"), file.at("directNormal"), file.at("diffuseHorizontal")};
        if (std::abs(weather.timeZone) <= kFurthestTimeZone && IsYearOfIrradiance(weather.directNormal) &&
            IsYearOfIrradiance(weather.diffuseHorizontal))
            return weather;
    } catch (const json::exception&) {
    }
    return std::nullopt;
}

Weather MakeSampleWeather(double latitude, double longitude) {
    constexpr double kSunnyShare = 0.6;
    constexpr double kDiffuseOverhead = 230;
    Weather weather{.timeZone = TimeZoneAt(longitude)};
    for (const SunHour& hour : GetSunHours(latitude, longitude, weather.timeZone)) {
        const double height = std::max(hour.direction.z, 0.0);
        // Meinel's clear-sky model, in which the air mass is the inverse of the sun's height.
        const double clearSky = height > 0 ? 1353 * std::pow(0.7, std::pow(1 / height, 0.678)) : 0;
        weather.directNormal.push_back(static_cast<float>(kSunnyShare * clearSky));
        weather.diffuseHorizontal.push_back(static_cast<float>(kDiffuseOverhead * std::pow(height, 0.8)));
    }
    return weather;
}

} // namespace Velmo::Analysis::Solar
