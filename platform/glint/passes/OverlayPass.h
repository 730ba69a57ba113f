#pragma once

#include "glint/gl/Framebuffer.h"
#include "glint/passes/Frame.h"

#include <optional>

namespace GN {

/// Draws the scene's overlays over the model's picture, whose depths are bound to TextureUnit::Depth. Overlays of a
/// negative order change seldom, as highlights and guides do: where they draw many primitives of their own, the picture
/// with them on it is kept until one of them or the model's picture changes, so that a frame in which only the others
/// changed, as on most moves of the pointer, draws only those. Where they draw few, they are drawn at each frame.
class OverlayPass {
public:
    /// Where the picture goes: a frame buffer, bound, and the offset in it.
    struct Canvas {
        GLuint framebuffer = 0;
        int x = 0;
        int y = 0;
    };

    /// Copies the picture, of this revision, to the canvas and draws the overlays over it. Without `keep`, as for a
    /// capture, nothing is kept.
    void Draw(const Frame& frame, const Framebuffer& picture, std::uint64_t revision, const Canvas& canvas, bool keep);
    /// Draws one item of each kind in the middle of the view, for the next Draw to copy the picture over. A software
    /// rasteriser compiles each way of drawing at its first use, which takes a tenth of a second or more; after this
    /// the first highlight or preview of a large selection no longer waits for that.
    void Rehearse(const Frame& frame);

private:
    using Overlays = std::vector<std::shared_ptr<const Overlay>>;
    /// The model's picture with the settled overlays on it.
    struct Kept {
        Framebuffer picture;
        std::uint64_t revision;
        Canvas canvas;
        std::vector<std::weak_ptr<const Overlay>> overlays;

        bool Shows(std::uint64_t revision, const Canvas& canvas, const Overlays& settled) const;
    };

    void DrawAll(const Frame& frame, const Overlays& overlays);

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
    std::optional<Kept> kept;
};

} // namespace GN
