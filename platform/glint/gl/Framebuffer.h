#pragma once

#include "glint/gl/GlObject.h"

namespace GN {

/// An off-screen surface to draw on.
class Framebuffer {
public:
    enum class Kind {
        Color,         ///< A colour texture.
        ColorAndDepth, ///< Also a depth and stencil texture.
        Multisampled,  ///< Antialiased colour, depth and stencil, to be copied to a ColorAndDepth.
        ShadowMap,     ///< A depth texture for comparing look-ups.
    };

    /// Leaves the bound frame buffer as it is.
    Framebuffer(int width, int height, Kind kind);

    /// No side of a picture may be longer than this, whatever the driver would allow.
    static constexpr int kSizeLimit = 8192;
    static int MaximumSize();

    bool IsComplete() const { return complete; }
    int Width() const { return width; }
    int Height() const { return height; }
    GLuint Name() const { return framebuffer.Name(); }
    GLuint ColorTexture() const { return color.Name(); }
    GLuint DepthTexture() const { return depth.Name(); }

    /// Makes it the target of drawing, with a viewport over all of it.
    void Bind() const;
    /// Copies the masked buffers to another frame buffer at this offset, and leaves that one bound.
    void CopyTo(GLuint target, int x, int y, GLbitfield mask) const;
    /// Fills its colours from those of another frame buffer at this offset, and leaves that one bound.
    void CopyColorFrom(GLuint source, int x, int y) const;

private:
    void AttachColorTexture();
    void AttachDepthTexture();
    void AttachShadowMap();
    GlObject AttachMultisampled(GLenum attachment, GLenum format) const;

    int width;
    int height;
    GlObject framebuffer{GlObject::Kind::Framebuffer};
    GlObject color;
    GlObject depth;
    bool complete = false;
};

} // namespace GN
