/*
 * Maps vertex and instance data to the attribute locations of the shaders. A Bind function turns
 * off the per-vertex arrays of the draw before, binds its buffer and describes the fields that its
 * vertices have; transforms of instances are set apart from that, by BindInstances or
 * SetSingleInstance. All of this is state of the OpenGL context that lasts until the next such
 * call, so both halves have to be in place before a draw.
 */
#include "glint/gl/Attributes.h"

#include <glm/common.hpp>

namespace GN {
namespace {

/// As in Common.glsl.
enum Location : GLuint { kPosition, kDirection, kUV, kColor, kID, kFirstRow };
// The last row of an affine transform is 0, 0, 0, 1, so it need not be sent.
constexpr GLuint kRowCount = 3;

// Stops short of kFirstRow, so a change of vertices leaves the instance transforms as they are.
void DisableVertexArrays() {
    for (GLuint location = kPosition; location < kFirstRow; ++location)
        glDisableVertexAttribArray(location);
}

void Begin(const GlObject& buffer) {
    DisableVertexArrays();
    glBindBuffer(GL_ARRAY_BUFFER, buffer.Name());
}

/// Bytes become fractions of 255, and packed normals fractions of 511.
void Describe(GLuint location, GLint size, GLenum type, GLsizei stride, std::size_t offset) {
    // The attribute remembers the buffer bound to GL_ARRAY_BUFFER at this moment, so the caller
    // has to bind it first.
    glEnableVertexAttribArray(location);
    const bool normalized = type == GL_UNSIGNED_BYTE || type == GL_INT_2_10_10_10_REV;
    glVertexAttribPointer(location, size, type, normalized, stride, reinterpret_cast<void*>(offset));
}

} // namespace

// glm indexes by column first, so this transposes: a move by (5, 6, 7) gives the rows (1, 0, 0,
// 5), (0, 1, 0, 6) and (0, 0, 1, 7).
InstanceRows::InstanceRows(const glm::dmat4& transform) {
    for (GLuint row = 0; row < kRowCount; ++row)
        rows[row] = glm::vec4(transform[0][row], transform[1][row], transform[2][row], transform[3][row]);
}

// Clamping first keeps the result within a byte; 0.5 becomes 127.5 and is rounded to 128.
glm::u8vec4 PackColor(const Color& color) {
    return glm::round(glm::clamp(glm::vec4(color.r, color.g, color.b, color.a), 0.0f, 1.0f) * 255.0f);
}

void AppendLine(std::vector<LineVertex>& vertices, const Segment& line) {
    vertices.push_back({line.start, line.end, line.color});
    vertices.push_back({line.end, line.start, line.color});
}

void BindSurfaceVertices(const GlObject& buffer) {
    Begin(buffer);
    constexpr std::size_t look = offsetof(SurfaceVertex, look);
    Describe(kPosition, 3, GL_FLOAT, sizeof(SurfaceVertex), offsetof(SurfaceVertex, position));
    Describe(kDirection, 4, GL_INT_2_10_10_10_REV, sizeof(SurfaceVertex), offsetof(SurfaceVertex, normal));
    Describe(kUV, 4, GL_FLOAT, sizeof(SurfaceVertex), look + offsetof(VertexLook, uv));
    Describe(kColor, 4, GL_UNSIGNED_BYTE, sizeof(SurfaceVertex), look + offsetof(VertexLook, color));
    Describe(kID, 4, GL_UNSIGNED_BYTE, sizeof(SurfaceVertex), look + offsetof(VertexLook, id));
}

void BindShapeVertices(const GlObject& buffer) {
    Begin(buffer);
    Describe(kPosition, 3, GL_FLOAT, sizeof(Vertex), offsetof(Vertex, position));
    Describe(kDirection, 4, GL_INT_2_10_10_10_REV, sizeof(Vertex), offsetof(Vertex, normal));
    // A disabled array reads the context's current value, which other draws change too, so it is
    // set at each bind.
    glVertexAttrib4f(kUV, 0, 0, 0, 0);
    glVertexAttrib4f(kColor, 1, 1, 1, 1);
    glVertexAttrib4f(kID, 0, 0, 0, 0);
}

void BindLineVertices(const GlObject& buffer) {
    Begin(buffer);
    Describe(kPosition, 3, GL_FLOAT, sizeof(LineVertex), offsetof(LineVertex, position));
    Describe(kDirection, 3, GL_FLOAT, sizeof(LineVertex), offsetof(LineVertex, otherEnd));
    Describe(kColor, 4, GL_UNSIGNED_BYTE, sizeof(LineVertex), offsetof(LineVertex, color));
}

void BindFlatVertices(const GlObject& buffer) {
    Begin(buffer);
    Describe(kPosition, 3, GL_FLOAT, sizeof(FlatVertex), offsetof(FlatVertex, position));
    Describe(kUV, 2, GL_FLOAT, sizeof(FlatVertex), offsetof(FlatVertex, uv));
    Describe(kColor, 4, GL_UNSIGNED_BYTE, sizeof(FlatVertex), offsetof(FlatVertex, color));
}

void BindNoVertices() {
    DisableVertexArrays();
}

// Has to follow the Bind function, which may enable the colour array again.
void SetConstantVertexColor(const glm::vec4& color) {
    glDisableVertexAttribArray(kColor);
    glVertexAttrib4fv(kColor, &color.x);
}

void BindInstances(const GlObject& buffer, std::size_t first) {
    glBindBuffer(GL_ARRAY_BUFFER, buffer.Name());
    for (GLuint row = 0; row < kRowCount; ++row) {
        // The first instance is part of the byte offset: with 48 bytes each, row 2 of instance 10
        // starts at 480 + 32 = 512.
        Describe(kFirstRow + row, 4, GL_FLOAT, sizeof(InstanceRows),
                 first * sizeof(InstanceRows) + row * sizeof(glm::vec4));
        // Advances the row once per instance rather than once per vertex.
        glVertexAttribDivisor(kFirstRow + row, 1);
    }
}

void SetSingleInstance(const glm::dmat4& transform) {
    const InstanceRows instance(transform);
    for (GLuint row = 0; row < kRowCount; ++row) {
        // While its array is enabled, an attribute ignores the constant value.
        glDisableVertexAttribArray(kFirstRow + row);
        glVertexAttrib4fv(kFirstRow + row, &instance.rows[row].x);
    }
}

void DrawFullScreen() {
    // With the arrays off, the three vertices differ in nothing but gl_VertexID.
    DisableVertexArrays();
    SetSingleInstance(glm::dmat4(1));
    glDrawArrays(GL_TRIANGLES, 0, 3);
}

} // namespace GN
