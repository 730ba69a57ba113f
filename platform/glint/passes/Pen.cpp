/*
 * Turns a pen's logical lengths into device pixels for the line effect, and draws line lists that
 * last for one call; Use has to come first, as the drawing relies on the program it leaves in use.
 */
#include "glint/passes/Pen.h"

#include <numbers>

namespace GN {

Program& Pen::Use(const Frame& frame, const glm::dmat4& projection, std::size_t variant) const {
    if (overshoot > 0 || dashLength > 0 || wobble > 0)
        variant |= kVariantStyled;
    // At a scale of 1, a width of 1 without wobble is rasterised round((1 + 1) * 1.414) = 3 pixels
    // wide.
    const float scale = frame.pixelScale;
    Program& program = frame.device.effects.Use(EffectType::Lines, variant);
    program.Set("projection", glm::mat4(projection));
    program.Set("lineColor", color);
    program.Set("lineWidth", width * scale);
    program.Set("overshoot", overshoot * scale);
    program.Set("dashLength", dashLength * scale);
    program.Set("wobble", wobble * scale);
    program.Set("stroke", static_cast<float>(stroke));
    program.Set("ownColors", 1.0f);
    // A line's width is rasterised along an axis, so a diagonal one needs more.
    glLineWidth(std::round(((width + 2 * wobble) * scale + 1) * std::numbers::sqrt2_v<float>));
    return program;
}

void DrawTransientLines(const std::vector<LineVertex>& vertices) {
    if (vertices.empty())
        return;
    const GlObject buffer = MakeBuffer(vertices);
    BindLineVertices(buffer);
    // The vertices are in the frame's space already, so the instance transform is the identity.
    SetSingleInstance(glm::dmat4(1));
    glDrawArrays(GL_LINES, 0, vertices.size());
}

} // namespace GN
