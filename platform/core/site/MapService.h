#pragma once

#include "core/images/ImageManager.h"

/// What is asked of the imagery service for a site image, and how its answers are read.
namespace Velmo::MapService {

/// The rows, and the columns, of the terrain.
inline constexpr size_t kGridSize = 32;

/// Full addresses.
struct Requests {
    std::string metadata;
    std::string picture;
    std::string elevations;
};

Requests MakeRequests(const std::string& baseAddress, const std::string& key, const GeoReference& site);

/// The grid's heights in feet, or, for an answer of another shape, none and the reason for the user.
struct Elevations {
    std::vector<double> heights;
    std::string problem;
};

/// Throws json::exception for text that is no JSON and for a height that is no number.
Elevations ParseElevations(const std::string& answer);

/// Whether a metadata answer is readable and names no imagery at the zoom level asked for.
bool LacksImagery(const std::string& answer);

} // namespace Velmo::MapService
