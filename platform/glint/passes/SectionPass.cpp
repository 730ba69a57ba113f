/*
 * Closes and outlines the cuts that section planes make, one plane at a time. For a cap, the
 * stencil buffer first counts the faces of closed surfaces along each line of sight, and then a
 * square in the plane is painted where the count is not 0. Outlines are computed on the CPU
 * instead, by intersecting triangles with the plane. Both work in coordinates relative to the eye,
 * and both leave the plane in hand out of the clipping when they paint in it.
 */
#include "glint/passes/SectionPass.h"

#include "glint/passes/Pen.h"

#include <glm/matrix.hpp>

namespace GN {
namespace {

/// A section plane in the frame's space.
glm::dvec4 PlaneOf(const Frame& frame, std::size_t index) {
    // Points are relative to the eye here, so w becomes the eye's own height over the plane. For
    // the plane (0, 0, 1, -5) and an eye at z = 8, w is 3, and a point at z = 5, now at -3, still
    // gives 0.
    const glm::dvec4& plane = frame.style.sections.planes[index];
    return {glm::dvec3(plane), glm::dot(plane, glm::dvec4(frame.camera.eye, 1))};
}

// Parallel lines of sight make the eye's position meaningless, so an orthographic view compares
// directions; otherwise the eye has to be on the plane's negative side.
bool LooksIntoCut(const Frame& frame, const glm::dvec4& plane) {
    return frame.camera.orthographic ? glm::dot(glm::dvec3(plane), frame.forward) > 0 : plane.w < 0;
}

/// The plane in the coordinates of a placed geometry, if it passes through the geometry's bounds.
std::optional<glm::dvec4> CuttingPlane(const glm::dvec4& plane, const Geometry& geometry, const glm::dmat4& transform) {
    // A row vector times the matrix takes the plane into local coordinates without an inverse, as
    // dot(plane, M * p) equals dot(plane * M, p).
    const glm::dvec4 local = plane * transform;
    const glm::dvec2 extent = geometry.bounds.Extent(local);
    // Both comparisons are strict, so a plane that merely touches the bounds, as with heights from
    // 0 to 3, does not cut.
    return extent.x < 0 && extent.y > 0 ? std::optional(local) : std::nullopt;
}

/// Leaves a value other than 0 in the stencil buffer where the plane is inside a solid: there, a line of sight that
/// goes on from the plane leaves more solids than it enters.
void MarkInsides(const Frame& frame, const DrawList& list, std::size_t index) {
    // Clips by this plane alone, since the others would remove faces and upset the count.
    const ScopedClipping clipping(frame, 1u << index);
    // Faces beyond the near or far plane must be counted too, so they are clamped and not clipped
    // away.
    const ScopedEnable depthClamp(GL_DEPTH_CLAMP);
    frame.device.effects.Use(EffectType::ShadowCaster, clipping.Variant())
        .Set("projection", glm::mat4(frame.viewProjection));
    glClear(GL_STENCIL_BUFFER_BIT);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    // Hidden faces count as well.
    glDisable(GL_DEPTH_TEST);
    glStencilFunc(GL_ALWAYS, 0, ~0u);
    // A front and a back face cancel out, while a cut solid has lost its front face and leaves 1.
    // Wrapping makes the order of faces irrelevant: 0 goes to 255 and back to 0 in 8 bits, where
    // clamping would end at 1.
    glStencilOpSeparate(GL_BACK, GL_KEEP, GL_KEEP, GL_INCR_WRAP);
    glStencilOpSeparate(GL_FRONT, GL_KEEP, GL_KEEP, GL_DECR_WRAP);
    const glm::dvec4 plane = PlaneOf(frame, index);
    for (const Batch& batch : list.Batches()) {
        const auto isCut = [&](const glm::dmat4& t) { return CuttingPlane(plane, *batch.geometry, t).has_value(); };
        if (std::ranges::none_of(list.TransformsOf(batch), isCut))
            continue;
        for (std::size_t surface = 0; surface < batch.geometry->surfaces.size(); ++surface)
            if (batch.geometry->surfaces[surface].closed)
                list.DrawSurface(batch, surface, GL_NONE);
    }
    glEnable(GL_DEPTH_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
}

/// A square of the plane that reaches past the model.
std::vector<FlatVertex> CoveringSquare(const Frame& frame, const glm::dvec4& plane) {
    const glm::dvec3 normal(plane);
    const glm::dvec3 middle = frame.bounds.Center() - frame.camera.eye;
    // Drops the model's middle onto the plane along the normal, which must have unit length.
    const glm::dvec3 center = middle - normal * glm::dot(plane, glm::dvec4(middle, 1));
    // The helper axis must not be near parallel to the normal, or the cross product would vanish:
    // a normal of (0, 0, 1) takes the x axis.
    const glm::dvec3 other = std::abs(normal.z) < 0.9 ? glm::dvec3(0, 0, 1) : glm::dvec3(1, 0, 0);
    const glm::dvec3 u = glm::normalize(glm::cross(normal, other)) * frame.bounds.Radius();
    const glm::dvec3 v = glm::cross(normal, u);
    return {{center - u - v}, {center + u - v}, {center - u + v}, {center + u + v}};
}

void FillMarked(const Frame& frame, std::size_t index) {
    // The square lies in its own plane, where rounding could clip parts of it away, so it is cut
    // by the other planes alone.
    const ScopedClipping clipping(frame, ~(1u << index));
    const ScopedEnable offset(GL_POLYGON_OFFSET_FILL);
    // Pushes the cap back slightly, so that outlines in the same plane are not hidden by it.
    glPolygonOffset(frame.pixelScale, 1);
    glStencilFunc(GL_NOTEQUAL, 0, ~0u);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    Program& program = frame.device.effects.Use(EffectType::Flat, clipping.Variant());
    program.Set("projection", glm::mat4(frame.viewProjection));
    program.Set("flatColor", frame.style.sections.fill);
    const GlObject square = MakeBuffer(CoveringSquare(frame, PlaneOf(frame, index)));
    BindFlatVertices(square);
    SetSingleInstance(glm::dmat4(1));
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
}

/// Adds the segments in which a plane, given in the geometry's coordinates, meets its triangles.
void Slice(const Geometry& geometry, const Surface& surface, const glm::vec4& plane, const glm::mat4& transform,
           std::vector<LineVertex>& lines) {
    for (std::size_t first = 0; first + 2 < surface.indices.size(); first += 3) {
        glm::vec4 corners[3];
        float heights[3];
        for (int i = 0; i < 3; ++i) {
            corners[i] = {geometry.vertices[surface.indices[first + i]].position, 1};
            heights[i] = glm::dot(plane, corners[i]);
        }
        glm::vec3 crossings[2];
        // A height of 0 counts as positive, so a triangle has either no crossings or two, and the
        // divisor below is not 0. Heights of -1 and 3 give the fraction -1 / (-1 - 3) = 0.25 from
        // the first corner to the second.
        int found = 0;
        for (int i = 0, j = 2; i < 3; j = i++)
            if ((heights[i] < 0) != (heights[j] < 0))
                crossings[found++] =
                    transform * glm::mix(corners[i], corners[j], heights[i] / (heights[i] - heights[j]));
        if (found == 2)
            AppendLine(lines, {crossings[0], crossings[1]});
    }
}

// Cuts every placed copy separately, as each has its own local plane. Unpainted surfaces are
// included, underlays are not.
std::vector<LineVertex> OutlineOf(const DrawList& list, const glm::dvec4& plane) {
    std::vector<LineVertex> lines;
    for (const Batch& batch : list.Batches())
        for (const glm::dmat4& transform : list.TransformsOf(batch))
            if (const auto local = CuttingPlane(plane, *batch.geometry, transform))
                for (const Surface& surface : batch.geometry->surfaces)
                    if (const Material* material = list.FrontOf(batch, surface); !material || !material->underlay)
                        Slice(*batch.geometry, surface, *local, transform, lines);
    return lines;
}

} // namespace

void DrawSectionCaps(const Frame& frame, const DrawList& list) {
    if (!frame.style.sections.filled || list.Batches().empty())
        return;
    const ScopedEnable stencil(GL_STENCIL_TEST);
    for (std::size_t index = 0; index < frame.style.sections.planes.size(); ++index) {
        if (!LooksIntoCut(frame, PlaneOf(frame, index)))
            continue;
        // The planes share one stencil buffer, so a plane's marks must be filled before the next
        // plane clears them.
        MarkInsides(frame, list, index);
        FillMarked(frame, index);
    }
}

void DrawSectionOutlines(const Frame& frame, const DrawList& list) {
    const Sections& sections = frame.style.sections;
    if (sections.outlineWidth <= 0)
        return;
    const ScopedEnable blending(GL_BLEND);
    glDepthMask(GL_FALSE);
    for (std::size_t index = 0; index < sections.planes.size(); ++index) {
        const ScopedClipping clipping(frame, ~(1u << index));
        // The pen can be a temporary, because Use leaves its program and settings in place for the
        // drawing that follows.
        Pen{sections.outline, sections.outlineWidth}.Use(frame, frame.viewProjection, clipping.Variant());
        DrawTransientLines(OutlineOf(list, PlaneOf(frame, index)));
    }
    glDepthMask(GL_TRUE);
}

} // namespace GN
