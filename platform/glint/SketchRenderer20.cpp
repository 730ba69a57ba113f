#include "glint/SketchRenderer20.h"

#include "glint/CoreContext.h"
#include "glint/RenderTarget.h"
#include "glint/TextureLoader.h"
#include "glint/passes/ModelPicture.h"
#include "glint/passes/OverlayPass.h"

#include <optional>

namespace GN {
namespace {

/// In a capture taller than this, lines and labels grow with the picture, so that it looks like the screen.
constexpr float kNominalHeight = 1200;

/// Other users of the context, such as a painter, may have left anything behind.
void ResetState(const Device& device) {
    for (const GLenum capability : {GL_BLEND, GL_CULL_FACE, GL_DEPTH_TEST, GL_SCISSOR_TEST, GL_STENCIL_TEST})
        glDisable(capability);
    glBindVertexArray(device.vertexArray.Name());
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glClearColor(1, 1, 1, 1);
    BlendByAlpha();
}

bool IsSoftwareRasterizer() {
    const std::string_view name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    return name.find("llvmpipe") != name.npos || name.find("softpipe") != name.npos;
}

bool HasExtension(std::string_view wanted) {
    GLint count = 0;
    glGetIntegerv(GL_NUM_EXTENSIONS, &count);
    for (GLint i = 0; i < count; ++i)
        if (reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, i)) == wanted)
            return true;
    return false;
}

} // namespace

struct SketchRenderer20::Resources {
    explicit Resources(const TextureLoader& loader) : device(loader) {
        device.pinsGeometries = isSoftware && HasExtension("GL_AMD_pinned_memory");
        device.work = DrawnWork(isSoftware);
    }

    Device device;
    ModelPicture model;
    OverlayPass overlays;
    int maximumSize = Framebuffer::MaximumSize();
    bool isSoftware = IsSoftwareRasterizer();
};

SketchRenderer20::SketchRenderer20(TextureLoader* loader) : loader(loader) {}

SketchRenderer20::~SketchRenderer20() = default;

void SketchRenderer20::InitializeContext() {
    resources.reset();
    if (CurrentContext() && !LoadOpenGLFunctions())
        resources = std::make_unique<Resources>(*loader);
}

void SketchRenderer20::ReleaseContext() {
    resources.reset();
}

bool SketchRenderer20::AdoptContext() {
    if (!resources || !resources->device.vertexArray.IsInCurrentContext())
        InitializeContext();
    return resources != nullptr;
}

void SketchRenderer20::Resize(int width, int height, unsigned framebuffer, int x, int y, float scale) {
    screen = {width, height, framebuffer, x, y, scale};
}

SketchRenderer20::Destination SketchRenderer20::InPixels(const DeviceConfig& config) const {
    if (const Framebuffer* capture = RenderTarget::GetCapturingBuffer())
        return {capture->Width(),
                capture->Height(),
                capture->Name(),
                0,
                0,
                std::max(1.0f, capture->Height() / kNominalHeight)};
    const float ratio = screen.scale * config.GetPixelRatio();
    const auto pixels = [&](int logical) { return qRound(logical * ratio); };
    return {std::max(pixels(screen.width), 1),
            std::max(pixels(screen.height), 1),
            screen.framebuffer,
            pixels(screen.x),
            pixels(screen.y),
            ratio * config.GetScale()};
}

void SketchRenderer20::Render(const CoreContext& context) {
    if (!AdoptContext())
        return;
    Device& device = resources->device;
    const Destination target = InPixels(context.GetConfig());
    const Frame frame(device, context.GetScene(), target.width, target.height, target.scale);
    ResetState(device);
    // Without a graphics card, multisampling triples the time of a frame, and its first use compiles the shaders
    // again. Pictures then do without it for as long as edges cover the steps along the faces.
    const bool multisample = !resources->isSoftware || !frame.style.edges.visible;
    // A capture, such as a file's thumbnail, has a picture of its own, so that the screen's stays for the next frame.
    std::optional<ModelPicture> captured;
    ModelPicture& model = RenderTarget::GetCapturingBuffer() ? captured.emplace() : resources->model;
    if (const Framebuffer* picture = model.Prepare(frame, multisample)) {
        glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
        glViewport(target.x, target.y, target.width, target.height);
        frame.Upload({}, {target.x, target.y});
        BindTexture(TextureUnit::Depth, picture->DepthTexture());
        if (std::exchange(overlaysRehearsal, false))
            resources->overlays.Rehearse(frame);
        resources->overlays.Draw(frame, *picture, model.GetRevision(), {target.framebuffer, target.x, target.y},
                                 !RenderTarget::GetCapturingBuffer());
    }
    device.work.EndFrame();
    device.geometries.Sweep();
    device.textures.Sweep();
    glBindVertexArray(0);
    glUseProgram(0);
    glActiveTexture(GL_TEXTURE0);
}

void SketchRenderer20::Finish() {
    glFinish();
}

int SketchRenderer20::GetMaximumPictureSize() const {
    return resources ? resources->maximumSize : Framebuffer::kSizeLimit;
}

void SketchRenderer20::Precompile(EffectType effect, std::size_t variant) {
    if (AdoptContext())
        resources->device.effects.Use(effect, variant);
}

} // namespace GN
