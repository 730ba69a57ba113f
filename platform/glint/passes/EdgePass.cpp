#include "glint/passes/EdgePass.h"

#include "glint/passes/Pen.h"

#include <glm/matrix.hpp>

namespace GN {
namespace {

constexpr float kThinWidth = 1.1f;
constexpr float kThickWidth = 2.4f;
constexpr float kExtension = 7;
constexpr float kWobble = 1.1f;
constexpr float kDimmedOpacity = 0.25f;
constexpr float kHiddenOpacity = 0.4f;
constexpr float kHiddenDash = 4;
constexpr double kSilhouetteLift = 2;
constexpr double kLargestFacet = 40;
constexpr float kPointSize = 4;
constexpr Pen kLeakPen{.color = {0.95f, 0.1f, 0.1f}, .width = 3};

Pen PenFor(const EdgeStyle& style, float contrast) {
    return {.color = style.color.WithAlpha(contrast),
            .width = style.thick ? kThickWidth : kThinWidth,
            .wobble = style.sketchy ? kWobble : 0};
}

/// Calls `draw` with the program of the pen in use, a second time for a sketchy line. `source` is kVariantIndexed for
/// the lines of batches.
template <class Function>
void Stroke(const Frame& frame, Pen pen, bool dimmed, std::size_t source, const Function& draw) {
    if (dimmed)
        pen.color.a *= kDimmedOpacity;
    const std::size_t variant = source | frame.FogVariant() | frame.ClipVariant() |
                                (frame.style.ground.visible ? kVariantVeiled : kVariantDefault);
    for (; pen.stroke < (pen.wobble > 0 ? 2 : 1); ++pen.stroke) {
        draw(pen.Use(frame, frame.viewProjection, variant));
    }
}

/// Whether an opaque line of the highlight along the same edge, drawn over this pen's, would hide it but for the faint
/// fringe: a plain line, no wider than the highlight's, need not be drawn under it.
bool IsHiddenBy(const Pen& pen, const ModelHighlight* highlight) {
    return highlight && highlight->edgeColor.a >= 1 && highlight->edgeWidth >= pen.width && pen.overshoot == 0 &&
           pen.wobble == 0 && pen.dashLength == 0;
}

/// With `yieldsToHighlights`, leaves out the batches whose highlights draw lines that hide this pen's.
void StrokeBatches(const Frame& frame, const DrawList& list, const Pen& pen, Range GeometryBuffers::*lines,
                   bool yieldsToHighlights = false) {
    for (const Batch& batch : list.Batches())
        if (const Range& range = batch.buffers->*lines;
            range.count > 0 && !(yieldsToHighlights && IsHiddenBy(pen, batch.highlight)))
            Stroke(frame, pen, batch.dimmed, kVariantIndexed,
                   [&](Program& program) { list.DrawLines(batch, range, program); });
}

/// A surface curves towards the eye right beside its silhouette and would cover it, so the line is moved along the
/// line of sight: by a little, or where it zigzags over small facets, by nearly the size of one.
Segment Lifted(const Frame& frame, const glm::dvec3& start, const glm::dvec3& end) {
    const auto sight = [&](const glm::dvec3& p) { return frame.camera.orthographic ? frame.forward : p; };
    // A step of `sight` times this is as long as a pixel is wide.
    const double pixel = frame.pixelScale * 2 * frame.halfSize.y / frame.height;
    const double length = glm::distance(start, end) / (pixel * glm::length(sight(start)));
    const double lift = pixel * (kSilhouetteLift + (length < kLargestFacet ? 0.8 * length : 0));
    return {start - sight(start) * lift, end - sight(end) * lift};
}

/// Adds the smooth edges between a face that looks at the eye and one that looks away.
void FindSilhouettes(const Frame& frame, const Geometry& geometry, const glm::dmat4& transform,
                     std::vector<LineVertex>& lines) {
    // With w = 0 this is the direction towards the eye, and otherwise its position.
    const glm::vec4 eye =
        glm::inverse(transform) * (frame.camera.orthographic ? glm::dvec4(-frame.forward, 0) : glm::dvec4(0, 0, 0, 1));
    for (const SmoothEdge& edge : geometry.smoothEdges) {
        const glm::vec3 toEye = glm::vec3(eye) - edge.start * eye.w;
        if ((glm::dot(edge.leftNormal, toEye) > 0) != (glm::dot(edge.rightNormal, toEye) > 0))
            AppendLine(lines,
                       Lifted(frame, transform * glm::dvec4(edge.start, 1), transform * glm::dvec4(edge.end, 1)));
    }
}

void DrawSilhouettes(const Frame& frame, const DrawList& list) {
    const Pen pen = PenFor(frame.style.edges, frame.style.edges.silhouetteContrast);
    for (const bool dimmed : {false, true}) {
        std::vector<LineVertex> lines;
        for (const Batch& batch : list.Batches())
            if (batch.dimmed == dimmed && !batch.geometry->smoothEdges.empty())
                for (const glm::dmat4& transform : list.TransformsOf(batch))
                    FindSilhouettes(frame, *batch.geometry, transform, lines);
        if (!lines.empty())
            Stroke(frame, pen, dimmed, kVariantDefault, [&](Program&) { DrawTransientLines(lines); });
    }
}

void DrawPoints(const Frame& frame, const DrawList& list) {
    for (const Batch& batch : list.Batches()) {
        if (batch.geometry->points.empty())
            continue;
        Program& program = frame.device.effects.Use(EffectType::Flat, frame.ClipVariant());
        program.Set("projection", glm::mat4(frame.viewProjection));
        program.Set("flatColor", frame.style.edges.color.WithAlpha(batch.dimmed ? kDimmedOpacity : 1));
        glPointSize(kPointSize * frame.pixelScale);
        list.DrawPoints(batch);
    }
}

void DrawModelEdges(const Frame& frame, const DrawList& list) {
    const EdgeStyle& style = frame.style.edges;
    if (style.hidden) {
        glDepthFunc(GL_GREATER);
        const Pen pen{.color = style.color.WithAlpha(style.contrast * kHiddenOpacity), .dashLength = kHiddenDash};
        StrokeBatches(frame, list, pen, &GeometryBuffers::edges);
        glDepthFunc(GL_LEQUAL);
    }
    Pen pen = PenFor(style, style.contrast);
    pen.overshoot = style.extended ? kExtension : 0;
    StrokeBatches(frame, list, pen, &GeometryBuffers::edges, true);
}

} // namespace

void DrawHighlightedEdges(const Frame& frame, const DrawList& list) {
    const ScopedClipping clipping(frame);
    const ScopedEnable blending(GL_BLEND);
    glDepthMask(GL_FALSE);
    for (const Batch& batch : list.Batches()) {
        const ModelHighlight* highlight = batch.highlight;
        if (!highlight || highlight->edgeColor.a <= 0 || batch.buffers->edges.count == 0)
            continue;
        // As the overlay's lines are: every line in the highlight's colour, neither fogged nor veiled.
        const Pen pen{.color = highlight->edgeColor, .width = highlight->edgeWidth};
        Program& program = pen.Use(frame, frame.viewProjection, kVariantIndexed | clipping.Variant());
        program.Set("ownColors", 0.0f);
        list.DrawLines(batch, batch.buffers->edges, program);
    }
    glDepthMask(GL_TRUE);
}

void DrawEdges(const Frame& frame, const DrawList& list) {
    const EdgeStyle& style = frame.style.edges;
    const ScopedClipping clipping(frame);
    const ScopedEnable blending(GL_BLEND);
    glDepthMask(GL_FALSE);
    if (style.visible)
        DrawModelEdges(frame, list);
    if (style.silhouettes)
        DrawSilhouettes(frame, list);
    DrawPoints(frame, list);
    if (style.flagLeaks) {
        // A leak is worth seeing even inside the model.
        glDepthFunc(GL_ALWAYS);
        StrokeBatches(frame, list, kLeakPen, &GeometryBuffers::leakingEdges);
        glDepthFunc(GL_LEQUAL);
    }
    glDepthMask(GL_TRUE);
}

} // namespace GN
