#pragma once

#include "core/graphics/Overlay.h"
#include "gryph/math/Interval3d.h"

namespace Gryph {
class History;
}

namespace Velmo {

/// The look of objects that are not in the model yet, to be drawn wherever they would go. Of very many triangles or
/// edges, only the box around them is kept.
class Ghost {
public:
    Ghost() = default;
    /// Of all that the history holds and places; the history may belong to any model.
    explicit Ghost(const Gryph::History& history);

    const Gryph::Interval3d& GetBounds() const { return bounds; }
    /// How many elements it shows, within groups too.
    std::size_t CountElements() const { return elements; }
    void Draw(Graphics::Overlay& overlay, const Gryph::Transf3d& placement) const;

private:
    void KeepOnlyBox();

    std::vector<Gryph::Point3d> triangles;
    std::vector<std::array<Gryph::Point3d, 2>> edges;
    Gryph::Interval3d bounds;
    std::size_t elements = 0;
};

} // namespace Velmo
