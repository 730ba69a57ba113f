#pragma once

#include <memory>
#include <vector>

class QImage;

namespace GN {

class AppContext;
class Framebuffer;
class Renderer;

/// Updates the scene, unless `update` is false, and renders it off screen at the context's screen size, upright and
/// opaque. Null when that size cannot be rendered.
QImage RenderToImage(AppContext& context, Renderer& renderer, bool update = true);

/// Keeps the buffers of finished captures, so that the next capture of the same size needs no new ones. Each has
/// colours and depths.
class SharedBufferPool {
public:
    SharedBufferPool();
    ~SharedBufferPool();

    /// A colour buffer of this size, or null when the graphics system cannot provide one.
    std::shared_ptr<Framebuffer> Acquire(int width, int height);

private:
    std::vector<std::shared_ptr<Framebuffer>> buffers;
};

} // namespace GN

/// An off-screen picture. Frames rendered between BeginCapture and EndCapture go to it, at exactly its size.
/// The OpenGL context must be current for as long as the target and its pool live.
class RenderTarget {
public:
    /// RGBA pixels, bottom row first.
    struct RenderTargetImage {
        int width = 0;
        int height = 0;
        std::vector<unsigned char> bytes;

        /// The picture upright and opaque; null when there is none.
        QImage ToQImage() const;
    };

    /// OpenGL's colour, depth and stencil bits.
    static constexpr unsigned kClearAll = 0x4500;

    explicit RenderTarget(GN::SharedBufferPool& pool);
    ~RenderTarget();

    /// False when the graphics system cannot render a picture of this size.
    bool InitializeBuffers(int width, int height);
    void BeginCapture(unsigned clearMask);
    void EndCapture();
    void SaveImageTo(RenderTargetImage& image) const;

    /// The buffer of the target that is capturing, or null.
    static const GN::Framebuffer* GetCapturingBuffer();

private:
    GN::SharedBufferPool& pool;
    std::shared_ptr<GN::Framebuffer> buffer;
    int previousFramebuffer = 0;
};
