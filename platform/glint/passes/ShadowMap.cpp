/*
 * Renders the model's depth from the sun into a square map and reports where that map lies in the
 * world. Each frame computes a placement first, which snaps to a coarse grid, and the map is
 * redrawn if the placement, the content revision or the section planes differ from those of the
 * last drawing. Otherwise the kept depth texture is just bound again.
 */
#include "glint/passes/ShadowMap.h"

#include "glint/passes/DrawList.h"

#include <glm/gtc/matrix_transform.hpp>

namespace GN {
namespace {

constexpr int kMapSize = 4096;
/// Glass that lets more light through than this casts no shadow.
constexpr float kLeastOpacity = 0.7f;

/// A box in the sun's view around what is near the camera. It moves in steps, so that most moves keep the map.
Bounds RegionInView(const Frame& frame, const glm::dmat4& sunView) {
    constexpr double kLeastReach = 128;
    // The reach is a power of two and the centre a multiple of a quarter of it. A target depth of
    // 100 gives 250, hence a reach of 256 and a step of 64; a target at 100 on an axis then snaps
    // to 128. The minimum also keeps the logarithm away from 0.
    const double reach = std::exp2(std::ceil(std::log2(std::max(2.5 * frame.targetDepth, kLeastReach))));
    const double step = reach / 4;
    const glm::dvec3 center = glm::round(glm::dvec3(sunView * glm::dvec4(frame.camera.target, 1)) / step) * step;
    return {center - reach, center + reach};
}

ShadowPlacement Place(const Frame& frame) {
    const glm::dvec3& sun = frame.style.lighting.towardsSun;
    // The up direction must not run along the sun's, or lookAt would have no sideways axis.
    const glm::dvec3 up = std::abs(sun.z) > 0.99 ? glm::dvec3(0, 1, 0) : glm::dvec3(0, 0, 1);
    const glm::dmat4 sunView = glm::lookAt(glm::dvec3(0), -sun, up);
    const Bounds region = RegionInView(frame, sunView);
    const Bounds model = frame.bounds.IsEmpty() ? region : frame.bounds.Transformed(sunView);

    // Narrows the region to the part the model fills, which spends the texels where they count. If
    // the model lies outside the region, low and high can coincide, and the 0.01 below keeps the
    // box from having no width.
    const glm::dvec3 low = glm::clamp(model.min, region.min, region.max);
    const glm::dvec3 high = glm::clamp(model.max, region.min, region.max);
    const glm::dvec3 center = (low + high) / 2.0;
    const double half = 0.51 * std::max({high.x - low.x, high.y - low.y, 0.01});
    // The depth range spans the whole model and not just the region, so that distant parts still
    // cast shadows into it. The view looks along -z, hence the swapped and negated limits.
    const glm::dmat4 lens = glm::ortho(center.x - half, center.x + half, center.y - half, center.y + half,
                                       -model.max.z - half, -model.min.z + half);
    // The second value is the size of a texel in the world: a half width of 51 gives 102 / 4096,
    // about 0.025.
    return {lens * sunView, 2 * half / kMapSize};
}

void DrawCaster(const Frame& frame, const DrawList& list, const Batch& batch, std::size_t index,
                const glm::mat4& projection) {
    const Surface& surface = batch.geometry->surfaces[index];
    const Material* material = list.FrontOf(batch, surface);
    // Unpainted surfaces cast shadows, and so does an opacity of exactly 0.7.
    if (material && (material->underlay || material->color.a < kLeastOpacity))
        return;
    const GLuint cutout = material ? frame.device.textures.Get(*material).cutout : 0;
    Program& program = frame.device.effects.Use(EffectType::ShadowCaster,
                                                frame.ClipVariant() | (cutout ? kVariantCutout : kVariantDefault));
    program.Set("projection", projection);
    if (cutout) {
        BindTexture(TextureUnit::Cutout, cutout);
        program.Set("uvScale", TileScale(*batch.geometry, *material));
    }
    list.DrawSurface(batch, index, GL_NONE);
}

} // namespace

const ShadowPlacement& ShadowMap::Prepare(const Frame& frame) {
    if (!frame.style.lighting.shadows)
        return placement;
    placement = Place(frame);
    const Key wanted{frame.scene.GetContentRevision(), placement.worldToClip, frame.style.sections.planes};
    // Before the first drawing the optional is empty and so differs from any key.
    if (drawn != wanted)
        Draw(frame);
    drawn = wanted;
    BindTexture(TextureUnit::Shadow, buffer->DepthTexture());
    return placement;
}

void ShadowMap::Draw(const Frame& frame) {
    if (!buffer)
        buffer.emplace(kMapSize, kMapSize, Framebuffer::Kind::ShadowMap);
    buffer->Bind();
    glClear(GL_DEPTH_BUFFER_BIT);
    frame.Upload(placement, {0, 0});

    const DrawList list(frame, placement.worldToClip);
    // Vertices arrive relative to the eye, so the eye's position is added back before the sun's
    // matrix applies.
    const glm::mat4 projection = glm::translate(placement.worldToClip, frame.camera.eye);
    // What the section planes remove casts no shadow, which is why the planes are part of the key.
    const ScopedClipping clipping(frame);
    const ScopedEnable offset(GL_POLYGON_OFFSET_FILL);
    // Pushes the stored depths away from the sun, so that lit faces do not shade themselves.
    glPolygonOffset(1, 16);
    for (const Batch& batch : list.Batches())
        for (std::size_t index = 0; index < batch.geometry->surfaces.size(); ++index)
            DrawCaster(frame, list, batch, index, projection);
}

} // namespace GN
