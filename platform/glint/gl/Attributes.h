#pragma once

// The layouts of vertex data. Each Bind function makes its buffer the only source of per-vertex attributes.

#include "glint/Geometry.h"
#include "glint/gl/GlObject.h"

namespace GN {

/// One end of a line. It knows the other end, so that the shader can measure distances to the line.
struct LineVertex {
    glm::vec3 position;
    glm::vec3 otherEnd;
    glm::u8vec4 color;
};

/// A corner of a triangle on the graphics card with its looks, for a geometry whose surfaces show a picture, colours of
/// their vertices or ids. Others are uploaded as their Vertex alone.
struct SurfaceVertex {
    glm::vec3 position;
    PackedNormal normal;
    VertexLook look;
};
static_assert(sizeof(SurfaceVertex) == 40);

/// A corner of an unlit triangle, or a point.
struct FlatVertex {
    glm::vec3 position;
    glm::vec2 uv{0};
    glm::u8vec4 color{255};
};

/// The top three rows of a transform into the space of the frame, whose origin is the eye.
struct InstanceRows {
    glm::vec4 rows[3];

    explicit InstanceRows(const glm::dmat4& transform);
};

glm::u8vec4 PackColor(const Color& color);
/// A line between two places, such as one found anew for each frame.
struct Segment {
    glm::vec3 start;
    glm::vec3 end;
    glm::u8vec4 color{0}; ///< Alpha 0 stands for the pen's colour.
};

void AppendLine(std::vector<LineVertex>& vertices, const Segment& line);

void BindSurfaceVertices(const GlObject& buffer);
/// Vertices without texture coordinates, colour and id read none, white and 0.
void BindShapeVertices(const GlObject& buffer);
void BindLineVertices(const GlObject& buffer);
void BindFlatVertices(const GlObject& buffer);
/// For effects that read their vertices from textures: no buffer gives per-vertex attributes.
void BindNoVertices();
/// Makes every vertex of the bound buffer have this colour, in fractions.
void SetConstantVertexColor(const glm::vec4& color);

/// Instances take their transforms from the buffer, starting at this one.
void BindInstances(const GlObject& buffer, std::size_t first);
/// Everything is drawn with this one transform.
void SetSingleInstance(const glm::dmat4& transform);

/// Covers the viewport, for effects that need no vertices.
void DrawFullScreen();

} // namespace GN
