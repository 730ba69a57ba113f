#pragma once

#include "glint/Color.h"

#include <glm/vec2.hpp>

#include <cstdint>
#include <memory>
#include <vector>

namespace GN {

/// The bytes of an image file. Textures are cached by this pointer, so keep it while the bytes are the same.
using EncodedImage = std::shared_ptr<const std::vector<char>>;

/// Names a material of a scene. An id that the scene does not know stands for the default material.
using MaterialID = std::uint64_t;
constexpr MaterialID kDefaultMaterial = ~MaterialID{0};

/// How one side of a surface looks.
struct Material {
    Color color{1, 1, 1, 1}; ///< Multiplies the texture; alpha below 1 makes the surface translucent.
    EncodedImage texture;
    EncodedImage bump;        ///< A grey height map, or a tangent-space normal map.
    EncodedImage cutout;      ///< Dark or transparent pixels are holes.
    glm::vec2 tileSize{1, 1}; ///< The size of one image, in the units of the vertices' texture coordinates.
    float gloss = 0;
    float directReflection = 0;  ///< Reflectance seen head-on.
    float obliqueReflection = 0; ///< Reflectance at a grazing angle.
    /// A picture to trace: it is not shaded, casts no shadow, and lies behind any face in its plane.
    bool underlay = false;
    double order = 0; ///< Underlays of a higher order are drawn over others.

    bool operator==(const Material&) const = default;
};

} // namespace GN
