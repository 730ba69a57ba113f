#pragma once

#include <GL/glew.h>

#include <QObject>
#include <QPointer>

#include <vector>

namespace GN {

/// The current OpenGL context, or null. GLEW's header cannot meet Qt's, hence the base class.
QObject* CurrentContext();

/// Owns the name of an OpenGL object. The name means nothing in another context, so the object is deleted only if
/// its own is current; otherwise it goes when that context does.
class GlObject {
public:
    enum class Kind { Buffer, VertexArray, Texture, Renderbuffer, Framebuffer, Program };

    GlObject() = default;
    explicit GlObject(Kind kind);
    GlObject(GlObject&& other) noexcept { *this = std::move(other); }
    GlObject& operator=(GlObject&& other) noexcept;
    ~GlObject();

    /// 0 for none.
    GLuint Name() const { return name; }
    bool IsInCurrentContext() const { return context && context == CurrentContext(); }

private:
    Kind kind = Kind::Buffer;
    GLuint name = 0;
    QPointer<QObject> context;
};

/// A new buffer with these values.
template <class Value>
GlObject MakeBuffer(const std::vector<Value>& values) {
    GlObject buffer(GlObject::Kind::Buffer);
    glBindBuffer(GL_ARRAY_BUFFER, buffer.Name());
    glBufferData(GL_ARRAY_BUFFER, values.size() * sizeof(Value), values.data(), GL_STATIC_DRAW);
    return buffer;
}

/// A new, bound texture without contents.
GlObject MakeTexture(GLint minFilter, GLint magFilter, GLint wrap);

/// The unit to which each sampler of the shaders is tied. Textures are filled on unit 7.
enum class TextureUnit { Color, Bump, Cutout, Shadow, Depth, LinePoints, LineEnds, LineColors = 8 };
void BindTexture(TextureUnit unit, GLuint texture);

/// A new texture that reads a buffer as texels of this format.
GlObject MakeBufferTexture(const GlObject& buffer, GLenum format);
void BindBufferTexture(TextureUnit unit, const GlObject& texture);

/// The usual blending, which leaves the picture opaque.
void BlendByAlpha();

/// Switches a capability on for a scope.
class ScopedEnable {
public:
    explicit ScopedEnable(GLenum capability) : capability(capability) { glEnable(capability); }
    ScopedEnable(const ScopedEnable&) = delete;
    ~ScopedEnable() { glDisable(capability); }

private:
    GLenum capability;
};

} // namespace GN
