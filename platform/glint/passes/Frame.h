#pragma once

#include "glint/Scene.h"
#include "glint/SkySettings.h"
#include "glint/gl/DrawnWork.h"
#include "glint/gl/EffectCache.h"
#include "glint/gl/GeometryBuffers.h"
#include "glint/gl/TextureCache.h"

namespace GN {

/// What the passes of one OpenGL context share.
struct Device {
    explicit Device(const TextureLoader& loader) : textures(loader) {}

    EffectCache effects;
    TextureCache textures;
    UploadCache<Geometry, GeometryBuffers> geometries;
    /// Whether geometries are drawn from their own memory rather than from copies (GeometryBuffers' `pinned`), as
    /// with a rasteriser that runs on the processor and can.
    bool pinsGeometries = false;
    DrawnWork work;
    GlObject vertexArray{GlObject::Kind::VertexArray};
    GlObject frameUniforms{GlObject::Kind::Buffer};
};

/// Where a shadow map lies in the world.
struct ShadowPlacement {
    glm::dmat4 worldToClip{1};
    double texelSize = 0;
};

/// How the model's passes draw the highlight of a node's geometry: the fill tints its surfaces, and lines of the
/// edge colour are drawn along its edges.
struct ModelHighlight {
    Color fill;
    Color edgeColor;
    float edgeWidth = 1;

    bool operator==(const ModelHighlight&) const = default;
};

/// The geometries of overlays that the model's passes draw (Overlay::onModel).
class ModelHighlights {
public:
    ModelHighlights() = default;
    ModelHighlights(const Scene& scene, const Style& style);

    /// Null where the model draws no highlight of the geometry.
    const ModelHighlight* Of(const Geometry* geometry) const;
    /// Whether the model draws the overlay's geometry of this index, so that the overlay leaves it out.
    bool Draws(const Overlay& overlay, std::size_t geometry) const;
    /// By the geometry, which is a node's as long as the scene's content stays.
    const std::vector<std::pair<const Geometry*, ModelHighlight>>& All() const { return all; }

private:
    std::vector<std::pair<const Geometry*, ModelHighlight>> all;
    std::map<const Overlay*, std::vector<bool>> drawn;
};

/// One picture being drawn. Its matrices take positions relative to the eye, which keeps floats precise anywhere.
struct Frame {
    /// `pixelScale` is the number of pixels for one pixel of a line width, marker or label.
    Frame(Device& device, const Scene& scene, int width, int height, float pixelScale);

    /// Gives the shaders the frame's values, for a viewport that starts at `origin`.
    void Upload(const ShadowPlacement& shadow, const glm::ivec2& origin) const;

    /// Like `viewProjection`, but cutting nothing off for being too near or too far.
    glm::dmat4 UnboundedProjection() const;
    /// The transform from the world into the frame's space.
    glm::dmat4 FromWorld() const;

    /// The variant bits for fog, shadows and section planes, where the style has them.
    std::size_t FogVariant() const { return sky.fog ? kVariantFog : kVariantDefault; }
    std::size_t ShadowVariant() const { return style.lighting.shadows ? kVariantShadows : kVariantDefault; }
    std::size_t ClipVariant() const { return style.sections.planes.empty() ? kVariantDefault : kVariantClipped; }

    Device& device;
    const Scene& scene;
    const Style& style;
    const Camera& camera;
    Sky sky;
    int width;
    int height;
    float pixelScale;

    Bounds bounds;
    glm::dvec3 forward;
    glm::dvec3 right;
    glm::dvec3 up;
    double targetDepth;
    glm::dvec2 halfSize; ///< Of the picture: one unit away, or anywhere when orthographic.
    double nearDepth = 0;
    double farDepth = 0;
    glm::dmat4 viewProjection;
    ModelHighlights highlights;

private:
    void FitDepthRange();
    glm::dmat4 Projection(double nearest, double farthest) const;
};

/// Lets the section planes cut what is drawn with kVariantClipped, for a scope.
class ScopedClipping {
public:
    static constexpr unsigned kAllPlanes = ~0u;

    /// Bit i of `planes` chooses the style's plane i.
    explicit ScopedClipping(const Frame& frame, unsigned planes = kAllPlanes);
    ScopedClipping(const ScopedClipping&) = delete;
    ~ScopedClipping();

    /// kVariantClipped if any plane cuts. Some drivers apply all planes to that variant when none is switched on.
    std::size_t Variant() const { return variant; }

private:
    std::size_t variant = kVariantDefault;
};

} // namespace GN
