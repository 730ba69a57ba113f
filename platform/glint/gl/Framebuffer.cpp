/*
 * Creates off-screen targets and copies pixels between frame buffers. The constructor binds the
 * new frame buffer, has the Attach functions give it the storage for its kind, notes whether it is
 * complete and then binds the previous one again. The Attach functions work on whatever is bound,
 * so they belong between those two binds.
 */
#include "glint/gl/Framebuffer.h"

#include <algorithm>

namespace GN {
namespace {

// Colour and depth have to share one sample count, or the frame buffer is incomplete.
constexpr GLsizei kSamples = 4;

} // namespace

Framebuffer::Framebuffer(int width, int height, Kind kind) : width(width), height(height) {
    GLint previous = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &previous);
    glBindFramebuffer(GL_FRAMEBUFFER, Name());
    switch (kind) {
    case Kind::ColorAndDepth: AttachDepthTexture(); [[fallthrough]];
    case Kind::Color: AttachColorTexture(); break;
    case Kind::ShadowMap: AttachShadowMap(); break;
    case Kind::Multisampled:
        color = AttachMultisampled(GL_COLOR_ATTACHMENT0, GL_RGBA8);
        depth = AttachMultisampled(GL_DEPTH_STENCIL_ATTACHMENT, GL_DEPTH24_STENCIL8);
        break;
    }
    // The query looks at the bound frame buffer, so it has to come before the old one returns.
    complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, previous);
}

// Needs a current context. A driver limit of 16384 gives 8192, one of 4096 stays 4096.
int Framebuffer::MaximumSize() {
    GLint size = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &size);
    return std::min(size, kSizeLimit);
}

void Framebuffer::Bind() const {
    glBindFramebuffer(GL_FRAMEBUFFER, Name());
    glViewport(0, 0, width, height);
}

void Framebuffer::CopyTo(GLuint target, int x, int y, GLbitfield mask) const {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, Name());
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, target);
    // Source and target rectangles have the same size, as resolving a multisampled buffer
    // requires, and depth or stencil may be copied with GL_NEAREST alone.
    glBlitFramebuffer(0, 0, width, height, x, y, x + width, y + height, mask, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, target);
}

void Framebuffer::CopyColorFrom(GLuint source, int x, int y) const {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, source);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, Name());
    // The offset applies to the source: with x = 10 and a width of 100, its columns 10 to 109 land
    // in 0 to 99.
    glBlitFramebuffer(x, y, x + width, y + height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, source);
}

void Framebuffer::AttachColorTexture() {
    color = MakeTexture(GL_NEAREST, GL_NEAREST, GL_CLAMP_TO_EDGE);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color.Name(), 0);
}

void Framebuffer::AttachDepthTexture() {
    depth = MakeTexture(GL_NEAREST, GL_NEAREST, GL_CLAMP_TO_EDGE);
    // The same format as the multisampled depth, since depth can be copied just between equal
    // formats.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH24_STENCIL8, width, height, 0, GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8,
                 nullptr);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_TEXTURE_2D, depth.Name(), 0);
}

void Framebuffer::AttachShadowMap() {
    depth = MakeTexture(GL_LINEAR, GL_LINEAR, GL_CLAMP_TO_EDGE);
    // Look-ups then return the outcome of a comparison instead of a depth, and linear filtering
    // can blend the outcomes of neighbouring texels.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT32F, width, height, 0, GL_DEPTH_COMPONENT, GL_FLOAT, nullptr);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, depth.Name(), 0);
    // There is no colour attachment, and older OpenGL versions call a frame buffer incomplete
    // whose draw or read buffer names a missing one. The setting belongs to this frame buffer, so
    // others keep theirs.
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
}

GlObject Framebuffer::AttachMultisampled(GLenum attachment, GLenum format) const {
    GlObject buffer(GlObject::Kind::Renderbuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, buffer.Name());
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, kSamples, format, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, attachment, GL_RENDERBUFFER, buffer.Name());
    return buffer;
}

} // namespace GN
