#pragma once

#include "glint/gl/Framebuffer.h"
#include "glint/passes/Frame.h"

#include <optional>

namespace GN {

/// The model's depth as the sun sees it. It is drawn again only when the model, the sun or the region in view changes.
class ShadowMap {
public:
    /// Brings the map up to date and binds it for the frame's shaders.
    const ShadowPlacement& Prepare(const Frame& frame);

private:
    struct Key {
        std::uint64_t contentRevision;
        glm::dmat4 worldToClip;
        std::vector<glm::dvec4> sectionPlanes;

        bool operator==(const Key&) const = default;
    };

    void Draw(const Frame& frame);

    std::optional<Framebuffer> buffer;
    std::optional<Key> drawn;
    ShadowPlacement placement;
};

} // namespace GN
