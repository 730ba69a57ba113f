/*
 * Sorts the surfaces of a draw list into underlays, opaque and translucent items, and draws them
 * with the effect variant that fits each. The constructor settles what both sides of a surface
 * look like under the current style, and whether one draw can show both or each needs its own.
 * Drawing then just walks the lists: opaque items write depth, while underlays and translucent
 * ones are blended without writing it. Items point at the list's batches, so these must stay in
 * place until the drawing is done.
 */
#include "glint/passes/SurfacePass.h"

#include <algorithm>

namespace GN {
namespace {

constexpr Color kBackFaceWarning{0.95f, 0.2f, 0.2f};
constexpr float kDimming = 0.65f;

bool IsSeeThrough(const Material& material) {
    return material.color.a < 1 || material.cutout;
}

bool IsReflective(const Material& material) {
    return material.gloss > 0 || material.directReflection > 0 || material.obliqueReflection > 0;
}

// Says whether a side needs nothing but its colour, so that it can share a draw with the other
// side.
bool IsPlain(const Material& material) {
    return !IsSeeThrough(material) && !IsReflective(material) && !material.texture && !material.bump;
}

/// Faces are pushed back by as much as they recede across half a line's width, so that their edges show whole.
void PushBack(const Frame& frame, float extra) {
    const EdgeStyle& edges = frame.style.edges;
    // With thick, sketchy edges at a scale of 1, this is 2.6. An extra of 1 then gives a slope
    // factor of 3.6 and 10 units, against 2.6 and 2 without it.
    const float pixels = 1 + (edges.thick ? 0.6f : 0) + (edges.sketchy ? 1 : 0);
    glPolygonOffset(pixels * frame.pixelScale + extra, 2 + 8 * extra);
}

} // namespace

SurfacePass::SurfacePass(const Frame& frame, const DrawList& list) : frame(frame), list(list) {
    for (const Batch& batch : list.Batches())
        for (std::size_t index = 0; index < batch.geometry->surfaces.size(); ++index)
            AddSurface(batch, index);
    // The sort is stable, so underlays of equal order keep the list's order.
    std::ranges::stable_sort(underlays, {}, [](const Item& item) { return item.material.order; });
    // Reversing also puts a surface's back item before its front item, as AddSurface adds the
    // front first.
    std::ranges::reverse(translucent);
}

// The checks go by precedence: underlays keep their look in any style, and showing ids overrides
// paint.
Material SurfacePass::LookOf(const Material* painted, const Color& unpainted) const {
    const SurfaceStyle& style = frame.style.surfaces;
    if (painted && painted->underlay)
        return *painted;
    if (style.showIds)
        return {};
    if (!painted)
        return {.color = unpainted};
    if (!style.monotone)
        return *painted;
    // The monotone look keeps opacity and cutout, so glass stays glass and holes stay open; the
    // tile size keeps the cutout at its scale.
    return {.color = unpainted.WithAlpha(painted->color.a), .cutout = painted->cutout, .tileSize = painted->tileSize};
}

Material SurfacePass::BackLookOf(const Batch& batch, const Surface& surface, const Material& front) const {
    const SurfaceStyle& style = frame.style.surfaces;
    if (style.flagBacks && !front.underlay)
        return {.color = kBackFaceWarning};
    const Material* painted = list.BackOf(batch, surface);
    // Glass that is painted on one side is still glass from the other.
    if (!painted && (!style.distinctBacks || IsSeeThrough(front) || front.underlay))
        return front;
    // An unpainted back gets here only with distinct backs and an opaque front that is no
    // underlay; the others took the front's look above.
    return LookOf(painted, style.distinctBacks ? style.back : style.front);
}

void SurfacePass::AddSurface(const Batch& batch, std::size_t index) {
    const Surface& surface = batch.geometry->surfaces[index];
    const Material front = LookOf(list.FrontOf(batch, surface), frame.style.surfaces.front);
    const Material back = BackLookOf(batch, surface, front);
    // The backs of a closed surface can be skipped unless the eye may be inside, a section plane
    // may open it, or some surface of the same geometry can be seen through. That last test reads
    // the paint itself and not the styled look.
    const bool backShows = !surface.closed || batch.mayHoldEye || !frame.style.sections.planes.empty() ||
                           std::ranges::any_of(batch.geometry->surfaces, [&](const Surface& other) {
                               const Material* material = list.FrontOf(batch, other);
                               return material && IsSeeThrough(*material);
                           });
    // Two plain sides differ in colour alone, so one draw without culling shows both.
    if (backShows && IsPlain(front) && IsPlain(back))
        return Add({&batch, index, front, back.color, GL_NONE});
    Add({&batch, index, front, front.color, GL_BACK});
    if (backShows)
        Add({&batch, index, back, back.color, GL_FRONT});
}

void SurfacePass::Add(Item item) {
    // Underlays are tested first, so a translucent one stays among them. A cutout at full opacity
    // counts as opaque.
    auto& items = item.material.underlay ? underlays : item.material.color.a < 1 ? translucent : opaque;
    items.push_back(std::move(item));
}

void SurfacePass::DrawOpaque() const {
    const ScopedClipping clipping(frame);
    PushBack(frame, 0);
    Draw(opaque);
}

void SurfacePass::DrawTranslucent() const {
    const ScopedEnable blending(GL_BLEND);
    // Without depth writes, a translucent face does not hide another that is drawn after it.
    glDepthMask(GL_FALSE);
    PushBack(frame, 1);
    // Drawn before the clipping is set up, since underlays are not cut by section planes; Draw
    // leaves the clip variant out for them too.
    Draw(underlays);
    const ScopedClipping clipping(frame);
    // Also behind an opaque face in the same plane, as a pane's frame is.
    PushBack(frame, 0.1f);
    Draw(translucent);
    // Later drawing and depth clears depend on this mask being on again.
    glDepthMask(GL_TRUE);
}

void SurfacePass::Draw(const std::vector<Item>& items) const {
    const ScopedEnable offset(GL_POLYGON_OFFSET_FILL);
    for (const Item& item : items)
        Draw(item);
}

void SurfacePass::Draw(const Item& item) const {
    const Material& material = item.material;
    const Geometry& geometry = *item.batch->geometry;
    const MaterialTextures textures = frame.device.textures.Get(material);
    std::size_t variant = frame.FogVariant() | frame.ShadowVariant() | (material.underlay ? 0 : frame.ClipVariant());
    // A texture of 0 means there is none: its unit is left alone and its variant bit stays unset.
    // The variant must be complete before the effect is chosen with it.
    const auto bind = [&](TextureUnit unit, GLuint texture, EffectVariant bit) {
        if (!texture)
            return;
        BindTexture(unit, texture);
        variant |= bit;
    };
    bind(TextureUnit::Color, textures.color, kVariantTexture);
    bind(TextureUnit::Bump, textures.bump, kVariantNormalMap);
    bind(TextureUnit::Cutout, textures.cutout, kVariantCutout);
    // Ids take the place of vertex colours, which the monotone style drops as well.
    if (frame.style.surfaces.showIds)
        variant |= kVariantIds;
    else if (geometry.vertexColors && !frame.style.surfaces.monotone)
        variant |= kVariantVertexColors;

    Program& program =
        frame.device.effects.Use(IsReflective(material) ? EffectType::ReflectiveSurface : EffectType::Surface, variant);
    const glm::vec2 scale = TileScale(geometry, material);
    // The first pair scales the front's texture and the second the back's. An item drawn without
    // culling has plain sides and no textures, so its zeros for the back do no harm.
    program.Set("uvScale", item.culled == GL_FRONT ? glm::vec4(0, 0, scale) : glm::vec4(scale, 0, 0));
    program.Set("frontColor", material.color);
    program.Set("backColor", item.backColor);
    program.Set("finish", glm::vec3(material.gloss, material.directReflection, material.obliqueReflection));
    program.Set("shading", material.underlay ? 0.0f : 1.0f);
    program.Set("dimming", item.batch->dimmed ? kDimming : 0.0f);
    // An alpha of 0 stands for no highlight.
    program.Set("highlight", item.batch->highlight ? item.batch->highlight->fill : Color{0, 0, 0, 0});
    program.Set("planar", geometry.surfaces[item.surface].planar ? 1.0f : 0.0f);
    list.DrawSurface(*item.batch, item.surface, item.culled);
}

} // namespace GN
