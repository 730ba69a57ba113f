/*
 * Translates the core's current camera and visual style into the values that the renderer takes.
 * Nothing is kept between calls, so a change reaches the renderer when these functions are called
 * again. GetSceneStyle reads the active style and hands it to the helpers for lighting, edges and
 * sections. They ask IsRenderSettingActive about flags without telling it the style, so they
 * should be given the active one and no other.
 */
#include "core/graphics/SceneStyle.h"

#include "core/axes/Axes.h"
#include "core/cameras/Cameras.h"
#include "core/graphics/Conversions.h"
#include "core/graphics/Graphics.h"
#include "core/sections/SectionPlanes.h"
#include "core/styles/VisualStyles.h"
#include "core/sun/SunAndLocation.h"

#include <glm/trigonometric.hpp>

namespace Velmo::Graphics {
namespace {

using Flag = SolidRendererFlags;
using VisualStyles::IsRenderSettingActive;

/// A cut is made this many feet outside its plane, so that what lies in the plane is kept rather than flickering.
constexpr double kCutClearance = 0.002;
// An outline size of 2 is drawn 5 pixels wide.
constexpr float kOutlinePixelsPerUnit = 2.5f;

// The sun's direction is left at the renderer's default when the sun is at or below the horizon
// and shadows are off. With a height of -0.3 the default stays, but with shadows on the real
// direction is passed.
GN::Lighting LightingOf(const VisualStyle& style) {
    GN::Lighting lighting{.brightness = style.ambientIntensity,
                          .contrast = style.sunShading,
                          .shadows = style.shadows,
                          .shadowIntensity = style.shadowIntensity,
                          .ambientOcclusion = IsRenderSettingActive(Flag::AmbientShadows)};
    // At night the model keeps a daylight look, unless it is the shadows that are being studied.
    if (const Gryph::Vector3d sun = SunAndLocation::GetSunDirection(); sun.z > 0 || style.shadows)
        lighting.towardsSun = ToGlint(sun);
    return lighting;
}

// NoEdges, ThinEdges and NoSilhouettes switch something off, so they are negated: with no flags
// set, edges are visible and thick and silhouettes are drawn.
GN::EdgeStyle EdgesOf(const VisualStyle& style) {
    return {.visible = !IsRenderSettingActive(Flag::NoEdges),
            .color = ToGlint(style.edgeColor),
            .contrast = style.edgeWeight,
            .thick = !IsRenderSettingActive(Flag::ThinEdges),
            .sketchy = IsRenderSettingActive(Flag::SketchyEdges),
            .hidden = IsRenderSettingActive(Flag::HiddenEdges),
            .extended = IsRenderSettingActive(Flag::ExtendedEdges),
            .silhouettes = !IsRenderSettingActive(Flag::NoSilhouettes),
            .silhouetteContrast = style.silhouetteWeight,
            .flagLeaks = IsRenderSettingActive(Flag::IdentifyWatertightIssues)};
}

GN::Sections SectionsOf(const VisualStyle& style) {
    GN::Sections sections{.outline = ToGlint(style.outlineColor),
                          .outlineWidth = style.outlineSize * kOutlinePixelsPerUnit,
                          .filled = style.poche,
                          .fill = ToGlint(style.pocheColor).WithAlpha(1)};
    // The normal is turned round while the distance keeps its sign: a normal of (0, 0, 1) at
    // distance 8 becomes (0, 0, -1) with 8.002. Planes past the renderer's limit are left out, so
    // the first ones win.
    for (const Gryph::Plane& plane : SectionPlanes::GetClippingPlanes())
        if (sections.planes.size() < GN::Sections::kMaxPlanes)
            sections.planes.emplace_back(-ToGlint(plane.normal), plane.distance + kCutClearance);
    return sections;
}

} // namespace

GN::Camera GetSceneCamera() {
    const Camera& camera = Cameras::GetCamera();
    // The core's field of view is in degrees and the renderer's in radians, so 60 becomes about
    // 1.047.
    return {ToGlint(camera.position), ToGlint(camera.target), ToGlint(camera.up), glm::radians(camera.fieldOfView),
            camera.projection == ProjectionType::Orthographic};
}

GN::Style GetSceneStyle() {
    const VisualStyle& style = VisualStyles::GetStyle();
    // Faces are made opaque whatever alpha their colours carry, while a ground transparency of
    // 0.25 gives an alpha of 0.75. The grid's scales follow the zoom and the units, so the result
    // can change although the visual style has not.
    return {.lighting = LightingOf(style),
            .surfaces = {.front = ToGlint(style.faceFront).WithAlpha(1),
                         .back = ToGlint(style.faceBack).WithAlpha(1),
                         .distinctBacks = IsRenderSettingActive(Flag::BackFaces),
                         .monotone = IsRenderSettingActive(Flag::Monotone),
                         .flagBacks = IsRenderSettingActive(Flag::IdentifyBackFaces),
                         .showIds = DebugGetShowIds()},
            .edges = EdgesOf(style),
            .ground = {style.groundPlane, ToGlint(style.groundColor).WithAlpha(1 - style.groundTransparency)},
            .workPlane = {ToGlint(Axes::GetWorkingAxes()), style.grid, GetGridMinorScale(), GetGridMajorScale(),
                          style.workPlane, ToGlint(style.workPlaneColor)},
            .sections = SectionsOf(style)};
}

} // namespace Velmo::Graphics
