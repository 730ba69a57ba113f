#pragma once

namespace GN {

/// A display (sRGB) colour with straight alpha; every component is 0 to 1.
struct Color {
    float r = 0;
    float g = 0;
    float b = 0;
    float a = 1;

    Color WithAlpha(float alpha) const { return {r, g, b, alpha}; }
    bool operator==(const Color&) const = default;
};

} // namespace GN
