#pragma once

#include "core/graphics/Overlay.h"

namespace Velmo::Graphics {

class ModelScene;

struct HighlightStyle {
    Gryph::Color color;
    std::uint8_t fillOpacity;
    bool withChildren; ///< A face shows its edges too, and a part of a body its vertices.
};

/// Marks objects as selected or about to be. A group also gets its box, and something huge gets only that.
Overlay MakeHighlight(ModelScene& model, const Gryph::GroupInstancePaths& paths, const HighlightStyle& style);

} // namespace Velmo::Graphics
