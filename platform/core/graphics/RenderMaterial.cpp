/*
 * Turns a material's data and textures into what the renderer draws. Colour, tile size and
 * reflection values are computed anew on each call, while images are matched by role against the
 * previous material and reused if their bytes are equal.
 */
#include "core/graphics/RenderMaterial.h"

#include "core/graphics/Conversions.h"

#include <algorithm>
#include <charconv>

namespace Velmo::Graphics {
namespace {

GN::EncodedImage Share(const Gryph::SharedArray<char>& bytes, const GN::EncodedImage& previous) {
    if (bytes.empty())
        return nullptr;
    // Comparing addresses first spares the byte comparison when both are the same array.
    if (previous && (previous.get() == &bytes.get() || *previous == bytes.get()))
        return previous;
    // The returned pointer aims at the array inside holder but shares holder's ownership, so the
    // bytes live as long as the image.
    const auto holder = std::make_shared<const Gryph::SharedArray<char>>(bytes);
    return {holder, &holder->get()};
}

/// 0 for a parameter that is missing or no number.
float Fraction(const Gryph::MaterialData& data, const char* key) {
    // from_chars leaves value untouched when it fails, so this 0 is the result for unreadable
    // text.
    float value = 0;
    if (const auto found = data.parameters.find(key); found != data.parameters.end())
        std::from_chars(found->second.data(), found->second.data() + found->second.size(), value);
    // Clamps to 0 to 1: "1.7" gives 1 and "-0.2" gives 0. NaN fails the comparison and gives 0
    // too.
    return value > 0 ? std::min(value, 1.0f) : 0;
}

float TileLength(double length) {
    return std::abs(length) > Gryph::kTolerance ? static_cast<float>(length) : 1;
}

} // namespace

GN::Material ToRenderMaterial(const Gryph::MaterialData& data, const std::vector<Gryph::TextureData>& textures,
                              const GN::Material* previous) {
    GN::Material material{.color = ToGlint(data.color),
                          .tileSize = {TileLength(data.scale.x), TileLength(data.scale.y)},
                          .gloss = Fraction(data, kGlossKey),
                          .directReflection = Fraction(data, kDirectReflectionKey),
                          .obliqueReflection = Fraction(data, kObliqueReflectionKey)};
    constexpr std::pair<const char*, GN::EncodedImage GN::Material::*> kRoles[] = {
        {"", &GN::Material::texture}, {kBumpRole, &GN::Material::bump}, {kCutoutRole, &GN::Material::cutout}};
    // Textures of other roles are ignored, and of two with the same role the later wins. A role
    // without a texture keeps a null image, whatever previous had.
    for (const Gryph::TextureData& texture : textures)
        for (const auto& [role, image] : kRoles)
            if (texture.role == role)
                material.*image = Share(texture.bytes, previous ? previous->*image : nullptr);
    return material;
}

} // namespace Velmo::Graphics
