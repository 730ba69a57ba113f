/*
 * Draws the backdrop and the work plane's grid and tint as full-screen effects. DrawBackdrop
 * chooses between one draw that includes the plane and a second, blended draw for the plane alone.
 * Both go through Draw, which puts the effect variant in use and then sets the plane's uniforms on
 * it.
 */
#include "glint/passes/BackdropPass.h"

#include <glm/common.hpp>
#include <glm/matrix.hpp>

namespace GN {
namespace {

constexpr float kTintOpacity = 0.45f;
constexpr Color kGridOnLight{0.2f, 0.26f, 0.34f, 0.2f};
constexpr Color kGridOnDark{1, 1, 1, 0.25f};

Color GridColor(const Frame& frame) {
    // With no alpha the grid vanishes, while a tint can still show.
    if (!frame.style.workPlane.grid)
        return {0, 0, 0, 0};
    const Color& behind = frame.sky.background;
    // The sum of the channels decides: a background of (0.5, 0.5, 0.5) gives 1.5 and gets the dark
    // lines.
    return behind.r + behind.g + behind.b > 1.2f ? kGridOnLight : kGridOnDark;
}

void SetWorkPlane(Program& program, const Frame& frame) {
    const WorkPlane& plane = frame.style.workPlane;
    const glm::dmat4 toPlane = glm::inverse(plane.frame);
    const glm::dvec3 eye = toPlane * glm::dvec4(frame.camera.eye, 1);
    const glm::dvec2 focus = toPlane * glm::dvec4(frame.camera.target, 1);
    // Moves the plane's origin to the major grid crossing nearest the focus, so the floats below
    // stay small far from the origin while the major lines keep their places. With a spacing of
    // 10, a focus at 1234 gives a shift of 1230 and a remainder of 4.
    const glm::dvec2 shift = glm::round(focus / plane.majorSpacing) * plane.majorSpacing;
    program.Set("toPlane", glm::mat3(toPlane));
    program.Set("eyeInPlane", glm::vec3(eye - glm::dvec3(shift, 0)));
    program.Set("focusInPlane", glm::vec2(focus - shift));
    program.Set("gridSpacing", glm::vec2(plane.minorSpacing, plane.majorSpacing));
    program.Set("gridColor", GridColor(frame));
    program.Set("planeTint", plane.tint.WithAlpha(plane.tinted ? kTintOpacity : 0));
}

bool LiesOnGround(const WorkPlane& plane) {
    constexpr double kTolerance = 1e-6;
    // Both axes must be level and the origin at height zero. Absolute values keep opposite slopes
    // from cancelling out.
    return std::abs(plane.frame[0].z) + std::abs(plane.frame[1].z) + std::abs(plane.frame[3].z) < kTolerance;
}

void Draw(const Frame& frame, std::size_t variant) {
    SetWorkPlane(frame.device.effects.Use(EffectType::Backdrop, variant | frame.FogVariant()), frame);
    DrawFullScreen();
}

} // namespace

void DrawBackdrop(const Frame& frame) {
    const WorkPlane& plane = frame.style.workPlane;
    const bool planeShows = plane.grid || plane.tinted;
    // On the ground the grid stays behind the model, where it cannot show through floors.
    const bool behindModel = planeShows && LiesOnGround(plane);
    // The backdrop leaves the depth buffer as it is; writing is switched on again at the end.
    glDepthMask(GL_FALSE);
    Draw(frame, frame.ShadowVariant() | (behindModel ? kVariantGrid : kVariantDefault));
    if (planeShows && !behindModel) {
        const ScopedEnable blending(GL_BLEND);
        Draw(frame, kVariantPlaneOnly);
    }
    glDepthMask(GL_TRUE);
}

} // namespace GN
