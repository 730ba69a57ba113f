#pragma once

#include "gryph/ObjectData.h"

#include <string>
#include <utility>
#include <vector>

/// A material as the panels and dialogs see it, apart from where it is stored.
namespace Velmo::Materials {

/// Ordered key and value texts, such as "g" for gloss; values are decimal texts from 0 to 1.
using Parameters = std::vector<std::pair<std::string, std::string>>;
/// Ordered image files by what they serve for, such as "normalMap" (bump) or "opacityMap" (cutout).
using Maps = std::vector<std::pair<std::string, std::vector<char>>>;

/// The side, in pixels, of the preview images that the core makes.
inline constexpr int kPreviewSize = 128;

struct MaterialData {
    MaterialData() = default;
    MaterialData(Gryph::Color color, std::vector<char> texture, Gryph::Vector2d scale, bool textureUsesAlpha)
        : color(color), texture(std::move(texture)), scale(scale), textureUsesAlpha(textureUsesAlpha) {}

    Gryph::Color color = {255, 255, 255, 255};
    /// The bytes of an image file, as it came; empty for none.
    std::vector<char> texture;
    /// The size of one tile of the texture, in feet.
    Gryph::Vector2d scale = {1, 1};
    /// Whether transparent pixels of the texture are see-through.
    bool textureUsesAlpha = true;
    std::string name;
    std::string identifier;
    Parameters parameters;
    Maps maps;

    /// The first value of a parameter, or null.
    const std::string* FindParameter(const std::string& key) const;
    /// The last image of that role, or null.
    const std::vector<char>* FindMap(const std::string& key) const;

    /// A PNG picture of a ball wearing the material, drawn without a graphics card. False when it cannot be made.
    bool GetPreviewImage(std::vector<char>& bytes, int size = kPreviewSize) const;

    bool operator==(const MaterialData&) const = default;
};

/// The kernel's records of a material. Textures that `previous` has with the same role and bytes keep their names.
std::pair<Gryph::MaterialData, std::vector<Gryph::TextureData>>
ToKernel(const MaterialData& data, const std::vector<Gryph::TextureData>& previous = {});
MaterialData FromKernel(const Gryph::MaterialData& data, const std::vector<Gryph::TextureData>& textures);

} // namespace Velmo::Materials
