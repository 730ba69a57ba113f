#pragma once

#include "glint/passes/ShadowMap.h"

namespace GN {

/// The colours and depths of the model under its sky, kept until something that they show changes.
class ModelPicture {
public:
    /// The picture for this frame; null when the graphics system has no room for it.
    const Framebuffer* Prepare(const Frame& frame, bool multisample);
    /// Counts the times the picture has been drawn, so that what is drawn over it can be kept for as long as it is.
    std::uint64_t GetRevision() const { return revision; }

private:
    struct Key {
        std::uint64_t contentRevision;
        Camera camera;
        Style style;
        Sky sky;
        float pixelScale;
        bool multisample;
        /// The geometries are the nodes' of this content revision.
        std::vector<std::pair<const Geometry*, ModelHighlight>> highlights;

        bool operator==(const Key&) const = default;
    };

    void Allocate(int width, int height);
    const Framebuffer& ChooseCanvas(bool multisample);
    /// Surfaces go to the canvas first, which may be the picture itself.
    void Draw(const Frame& frame, const Framebuffer& canvas);
    void ApplyAmbientOcclusion(const Frame& frame);

    std::optional<Framebuffer> picture;
    std::optional<Framebuffer> multisampled;
    std::optional<Framebuffer> occlusion;
    ShadowMap shadowMap;
    std::optional<Key> drawn;
    std::uint64_t revision = 0;
};

} // namespace GN
