/*
 * Turns the encoded images of a material into mipmapped textures, with a separate cache for each
 * use. On a miss, Get calls Upload, which decodes the image, converts it for its use and sends it
 * to the graphics card. Height maps become normal maps, and cutouts without holes get them from
 * their dark parts. Sweep drops the entries of vanished images and needs the textures' context to
 * be current, or their names are not deleted.
 */
#include "glint/gl/TextureCache.h"

#include "glint/TextureLoader.h"
#include "glint/gl/Framebuffer.h"

#include <QImage>

#include <glm/geometric.hpp>
#include <glm/gtc/type_precision.hpp>

#include <algorithm>
#include <span>

namespace GN {
namespace {

using Pixel = glm::u8vec4;

constexpr int kLargestTexture = 4096;
constexpr int kHalf = 128;
/// The height of white over black in a height map, as a fraction of the image's width.
constexpr float kBumpHeight = 0.008f;

// Relies on four bytes a pixel, with which the rows of a QImage have no padding between them.
std::span<Pixel> PixelsOf(QImage& image) {
    return {reinterpret_cast<Pixel*>(image.bits()), static_cast<std::size_t>(image.width()) * image.height()};
}

int Grey(const Pixel& pixel) {
    return qGray(pixel.r, pixel.g, pixel.b);
}

/// Normal maps are light blue all over, since most of their normals point straight out.
bool IsNormalMap(std::span<const Pixel> pixels) {
    // A flat normal map of (128, 128, 255) lies 15 from the reference colour and passes; an even
    // grey of 128 lies 112 away and counts as heights.
    glm::dvec3 sum(0);
    for (const Pixel& pixel : pixels)
        sum += glm::dvec3(pixel);
    const glm::dvec3 mean = sum / static_cast<double>(pixels.size());
    return glm::distance(mean, glm::dvec3(kHalf, kHalf, 240)) < 45;
}

void HeightsToNormals(QImage& image) {
    const int width = image.width();
    const int height = image.height();
    const std::span<Pixel> pixels = PixelsOf(image);
    // The heights are copied out first, because the loop overwrites pixels whose neighbours still
    // need them. They are in pixel widths: white in an image 1000 wide is 8 high.
    std::vector<float> heights(pixels.size());
    std::ranges::transform(pixels, heights.begin(),
                           [&](const Pixel& p) { return Grey(p) * kBumpHeight * width / 255; });
    // Neighbours wrap round the edges, as GL_REPEAT does, so tiles meet without a seam.
    const auto at = [&](int x, int y) { return heights[(y + height) % height * width + (x + width) % width]; };
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // The differences span two pixels, hence the 2. A rise of 1 per pixel along x gives
            // (-2, 0, 2), which leans 45 degrees; level ground gives (0, 0, 2), stored as (128,
            // 128, 255).
            const glm::vec3 normal(at(x - 1, y) - at(x + 1, y), at(x, y - 1) - at(x, y + 1), 2);
            pixels[y * width + x] = Pixel(glm::normalize(normal) * 127.0f + float{kHalf}, 255);
        }
}

/// An image that has holes of its own keeps them; in any other, black becomes a hole.
void DarknessToHoles(std::span<Pixel> pixels) {
    for (Pixel& pixel : pixels)
        pixel.a = static_cast<std::uint8_t>(Grey(pixel));
}

} // namespace

void UploadImage(const QImage& image) {
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image.width(), image.height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 image.constBits());
}

MaterialTextures TextureCache::Get(const Material& material) {
    const Texture& color = Get(material.texture, kColor);
    MaterialTextures textures{color.object.Name(), Get(material.bump, kBump).object.Name(),
                              Get(material.cutout, kCutout).object.Name()};
    // Without a cutout of its own, the material is cut out by its colour image's alpha.
    if (!textures.cutout && color.hasHoles)
        textures.cutout = textures.color;
    return textures;
}

void TextureCache::Sweep() {
    for (auto& cache : caches)
        cache.Sweep();
}

// The same image may be held once for each use, since its pixels are converted differently.
const TextureCache::Texture& TextureCache::Get(const EncodedImage& image, Use use) {
    static const Texture kNone;
    return image ? caches[use].Get(image, [&](const std::vector<char>& bytes) { return Upload(bytes, use); }) : kNone;
}

TextureCache::Texture TextureCache::Upload(const std::vector<char>& bytes, Use use) const {
    QImage image = loader.Decode(bytes, std::min(kLargestTexture, Framebuffer::MaximumSize()));
    // The empty result is cached too, so an unreadable image is not decoded again for this use.
    if (image.isNull())
        return {};
    // Has to be found before the conversions below, which overwrite alpha.
    const bool hasHoles = std::ranges::any_of(PixelsOf(image), [](const Pixel& pixel) { return pixel.a < kHalf; });
    if (use == kBump && !IsNormalMap(PixelsOf(image)))
        HeightsToNormals(image);
    if (use == kCutout && !hasHoles)
        DarknessToHoles(PixelsOf(image));

    // MakeTexture leaves the texture bound for the two calls that follow. Its minifying filter
    // reads mipmaps, so without them the texture would be incomplete.
    Texture texture{MakeTexture(GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR, GL_REPEAT), hasHoles};
    UploadImage(image);
    glGenerateMipmap(GL_TEXTURE_2D);
    return texture;
}

} // namespace GN
