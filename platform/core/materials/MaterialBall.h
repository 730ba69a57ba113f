#pragma once

#include <QImage>

#include <vector>

namespace Velmo::Materials {

struct MaterialData;

/// Draws a ball that wears a material, in software, so that previews need no graphics card.
class MaterialBall {
public:
    struct Look {
        /// Red, green, blue and alpha from 0 to 1; they multiply the texture.
        double red = 1, green = 1, blue = 1, alpha = 1;
        double gloss = 0, directReflection = 0, obliqueReflection = 0;
        /// The size of one tile, in feet; the ball is a few feet across.
        double tileWidth = 1, tileHeight = 1;
        bool textureUsesAlpha = true;
    };

    MaterialBall() = default;
    explicit MaterialBall(const MaterialData& data);

    void SetLook(const Look& look) { this->look = look; }
    /// Images that cannot be decoded count as none.
    void SetImages(const std::vector<char>& texture, const std::vector<char>& bump, const std::vector<char>& cutout);

    /// A square picture, the ball turned by `turn` radians about its upright axis and `zoom` times its usual size,
    /// over a chequered ground that shows through where the material is clear.
    QImage Draw(int size, double turn = 0.5, double zoom = 1) const;

private:
    Look look;
    QImage texture, bump, cutout;
};

} // namespace Velmo::Materials
