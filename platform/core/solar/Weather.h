#pragma once

#include <optional>
#include <string>
#include <vector>

namespace Velmo::Analysis::Solar {

inline constexpr int kHoursPerYear = 8760;

/// A typical year of sunlight, hour by hour from midnight on 1 January, in W/m².
struct Weather {
    /// The hours that the station's standard clock is ahead of UTC.
    double timeZone = 0;
    std::vector<float> directNormal;
    std::vector<float> diffuseHorizontal;
};

/// Reads the weather file format of docs/weather-file.md; nothing if the text is anything else.
std::optional<Weather> ParseWeather(const std::string& text);

/// A stand-in for measurements: the same partly cloudy sky all year, under the true sun of the place.
Weather MakeSampleWeather(double latitude, double longitude);

} // namespace Velmo::Analysis::Solar
