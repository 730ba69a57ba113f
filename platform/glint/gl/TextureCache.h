#pragma once

#include "glint/Material.h"
#include "glint/gl/GlObject.h"
#include "glint/gl/UploadCache.h"

#include <array>

class QImage;

namespace GN {

class TextureLoader;

/// The textures of one material; 0 where it has none or the image cannot be read.
struct MaterialTextures {
    GLuint color = 0;
    GLuint bump = 0;   ///< A tangent-space normal map.
    GLuint cutout = 0; ///< Its alpha is what counts.
};

/// The textures of one context, each decoded and uploaded on first use.
class TextureCache {
public:
    explicit TextureCache(const TextureLoader& loader) : loader(loader) {}

    MaterialTextures Get(const Material& material);
    /// Frees the textures of images that no material holds any more.
    void Sweep();

private:
    enum Use { kColor, kBump, kCutout, kUseCount };
    struct Texture {
        GlObject object;
        bool hasHoles = false;
    };

    const Texture& Get(const EncodedImage& image, Use use);
    Texture Upload(const std::vector<char>& bytes, Use use) const;

    const TextureLoader& loader;
    std::array<UploadCache<std::vector<char>, Texture>, kUseCount> caches;
};

/// Fills the bound texture from an image of four bytes a pixel in the order red, green, blue, alpha.
void UploadImage(const QImage& image);

} // namespace GN
