/*
 * Works out one picture's view from the scene's camera, bounds and style, and hands it to the
 * shaders. The constructor goes in order: the half size, the depth range, the matrix that needs
 * both, and last the highlights that the model's passes can draw in an overlay's stead. The view
 * matrix only rotates, because positions are taken relative to the eye, so world positions must go
 * through FromWorld first. Upload writes the view into a uniform block, with the section planes
 * moved into the same space, and ScopedClipping switches on the clip distances for those planes.
 */
#include "glint/passes/Frame.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <unordered_map>

namespace GN {
namespace {

/// The most that the far plane may exceed the near one by, for a depth buffer of 24 bits.
constexpr double kDepthRatio = 1e4;

/// The uniform block of Common.glsl.
struct FrameUniforms {
    // Upload copies this struct as plain bytes, so the order and sizes must match the shader's
    // block. Single numbers therefore fill the spare components of vectors instead of standing
    // alone.
    glm::mat4 viewProjection;
    glm::mat4 shadowMatrix;
    glm::vec4 forwardAndOrthographic;
    glm::vec4 rightAndHalfWidth;
    glm::vec4 upAndHalfHeight;
    glm::vec4 sunAndShadowTexel;
    glm::vec4 viewport;
    glm::vec4 depthsAndEyeHeight;
    glm::vec4 lightAndPixelScale;
    Color skyUpper;
    Color skyHorizon;
    Color background;
    Color ground;
    glm::vec4 clipPlanes[Sections::kMaxPlanes];
};

// Both the upload and ScopedClipping count with this, so planes beyond kMaxPlanes are ignored and
// neither loop leaves its range.
std::size_t PlaneCount(const Style& style) {
    return std::min<std::size_t>(style.sections.planes.size(), Sections::kMaxPlanes);
}

// No material counts as opaque here; the caller looks at what stands in for it.
bool LetsLightThrough(const Material* material) {
    return material && (material->color.a < 1 || material->cutout);
}

/// Whether the overlay's geometry is drawn at all of the node's places and at nothing else, over surfaces of which
/// none is drawn translucent or cut out, for a tint over them to look as the overlay's fill does.
bool IsTintable(const Scene& scene, const Node& node, const OverlayGeometry& item) {
    const std::vector<Placement>& placements = *node.placements;
    if (item.space != OverlaySpace::World || item.transforms.size() != placements.size())
        return false;
    // The transforms must match exactly and in the same order, as no search is made for a match.
    for (std::size_t i = 0; i < placements.size(); ++i)
        if (item.transforms[i] != placements[i].transform)
            return false;
    // A side without a material takes that of the placement, so the placements matter only where
    // front or back is missing.
    return std::ranges::none_of(node.geometry->surfaces, [&](const Surface& surface) {
        const Material* front = scene.FindMaterial(surface.front);
        const Material* back = scene.FindMaterial(surface.back);
        return LetsLightThrough(front) || LetsLightThrough(back) ||
               ((!front || !back) && std::ranges::any_of(placements, [&](const Placement& placement) {
                    return LetsLightThrough(scene.FindMaterial(placement.material));
                }));
    });
}

} // namespace

ModelHighlights::ModelHighlights(const Scene& scene, const Style& style) {
    // Ambient occlusion darkens the model after its surfaces are drawn, which an overlay's fill is not; the id view
    // paints the model in colours that are not its own.
    if (style.lighting.ambientOcclusion || style.surfaces.showIds)
        return;
    std::unordered_map<const Geometry*, const Node*> nodes;
    for (const auto& [name, overlay] : scene.GetOverlays()) {
        if (!overlay->onModel || overlay->geometries.empty())
            continue;
        if (nodes.empty())
            for (const auto& [id, node] : scene.GetNodes())
                nodes.emplace(node.geometry.get(), &node);
        // One flag for each of the overlay's geometries, at the same index, which Draws reads back
        // without checking the range.
        std::vector<bool>& taken = drawn[overlay.get()];
        taken.resize(overlay->geometries.size());
        for (std::size_t index = 0; index < overlay->geometries.size(); ++index) {
            const OverlayGeometry& item = overlay->geometries[index];
            const auto node = nodes.find(item.geometry.get());
            if (node == nodes.end() || !IsTintable(scene, *node->second, item))
                continue;
            all.push_back({item.geometry.get(), {item.fill, item.edgeColor, item.edgeWidth}});
            taken[index] = true;
            // Drawn by one overlay only.
            nodes.erase(node);
        }
    }
    // Of searches this by halves, which needs the order.
    std::ranges::sort(all, {}, [](const auto& entry) { return entry.first; });
}

// The search yields the first entry not below the geometry, which may be another's, hence the
// comparison.
const ModelHighlight* ModelHighlights::Of(const Geometry* geometry) const {
    const auto found = std::ranges::lower_bound(all, geometry, {}, [](const auto& entry) { return entry.first; });
    return found != all.end() && found->first == geometry ? &found->second : nullptr;
}

bool ModelHighlights::Draws(const Overlay& overlay, std::size_t geometry) const {
    const auto found = drawn.find(&overlay);
    return found != drawn.end() && found->second[geometry];
}

// The members are initialised in the order of their declaration, and right and up rely on forward.
// The eye must differ from the target, and the camera's up must not be parallel to the view, or
// normalising divides by zero.
Frame::Frame(Device& device, const Scene& scene, int width, int height, float pixelScale)
    : device(device), scene(scene), style(scene.GetStyle()), camera(scene.GetCamera()), sky(SkySettings::inst().Get()),
      width(width), height(height), pixelScale(pixelScale), bounds(scene.GetBounds()),
      forward(glm::normalize(camera.target - camera.eye)), right(glm::normalize(glm::cross(forward, camera.up))),
      up(glm::cross(right, forward)), targetDepth(glm::distance(camera.eye, camera.target)) {
    // In perspective this is the half height one unit away: 1 for a field of view of 90 degrees.
    // An orthographic view takes the half height at the target instead, so with the target 10 away
    // it is 10.
    const double halfHeight = std::tan(camera.fieldOfView / 2) * (camera.orthographic ? targetDepth : 1);
    halfSize = {halfHeight * width / height, halfHeight};
    FitDepthRange();
    viewProjection = Projection(nearDepth, farDepth);
    highlights = ModelHighlights(scene, style);
}

void Frame::FitDepthRange() {
    // The plane's value at a point is its depth along the view, so its extent over the bounds
    // gives the nearest and farthest depths.
    const glm::dvec2 depths =
        bounds.IsEmpty() ? glm::dvec2(targetDepth) : bounds.Extent({forward, -glm::dot(forward, camera.eye)});
    // Depths from 8 to 12 with the target at 10 give a margin of 0.7, and so a range from 7.3 to
    // 12.7. The target's share keeps the range from collapsing for a flat or empty model.
    const double margin = 0.05 * (depths.y - depths.x + targetDepth);
    nearDepth = depths.x - margin;
    farDepth = depths.y + margin;
    if (camera.orthographic)
        return;
    // Perspective needs both depths above zero, even with the eye inside the model or past it. For
    // depths from -5 to 50 and a target at 10, far is 53.25 and near rises from -8.25 to 0.005325.
    farDepth = std::max(farDepth, targetDepth);
    nearDepth = std::max(nearDepth, std::min(farDepth / kDepthRatio, 0.05 * targetDepth));
}

glm::dmat4 Frame::Projection(double nearest, double farthest) const {
    // A frustum is given by its size at the near plane, and halfSize is that of one unit away.
    const glm::dvec2 size = halfSize * (camera.orthographic ? 1 : nearest);
    const glm::dmat4 lens = camera.orthographic ? glm::ortho(-size.x, size.x, -size.y, size.y, nearest, farthest)
                                                : glm::frustum(-size.x, size.x, -size.y, size.y, nearest, farthest);
    return lens * glm::lookAt(glm::dvec3(0), forward, up);
}

glm::dmat4 Frame::UnboundedProjection() const {
    const double farthest = kDepthRatio * (targetDepth + std::abs(farDepth));
    return Projection(camera.orthographic ? -farthest : std::min(nearDepth, 0.01 * targetDepth), farthest);
}

glm::dmat4 Frame::FromWorld() const {
    return glm::translate(glm::dmat4(1), -camera.eye);
}

void Frame::Upload(const ShadowPlacement& shadow, const glm::ivec2& origin) const {
    // Takes -1 to 0 and 1 to 1: the scaling, being on the right, applies before the shift.
    const glm::dmat4 clipToTexture = glm::scale(glm::translate(glm::dmat4(1), glm::dvec3(0.5)), glm::dvec3(0.5));
    const Lighting& light = style.lighting;
    FrameUniforms uniforms{
        viewProjection,
        clipToTexture * glm::translate(shadow.worldToClip, camera.eye),
        {forward, camera.orthographic},
        {right, halfSize.x},
        {up, halfSize.y},
        {light.towardsSun, shadow.texelSize},
        {origin, width, height},
        {nearDepth, farDepth, targetDepth, camera.eye.z},
        {light.brightness, light.contrast, light.shadowIntensity, pixelScale},
        sky.gradient ? sky.upper : sky.background,
        sky.gradient ? sky.horizon : sky.background,
        sky.background,
        style.ground.visible ? style.ground.color : Color{0, 0, 0, 0},
    };
    for (std::size_t i = 0; i < PlaneCount(style); ++i) {
        const glm::dvec4& plane = style.sections.planes[i];
        // Moves the plane into the frame's space. With the plane (0, 0, 1, -3) and the eye at z =
        // 5 the last component becomes 2, so a point at z = 3, which is -2 from the eye, still
        // yields 0.
        uniforms.clipPlanes[i] = glm::vec4(glm::dvec3(plane), glm::dot(plane, glm::dvec4(camera.eye, 1)));
    }
    glBindBufferBase(GL_UNIFORM_BUFFER, 0, device.frameUniforms.Name());
    glBufferData(GL_UNIFORM_BUFFER, sizeof uniforms, &uniforms, GL_STREAM_DRAW);
}

ScopedClipping::ScopedClipping(const Frame& frame, unsigned planes) {
    for (std::size_t i = 0; i < PlaneCount(frame.style); ++i)
        if (planes >> i & 1) {
            glEnable(GL_CLIP_DISTANCE0 + i);
            variant = kVariantClipped;
        }
}

// Switches off every plane, whichever were on, so scopes must not be nested: the inner one would
// end the outer one's clipping.
ScopedClipping::~ScopedClipping() {
    for (int i = 0; i < Sections::kMaxPlanes; ++i)
        glDisable(GL_CLIP_DISTANCE0 + i);
}

} // namespace GN
