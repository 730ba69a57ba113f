/*
 * Renders into off-screen frame buffers and reads the pixels back. A target borrows a buffer from
 * the pool, BeginCapture directs drawing to it, EndCapture restores the earlier frame buffer, and
 * SaveImageTo copies the colours out; RenderToImage runs these steps in that order. One pointer
 * shared by all targets tells which buffer is capturing.
 */
#include "glint/RenderTarget.h"

#include "glint/AppContext.h"
#include "glint/Renderer.h"
#include "glint/gl/Framebuffer.h"

#include <QImage>

namespace GN {

QImage RenderToImage(AppContext& context, Renderer& renderer, bool update) {
    // LoadOpenGLFunctions answers a reason when it fails, so a value here means failure.
    if (!CurrentContext() || LoadOpenGLFunctions())
        return {};
    SharedBufferPool pool;
    RenderTarget target(pool);
    if (!target.InitializeBuffers(context.GetScreenWidth(), context.GetScreenHeight()))
        return {};
    if (update)
        context.Update(0);
    target.BeginCapture(RenderTarget::kClearAll);
    context.RenderAside(&renderer);
    target.EndCapture();
    RenderTarget::RenderTargetImage image;
    target.SaveImageTo(image);
    return image.ToQImage();
}

SharedBufferPool::SharedBufferPool() = default;
SharedBufferPool::~SharedBufferPool() = default;

// A use count of 1 means that the pool alone holds the buffer, so no target is using it.
// Incomplete buffers are not kept.
std::shared_ptr<Framebuffer> SharedBufferPool::Acquire(int width, int height) {
    for (const auto& buffer : buffers)
        if (buffer.use_count() == 1 && buffer->Width() == width && buffer->Height() == height)
            return buffer;
    // A depth buffer like the screen's puts the overlays in the state they have on screen, for which a software
    // rasteriser has compiled its shaders already.
    auto buffer = std::make_shared<Framebuffer>(width, height, Framebuffer::Kind::ColorAndDepth);
    return buffer->IsComplete() ? buffers.emplace_back(std::move(buffer)) : nullptr;
}

} // namespace GN

namespace {

constexpr int kBytesPerPixel = 4;
const GN::Framebuffer* capturingBuffer = nullptr;

} // namespace

QImage RenderTarget::RenderTargetImage::ToQImage() const {
    // The first QImage only borrows `bytes`; the flip and conversion give the result pixels of its
    // own. RGBX ignores the stored alpha.
    if (bytes.empty())
        return {};
    return QImage(bytes.data(), width, height, QImage::Format_RGBX8888)
        .mirrored()
        .convertToFormat(QImage::Format_RGB32);
}

RenderTarget::RenderTarget(GN::SharedBufferPool& pool) : pool(pool) {}

// Keeps `capturingBuffer` from pointing to a buffer whose target is gone.
RenderTarget::~RenderTarget() {
    EndCapture();
}

bool RenderTarget::InitializeBuffers(int width, int height) {
    // The capture ends first because EndCapture needs `buffer`, which is then given back so that
    // the pool can hand it out again for the same size.
    EndCapture();
    buffer.reset();
    if (std::min(width, height) > 0 && std::max(width, height) <= GN::Framebuffer::MaximumSize())
        buffer = pool.Acquire(width, height);
    return buffer != nullptr;
}

void RenderTarget::BeginCapture(unsigned clearMask) {
    if (!buffer)
        return;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &previousFramebuffer);
    buffer->Bind();
    glClear(clearMask);
    capturingBuffer = buffer.get();
}

void RenderTarget::EndCapture() {
    // Does nothing unless this very target is capturing, so it may be called at any time.
    if (!buffer || capturingBuffer != buffer.get())
        return;
    capturingBuffer = nullptr;
    glBindFramebuffer(GL_FRAMEBUFFER, previousFramebuffer);
}

void RenderTarget::SaveImageTo(RenderTargetImage& image) const {
    image = {};
    if (!buffer)
        return;
    image.width = buffer->Width();
    image.height = buffer->Height();
    // Starting with size_t keeps the product from overflowing an int: 30,000 by 30,000 pixels take
    // 3.6 billion bytes.
    image.bytes.resize(std::size_t{kBytesPerPixel} * image.width * image.height);
    glBindTexture(GL_TEXTURE_2D, buffer->ColorTexture());
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, image.bytes.data());
}

const GN::Framebuffer* RenderTarget::GetCapturingBuffer() {
    return capturingBuffer;
}
