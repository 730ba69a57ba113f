#pragma once

#include <optional>
#include <string>

namespace GN {

class CoreContext;

/// Draws scenes with OpenGL 3.3. All but Resize needs the context to be current.
class Renderer {
public:
    virtual ~Renderer() = default;

    /// Adopts the current context and forgets what was made in an earlier one. Render does it when nobody has.
    virtual void InitializeContext() = 0;
    /// Frees all graphics resources; call it before the context goes away.
    virtual void ReleaseContext() = 0;

    /// Sets the frame buffer, and the rectangle of it in logical pixels, that frames go to while no RenderTarget
    /// captures them. `scale` multiplies the device's pixel ratio.
    virtual void Resize(int width, int height, unsigned framebuffer, int x, int y, float scale) = 0;

    virtual void Render(const CoreContext& context) = 0;
    /// Waits until all drawing is done.
    virtual void Finish() = 0;

    /// The longest side of a picture that can be rendered, in pixels. Needs no context.
    virtual int GetMaximumPictureSize() const = 0;
};

/// Loads the OpenGL functions for the current context. Answers the reason when that fails.
std::optional<std::string> LoadOpenGLFunctions();

} // namespace GN
