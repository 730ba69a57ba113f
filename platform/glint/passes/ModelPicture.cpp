/*
 * Draws the model into an offscreen picture and returns the same one until its size or something
 * in its key changes. Draw puts the surfaces on a canvas, multisampled where possible, copies them
 * to the picture if that is separate, and adds occlusion and lines there. The other framebuffers
 * are made when first needed and dropped when the size changes.
 */
#include "glint/passes/ModelPicture.h"

#include "glint/passes/BackdropPass.h"
#include "glint/passes/EdgePass.h"
#include "glint/passes/SectionPass.h"
#include "glint/passes/SurfacePass.h"

namespace GN {
namespace {

/// A larger picture is not multisampled: the memory would be great and the gain slight.
constexpr int kMostMultisampledPixels = 4096 * 3072;

} // namespace

const Framebuffer* ModelPicture::Prepare(const Frame& frame, bool multisample) {
    if (!picture || picture->Width() != frame.width || picture->Height() != frame.height)
        Allocate(frame.width, frame.height);
    if (!picture->IsComplete())
        return nullptr;
    const Key wanted{frame.scene.GetContentRevision(),
                     frame.camera,
                     frame.style,
                     frame.sky,
                     frame.pixelScale,
                     multisample,
                     frame.highlights.All()};
    if (drawn != wanted) {
        Draw(frame, ChooseCanvas(multisample));
        ++revision;
    }
    drawn = wanted;
    return &*picture;
}

void ModelPicture::Allocate(int width, int height) {
    // The key holds no size, so without this a new, blank picture could pass for the one already
    // drawn.
    drawn.reset();
    occlusion.reset();
    multisampled.reset();
    picture.emplace(width, height, Framebuffer::Kind::ColorAndDepth);
}

const Framebuffer& ModelPicture::ChooseCanvas(bool multisample) {
    // A picture of 5000 by 3000 has 15,000,000 pixels, above the limit of 12,582,912, and is drawn
    // directly.
    if (!multisample || picture->Width() * picture->Height() > kMostMultisampledPixels)
        return *picture;
    if (!multisampled)
        multisampled.emplace(picture->Width(), picture->Height(), Framebuffer::Kind::Multisampled);
    return multisampled->IsComplete() ? *multisampled : *picture;
}

void ModelPicture::Draw(const Frame& frame, const Framebuffer& canvas) {
    const ScopedEnable depthTest(GL_DEPTH_TEST);
    // The shadow map comes first because its placement is part of the uniforms.
    frame.Upload(shadowMap.Prepare(frame), {0, 0});
    canvas.Bind();
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);

    const DrawList list(frame, frame.viewProjection * frame.FromWorld());
    const SurfacePass surfaces(frame, list);
    surfaces.DrawOpaque();
    DrawSectionCaps(frame, list);
    DrawBackdrop(frame);
    // Translucent surfaces blend with what is behind them, so the backdrop must already be there.
    surfaces.DrawTranslucent();
    if (&canvas != &*picture)
        canvas.CopyTo(picture->Name(), 0, 0, GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    // Lines smooth themselves, and so are drawn without multisampling, which is much the cheaper.
    if (frame.style.lighting.ambientOcclusion)
        ApplyAmbientOcclusion(frame);
    DrawEdges(frame, list);
    DrawSectionOutlines(frame, list);
    DrawHighlightedEdges(frame, list);
}

void ModelPicture::ApplyAmbientOcclusion(const Frame& frame) {
    // Half the size, rounded up so that an odd width such as 1001 gives 501 and no size becomes
    // zero.
    if (!occlusion)
        occlusion.emplace((frame.width + 1) / 2, (frame.height + 1) / 2, Framebuffer::Kind::Color);
    glDisable(GL_DEPTH_TEST);
    BindTexture(TextureUnit::Depth, picture->DepthTexture());
    occlusion->Bind();
    frame.device.effects.Use(EffectType::AmbientOcclusion, frame.FogVariant());
    DrawFullScreen();

    picture->Bind();
    BindTexture(TextureUnit::Color, occlusion->ColorTexture());
    frame.device.effects.Use(EffectType::OcclusionBlur, kVariantDefault);
    const ScopedEnable blending(GL_BLEND);
    // Multiplies what is there by the occlusion: 0.8 under a value of 0.5 becomes 0.4. The scope
    // covers only the switch for blending, so the function has to be set back for the lines that
    // follow.
    glBlendFunc(GL_ZERO, GL_SRC_COLOR);
    DrawFullScreen();
    BlendByAlpha();
    glEnable(GL_DEPTH_TEST);
}

} // namespace GN
