#pragma once

#include "glint/passes/Frame.h"

namespace GN {

/// Draws the scene's overlays over the model's picture, whose depths are bound to TextureUnit::Depth.
class OverlayPass {
public:
    void Draw(const Frame& frame);

private:
    /// The triangles or lines of one item, relative to `origin`.
    struct Shape {
        glm::dvec3 origin;
        GlObject vertices;
        GLsizei count;
    };
    /// In the order of the overlay's own lists.
    struct Shapes {
        std::vector<Shape> triangles;
        std::vector<Shape> lines;
    };
    /// The picture of a marker or label.
    struct Sprite {
        GlObject texture;
        glm::vec2 size;
        bool used = false;
    };
    /// The text or shape, the font, and the colours and sizes.
    using SpriteKey = std::tuple<std::string, std::string, std::vector<float>>;

    static Shapes Upload(const Overlay& overlay);
    void DrawShapes(const Frame& frame, const std::shared_ptr<const Overlay>& overlay);
    void DrawSprites(const Frame& frame, const Overlay& overlay);
    void DrawGeometries(const Frame& frame, const Overlay& overlay, std::size_t clipVariant);
    /// Also binds its texture.
    const Sprite& GetSprite(SpriteKey key, const std::function<QImage()>& paint);

    UploadCache<Overlay, Shapes> shapes;
    std::map<SpriteKey, Sprite> sprites;
};

} // namespace GN
