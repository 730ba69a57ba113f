/*
 * Loads the OpenGL functions and gives each OpenGL name an owner that remembers the context it was
 * made in. The constructor records the current context, a move hands it over with the name, and
 * the destructor compares it with the context then current. The texture helpers build on that
 * owner: the makers work on the scratch unit, and the binders attach finished textures to the
 * units that the samplers read.
 */
#include "glint/gl/GlObject.h"

#include "glint/Renderer.h"

namespace GN {
namespace {

/// Textures are made and filled on this unit, where no shader looks.
constexpr GLenum kScratchUnit = GL_TEXTURE7;

} // namespace

std::optional<std::string> LoadOpenGLFunctions() {
    // The functions are the same for every context of the process.
    static GLenum result = GLEW_ERROR_NO_GL_VERSION;
    // Has to precede glewInit, which otherwise may leave out functions that a core context does
    // not list as extensions.
    glewExperimental = GL_TRUE;
    // Any result but GLEW_OK, a missing GLX display included, makes the next call try again.
    if (result != GLEW_OK)
        result = glewInit();
    // A context made through EGL has no GLX display, and needs none.
    if (result != GLEW_OK && result != GLEW_ERROR_NO_GLX_DISPLAY)
        return reinterpret_cast<const char*>(glewGetErrorString(result));
    if (!GLEW_VERSION_3_3)
        return "OpenGL 3.3 is not available";
    return std::nullopt;
}

GlObject::GlObject(Kind kind) : kind(kind), context(CurrentContext()) {
    switch (kind) {
    case Kind::Buffer: glGenBuffers(1, &name); break;
    case Kind::VertexArray: glGenVertexArrays(1, &name); break;
    case Kind::Texture: glGenTextures(1, &name); break;
    case Kind::Renderbuffer: glGenRenderbuffers(1, &name); break;
    case Kind::Framebuffer: glGenFramebuffers(1, &name); break;
    case Kind::Program: name = glCreateProgram(); break;
    }
}

// Swapping leaves the former name with `other`, whose destructor deletes it. The move constructor
// swaps with a fresh object, so its source ends up with name 0 and no context.
GlObject& GlObject::operator=(GlObject&& other) noexcept {
    std::swap(kind, other.kind);
    std::swap(name, other.name);
    context.swap(other.context);
    return *this;
}

// Empty and moved-from objects have a null context and stop at the first test. The QPointer turns
// null when its context is destroyed, so a new context at the same address is not mistaken for it.
GlObject::~GlObject() {
    if (!IsInCurrentContext())
        return;
    switch (kind) {
    case Kind::Buffer: glDeleteBuffers(1, &name); break;
    case Kind::VertexArray: glDeleteVertexArrays(1, &name); break;
    case Kind::Texture: glDeleteTextures(1, &name); break;
    case Kind::Renderbuffer: glDeleteRenderbuffers(1, &name); break;
    case Kind::Framebuffer: glDeleteFramebuffers(1, &name); break;
    case Kind::Program: glDeleteProgram(name); break;
    }
}

// The texture stays bound and its unit active, so the caller can fill it at once.
GlObject MakeTexture(GLint minFilter, GLint magFilter, GLint wrap) {
    GlObject texture(GlObject::Kind::Texture);
    glActiveTexture(kScratchUnit);
    glBindTexture(GL_TEXTURE_2D, texture.Name());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minFilter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, magFilter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    return texture;
}

void BlendByAlpha() {
    // Colours mix by the source's alpha, while the factors zero and one keep the alpha already in
    // the picture.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
}

void BindTexture(TextureUnit unit, GLuint texture) {
    glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
    glBindTexture(GL_TEXTURE_2D, texture);
}

GlObject MakeBufferTexture(const GlObject& buffer, GLenum format) {
    GlObject texture(GlObject::Kind::Texture);
    glActiveTexture(kScratchUnit);
    glBindTexture(GL_TEXTURE_BUFFER, texture.Name());
    // The texture refers to the buffer's storage and holds no copy.
    glTexBuffer(GL_TEXTURE_BUFFER, format, buffer.Name());
    return texture;
}

void BindBufferTexture(TextureUnit unit, const GlObject& texture) {
    glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
    glBindTexture(GL_TEXTURE_BUFFER, texture.Name());
}

} // namespace GN
