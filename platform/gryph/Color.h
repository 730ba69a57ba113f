#pragma once

#include "gryph/Json.h"

#include <cstdint>

namespace Gryph {

/// An sRGB colour. Alpha is opacity: 255 is opaque.
struct Color {
    std::uint8_t r = 0, g = 0, b = 0, a = 255;

    bool operator==(const Color&) const = default;
};

// [r, g, b, a]; when reading, the alpha may be left out.
void to_json(json& j, const Color& color);
void from_json(const json& j, Color& color);

} // namespace Gryph
