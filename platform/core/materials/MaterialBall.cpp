/*
 * Paints a shaded, textured ball pixel by pixel into a QImage. The constructor or SetLook and
 * SetImages fill in the numbers and the decoded images; Draw then reads them without changing
 * them, so it can be called again with another size, turn or zoom. For a pixel on the ball, Draw
 * finds the surface direction, turns it into a place on the texture, applies cutout, bump and
 * texture, and lights the result. A null image stands for a map that is not there, and its step is
 * skipped.
 */
#include "core/materials/MaterialBall.h"

#include "core/graphics/RenderMaterial.h"
#include "core/materials/MaterialData.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numbers>

namespace Velmo::Materials {
namespace {

/// Larger images are sampled down first; a preview never needs more.
constexpr int kLargestImage = 512;
/// The ball is this many feet across, so that materials show at their real size.
constexpr double kBallDiameter = 4;
/// At most this many tiles around the ball, so that small patterns do not turn to noise.
constexpr double kMostTiles = 12;

// Empty or unreadable bytes give a null image, which Draw tests for. A picture of 2048 by 1024
// shrinks to 512 by 256, and the common format gives every image an alpha channel to sample.
QImage Decode(const std::vector<char>& bytes) {
    if (bytes.empty())
        return {};
    QImage image;
    image.loadFromData(reinterpret_cast<const uchar*>(bytes.data()), static_cast<int>(bytes.size()));
    if (image.isNull())
        return {};
    if (image.width() > kLargestImage || image.height() > kLargestImage)
        image = image.scaled(kLargestImage, kLargestImage, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return image.convertToFormat(QImage::Format_ARGB32);
}

// A missing parameter, or a text that does not start with a number, leaves the value at 0. Numbers
// out of range are pulled in: "1.5" gives 1 and "-2" gives 0.
double Fraction(const MaterialData& data, const char* key) {
    const std::string* text = data.FindParameter(key);
    double value = 0;
    if (text)
        std::from_chars(text->data(), text->data() + text->size(), value);
    return std::clamp(value, 0.0, 1.0);
}

// Repeats the image in both directions and takes the nearest pixel. Subtracting the floor also
// works below zero: u = -0.25 becomes 0.75, column 3 of 4. Since v grows upwards and rows count
// downwards, v is flipped; at a whole v that gives the row just past the end, which the clamp
// brings back. The image must not be null, as the clamp would then have its bounds reversed.
QRgb Sample(const QImage& image, double u, double v) {
    const double fu = u - std::floor(u), fv = v - std::floor(v);
    const int x = std::clamp(static_cast<int>(fu * image.width()), 0, image.width() - 1);
    const int y = std::clamp(static_cast<int>((1 - fv) * image.height()), 0, image.height() - 1);
    return image.pixel(x, y);
}

// The weights add up to 1, so white gives 1 and black 0. Alpha plays no part here.
double Grey(QRgb pixel) {
    return (0.299 * qRed(pixel) + 0.587 * qGreen(pixel) + 0.114 * qBlue(pixel)) / 255.0;
}

struct Vec {
    double x, y, z;
    Vec operator+(Vec o) const { return {x + o.x, y + o.y, z + o.z}; }
    Vec operator*(double s) const { return {x * s, y * s, z * s}; }
    double dot(Vec o) const { return x * o.x + y * o.y + z * o.z; }
    // A vector of length 0 is returned as it is, to avoid dividing by zero.
    Vec unit() const {
        const double length = std::sqrt(dot(*this));
        return length > 0 ? *this * (1 / length) : *this;
    }
};

} // namespace

MaterialBall::MaterialBall(const MaterialData& data) {
    look = {.red = data.color.r / 255.0,
            .green = data.color.g / 255.0,
            .blue = data.color.b / 255.0,
            .alpha = data.color.a / 255.0,
            .gloss = Fraction(data, Graphics::kGlossKey),
            .directReflection = Fraction(data, Graphics::kDirectReflectionKey),
            .obliqueReflection = Fraction(data, Graphics::kObliqueReflectionKey),
            .tileWidth = data.scale.x,
            .tileHeight = data.scale.y,
            .textureUsesAlpha = data.textureUsesAlpha};
    // A named empty vector lets both branches below yield references, so map bytes are not copied
    // on their way to SetImages.
    static const std::vector<char> none;
    const std::vector<char>* bumpMap = data.FindMap(Graphics::kBumpRole);
    const std::vector<char>* cutoutMap = data.FindMap(Graphics::kCutoutRole);
    SetImages(data.texture, bumpMap ? *bumpMap : none, cutoutMap ? *cutoutMap : none);
}

// Replaces all three images at once, so a caller has to pass on those that it wants to keep.
void MaterialBall::SetImages(const std::vector<char>& textureBytes, const std::vector<char>& bumpBytes,
                             const std::vector<char>& cutoutBytes) {
    texture = Decode(textureBytes);
    bump = Decode(bumpBytes);
    cutout = Decode(cutoutBytes);
}

QImage MaterialBall::Draw(int size, double turn, double zoom) const {
    if (size <= 0)
        return {};
    QImage picture(size, size, QImage::Format_ARGB32);
    // Negative tile sizes count by their magnitude, and those near zero as one foot, so that the
    // divisions below stay finite.
    const double tileWidth = std::abs(look.tileWidth) > 1e-9 ? std::abs(look.tileWidth) : 1;
    const double tileHeight = std::abs(look.tileHeight) > 1e-9 ? std::abs(look.tileHeight) : 1;
    // The girth divided by the tile width: tiles 2 feet wide go 12.57 / 2 = 6.28 times around,
    // while half-foot tiles would go 25 times and are held at 12. The upward count covers half the
    // girth and starts from the limited value, so square tiles stay square: 12 around gives 6
    // upwards.
    const double around = std::clamp(std::numbers::pi * kBallDiameter / tileWidth, 1.0, kMostTiles);
    const double upwards = std::clamp(around * 0.5 * tileWidth / tileHeight, 0.5, kMostTiles);
    // At zoom 1 the ball fills nine tenths of the picture: 57.6 pixels of radius at a size of 128.
    const double radius = std::clamp(zoom, 0.2, 3.0) * 0.45 * size;
    const Vec light = Vec{-0.45, 0.55, 0.75}.unit();
    const Vec eye{0, 0, 1};
    const Vec halfway = (light + eye).unit();
    const double shininess = 8 + 120 * look.gloss;
    // Eight squares a side, 16 pixels each at a size of 128, but no square smaller than 4 pixels.
    const double cell = std::max(4, size / 8);

    for (int row = 0; row < size; ++row) {
        auto* line = reinterpret_cast<QRgb*>(picture.scanLine(row));
        for (int column = 0; column < size; ++column) {
            const bool light_square = (static_cast<int>(column / cell) + static_cast<int>(row / cell)) % 2 == 0;
            const double ground = light_square ? 0.93 : 0.75;
            // Measured from the middle of the pixel in units of the radius, with y upwards, so
            // that the ball is the unit circle.
            const double x = (column + 0.5 - size / 2.0) / radius, y = (size / 2.0 - row - 0.5) / radius;
            const double r2 = x * x + y * y;
            if (r2 > 1) {
                line[column] = qRgb(int(ground * 255), int(ground * 255), int(ground * 255));
                continue;
            }
            Vec normal{x, y, std::sqrt(1 - r2)};
            // Turn the ball under the texture about its upright axis.
            const double tx = normal.x * std::cos(turn) + normal.z * std::sin(turn);
            const double tz = -normal.x * std::sin(turn) + normal.z * std::cos(turn);
            // The angle around the axis runs from 0 to the number of tiles around, the latitude
            // from 0 at the bottom to the number of tiles upwards. Light and highlight use the
            // unturned direction, so they stay in place while the pattern moves.
            const double u = (std::atan2(tx, tz) / (2 * std::numbers::pi) + 0.5) * around;
            const double v = (std::asin(std::clamp(normal.y, -1.0, 1.0)) / std::numbers::pi + 0.5) * upwards;

            double alpha = look.alpha;
            // The cutout is all or nothing: brightness times opacity below one half makes the
            // pixel clear. A brightness of 0.8 at half opacity gives 0.4 and is cut.
            if (!cutout.isNull() && Grey(Sample(cutout, u, v)) * qAlpha(Sample(cutout, u, v)) / 255.0 < 0.5)
                alpha = 0;
            if (!bump.isNull()) {
                // Brightness is compared one bump pixel further on, or an eighth of a tile for
                // images narrower than 8 pixels.
                const double step = 1.0 / std::max(bump.width(), 8);
                const double here = Grey(Sample(bump, u, v));
                const double du = Grey(Sample(bump, u + step, v)) - here;
                const double dv = Grey(Sample(bump, u, v + step)) - here;
                const Vec east = Vec{std::cos(turn), 0, -std::sin(turn)};
                const Vec north{0, 1, 0};
                normal = (normal + east * (-du * 6) + north * (-dv * 6)).unit();
            }
            double red = look.red, green = look.green, blue = look.blue;
            if (!texture.isNull()) {
                const QRgb texel = Sample(texture, u, v);
                red *= qRed(texel) / 255.0;
                green *= qGreen(texel) / 255.0;
                blue *= qBlue(texel) / 255.0;
                if (look.textureUsesAlpha)
                    alpha *= qAlpha(texel) / 255.0;
            }
            // The constant part keeps the side away from the light from going black.
            const double diffuse = 0.35 + 0.65 * std::max(0.0, normal.dot(light));
            const double facing = std::max(0.0, normal.dot(eye));
            // Schlick's approximation: the direct value applies where the surface faces the
            // viewer, the oblique one at the rim. With 0.1 and 0.9, a facing of 0.5 still gives
            // just 0.125.
            const double reflect =
                look.directReflection + (look.obliqueReflection - look.directReflection) * std::pow(1 - facing, 5);
            const double shine = (0.15 + reflect) * std::pow(std::max(0.0, normal.dot(halfway)), shininess) *
                                 (look.gloss > 0 || reflect > 0 ? 1.0 : 0.3);
            // Light is limited to 1 before it is mixed with the ground, so the result fits a byte.
            // At alpha 0 the highlight vanishes too, and the ground comes out in the same shade as
            // beside the ball.
            const auto channel = [&](double value) {
                const double lit = std::clamp(value * diffuse * (1 - reflect * 0.5) + reflect * 0.35 + shine, 0.0, 1.0);
                return static_cast<int>(std::lround((lit * alpha + ground * (1 - alpha)) * 255));
            };
            line[column] = qRgb(channel(red), channel(green), channel(blue));
        }
    }
    return picture;
}

} // namespace Velmo::Materials
