/*
 * Builds shader programs from pieces of GLSL and keeps them by effect and variant. Use first
 * reduces the variant to the one that is compiled, then finds or assembles its program, makes it
 * current and sets the uniform that the reduction calls for.
 */
#include "glint/gl/EffectCache.h"

#include <QFile>

namespace GN {
namespace {

// kVariantHiddenByModel is absent because Use turns it into a uniform. Any other bit missing here
// would compile the same source again under a second key.
constexpr std::pair<EffectVariant, const char*> kVariantMacros[] = {
    {kVariantFog, "FOG"},
    {kVariantShadows, "SHADOWS"},
    {kVariantCutout, "CUTOUT"},
    {kVariantTexture, "TEXTURE"},
    {kVariantNormalMap, "NORMALMAP"},
    {kVariantClipped, "CLIPPED"},
    {kVariantOverlay, "OVERLAY"},
    {kVariantStyled, "STYLED"},
    {kVariantGrid, "GRID"},
    {kVariantPlaneOnly, "PLANE_ONLY"},
    {kVariantIds, "IDS"},
    {kVariantVertexColors, "VERTEX_COLORS"},
    {kVariantVeiled, "VEILED"},
    {kVariantIndexed, "INDEXED"},
};

std::string ReadShader(const char* name) {
    QFile file(QStringLiteral(":/Glint/%1.glsl").arg(name));
    file.open(QIODevice::ReadOnly);
    return file.readAll().toStdString();
}

std::string ReadEffect(EffectType effect) {
    switch (effect) {
    case EffectType::Lines: return ReadShader("Lines");
    case EffectType::ShadowCaster: return ReadShader("ShadowCaster");
    case EffectType::Backdrop: return ReadShader("FullScreen") + ReadShader("Backdrop");
    case EffectType::Surface: return ReadShader("Surface");
    // This macro lands after Common in the assembled source, so Common cannot depend on it, unlike
    // the variant macros.
    case EffectType::ReflectiveSurface: return "#define REFLECTIVE\n" + ReadShader("Surface");
    case EffectType::Flat: return ReadShader("Flat");
    case EffectType::AmbientOcclusion: return ReadShader("FullScreen") + ReadShader("AmbientOcclusion");
    case EffectType::OcclusionBlur: return ReadShader("FullScreen") + ReadShader("OcclusionBlur");
    }
    return {};
}

std::string Assemble(EffectType effect, std::size_t variant) {
    std::string source;
    for (const auto& [bit, macro] : kVariantMacros)
        if (variant & bit)
            source += std::string("#define ") + macro + '\n';
    return source + ReadShader("Common") + ReadEffect(effect);
}

} // namespace

Program& EffectCache::Use(EffectType effect, std::size_t variant) {
    const bool hidden = variant & kVariantHiddenByModel;
    if (hidden)
        variant = (variant & ~std::size_t{kVariantHiddenByModel}) | kVariantOverlay;
    // Elements of a std::map stay where they are when others are added, so references returned
    // earlier remain valid.
    auto found = programs.find({effect, variant});
    if (found == programs.end())
        found = programs.try_emplace({effect, variant}, Assemble(effect, variant)).first;
    found->second.Use();
    // The program keeps the value of its last use, and both kinds of overlay share it, so it is
    // set each time.
    if (variant & kVariantOverlay)
        found->second.Set("hiddenByModel", hidden ? 1.0f : 0.0f);
    return found->second;
}

} // namespace GN
