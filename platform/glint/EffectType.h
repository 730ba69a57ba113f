#pragma once

#include <cstddef>

namespace GN {

/// The shader programs of the renderer.
enum class EffectType {
    Lines = 0,
    ShadowCaster = 6,
    Backdrop = 7,
    Surface = 14,
    ReflectiveSurface = 17, ///< A surface with gloss and reflection.
    Flat = 18,
    AmbientOcclusion = 19,
    OcclusionBlur = 20,
};

/// Bits that select a variant of an effect. An effect ignores those that mean nothing to it.
enum EffectVariant : std::size_t {
    kVariantDefault = 0,
    kVariantFog = 1,
    kVariantShadows = 2,
    kVariantCutout = 4,
    kVariantTexture = 8,
    kVariantNormalMap = 16,
    kVariantClipped = 32, ///< Cut by section planes.
    kVariantOverlay = 64, ///< Drawn over the finished model, whose depths hide it where kVariantHiddenByModel says.
    kVariantStyled = 128, ///< Dashed, sketchy or extended lines.
    kVariantGrid = 256,
    kVariantPlaneOnly = 512, ///< The work plane without sky and ground.
    kVariantIds = 1024,
    kVariantVertexColors = 2048,
    kVariantVeiled = 4096,  ///< Lines that fade under the ground plane.
    kVariantIndexed = 8192, ///< Lines of a geometry's buffers; see GeometryBuffers::BindLines.
    /// An overlay that the finished model hides where it lies in front. A uniform of the kVariantOverlay program, not
    /// a program of its own: a software rasteriser keeps some 1.5 MB for each program.
    kVariantHiddenByModel = 16384,
};

} // namespace GN
