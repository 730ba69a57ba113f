#pragma once

#include "glint/EffectType.h"
#include "glint/Renderer.h"

#include <memory>

namespace GN {

class DeviceConfig;
class TextureLoader;

/// Draws a scene like an architect's sketch: softly lit surfaces and crisp edges under a sky. The picture of the
/// model is kept between frames, so a frame in which only overlays changed costs next to nothing.
class SketchRenderer20 final : public Renderer {
public:
    /// Takes ownership of the loader. Needs no OpenGL context.
    explicit SketchRenderer20(TextureLoader* loader);
    ~SketchRenderer20() override;

    void InitializeContext() override;
    void ReleaseContext() override;
    void Resize(int width, int height, unsigned framebuffer, int x, int y, float scale) override;
    void Render(const CoreContext& context) override;
    void Finish() override;
    int GetMaximumPictureSize() const override;

    /// Compiles an effect ahead of its first use.
    void Precompile(EffectType effect, std::size_t variant);
    /// Has the next frame draw each kind of overlay once, unseen, so that a software rasteriser has compiled them all
    /// before the first highlight of a large selection or the first preview of a tool.
    void RehearseOverlays() { overlaysRehearsal = true; }

private:
    struct Resources;
    struct Destination {
        int width = 1;
        int height = 1;
        unsigned framebuffer = 0;
        int x = 0;
        int y = 0;
        float scale = 1;
    };

    /// False when there is no context that can be drawn in.
    bool AdoptContext();
    /// Where the next frame goes, in frame-buffer pixels.
    Destination InPixels(const DeviceConfig& config) const;

    std::unique_ptr<TextureLoader> loader;
    std::unique_ptr<Resources> resources;
    Destination screen;
    bool overlaysRehearsal = false;
};

} // namespace GN
