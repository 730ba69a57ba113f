/*
 * Builds the three addresses that a site image needs and reads two of the answers; sending the
 * requests is left to the caller. The metadata and the picture are asked for at the same centre
 * and zoom level, so that what `LacksImagery` finds applies to that very picture. The heights are
 * asked for on a square grid, and an answer with any other count is refused.
 */
#include "core/site/MapService.h"

#include "core/system/Numbers.h"
#include "gryph/Units.h"
#include "lingvel/I18N.h"

#include <algorithm>
#include <limits>
#include <numbers>

namespace Velmo::MapService {
namespace {

/// The level of the Web Mercator tile pyramid at which the span fills the picture's width.
int ZoomLevel(const GeoReference& site) {
    constexpr double kDeepestLevel = 21;
    constexpr double kPixelsPerRadianThere = 85445659.44705395;
    const float span = std::abs(static_cast<float>(site.longitudeSpan));
    // A span of zero would lead to the logarithm of zero, whose infinite result has no int value.
    if (site.pixelWidth == 0 || span < std::numeric_limits<float>::epsilon())
        return 0;
    const double pixels = span * kPixelsPerRadianThere * std::numbers::pi / 180;
    // Each level up halves the pixels. A span of 0.01 degrees is about 14913 pixels at level 21;
    // for a picture 1000 wide that is 14.9 times too many, log2 gives 3.9, rounded 4, so the level
    // is 17.
    return static_cast<int>(std::max(0.0, kDeepestLevel - std::round(std::log2(pixels / double(site.pixelWidth)))));
}

std::string Degrees(double value) {
    // The sixth decimal of a degree of latitude is about 0.1 m on the ground.
    return Numbers::FormatFixed(value, 6);
}

/// A member of the answer's first resource; null if the answer has another shape.
json ResourceMember(const json& answer, const std::string& name) {
    const json::json_pointer pointer("/resourceSets/0/resources/0/" + name);
    // Callers test the type of what they get, so an answer without resources needs no case of its
    // own.
    return answer.contains(pointer) ? answer[pointer] : json();
}

} // namespace

Requests MakeRequests(const std::string& baseAddress, const std::string& key, const GeoReference& site) {
    const std::string centre = Degrees(site.latitude) + "%2C" + Degrees(site.longitude);
    const std::string zoom = std::to_string(ZoomLevel(site));
    const std::string size = std::to_string(site.pixelWidth) + "," + std::to_string(site.pixelHeight);
    const std::string grid = std::to_string(kGridSize);
    // A side of -1 gives the south-west corner and 1 the north-east: latitude 50 with a span of
    // 0.2 gives 49.9 and 50.1.
    const auto corner = [&](double side) {
        return Degrees(site.latitude + side * site.latitudeSpan / 2) + "," +
               Degrees(site.longitude + side * site.longitudeSpan / 2);
    };
    // The key can follow an ampersand because each path below already has a query.
    const auto url = [&](const std::string& path) { return baseAddress + path + "&key=" + key; };
    return {
        url("/REST/v1/Imagery/BasicMetadata/Aerial/" + centre + "?zoomLevel=" + zoom),
        url("/REST/V1/Imagery/Map/Aerial/" + centre + "/" + zoom + "?mapSize=" + size + "&format=png"),
        url("/REST/v1/Elevation/Bounds?bounds=" + corner(-1) + "," + corner(1) + "&rows=" + grid + "&cols=" + grid)};
}

Elevations ParseElevations(const std::string& answer) {
    const json elevations = ResourceMember(json::parse(answer), "elevations");
    if (!elevations.is_array())
        return {.problem = Tr("No terrain was made: the map service sent no heights.")};
    if (elevations.size() != kGridSize * kGridSize)
        return {.problem = QTr("No terrain was made: the map service sent %1 heights where %2 were needed.")
                               .arg(elevations.size())
                               .arg(kGridSize * kGridSize)
                               .toStdString()};
    Elevations grid;
    for (const json& metres : elevations)
        grid.heights.push_back(metres.get<double>() / Gryph::kMetersPerFoot);
    return grid;
}

bool LacksImagery(const std::string& answer) {
    // Parsing without exceptions gives a discarded value for broken text, which is no object, so
    // an unreadable answer does not count as lacking imagery.
    const json metadata = json::parse(answer, nullptr, false);
    return metadata.is_object() && !ResourceMember(metadata, "vintageStart").is_string();
}

} // namespace Velmo::MapService
