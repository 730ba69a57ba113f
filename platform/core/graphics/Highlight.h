#pragma once

#include "core/graphics/DrawnObjects.h"
#include "core/graphics/Overlay.h"

#include <optional>

namespace Velmo::Graphics {

class ModelScene;

struct HighlightStyle {
    Gryph::Color color;
    std::uint8_t fillOpacity;
    bool withChildren; ///< A face shows its edges too, and a part of a body its vertices.

    bool operator==(const HighlightStyle&) const = default;
};

/// Marks objects as selected or about to be. A group also gets its box, and something huge gets only that.
Overlay MakeHighlight(ModelScene& model, const Gryph::GroupInstancePaths& paths, const HighlightStyle& style);

/// The highlight of the selection. What it finds out about each path, it keeps while the selection and its objects
/// change in nothing but where they are (Selection::Revision), and draws from that again: after a move of 100,000
/// bodies only their batches are gathered where they now are.
class SelectionHighlight {
public:
    Overlay Make(ModelScene& model, const HighlightStyle& style);

private:
    std::optional<std::uint64_t> revision;
    HighlightStyle style{};
    /// While `revision` is set, the highlight is all of these bodies, drawn from the view's geometry.
    DrawnBodies bodies;
};

} // namespace Velmo::Graphics
