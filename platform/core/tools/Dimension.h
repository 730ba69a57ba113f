#pragma once

#include "gryph/math/Vector.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Velmo {

namespace Graphics {
class Overlay;
}

/// What a dimension measures; the value of `kShowDimensionEditorDimTypeArg`.
enum class DimensionType : uint64_t { Length = 0, Scale = 1, Angle = 2 };

/// The id that stands for "no dimension": the editor then shows only the tool's options.
inline constexpr uint64_t kNoDimension = ~uint64_t{0};

/// A value that a tool shows and lets the user type. Its id is its index among the tool's dimensions.
struct Dimension {
    DimensionType type = DimensionType::Length;
    /// Feet, a factor, or radians.
    double value = 0;
    /// The label stands beside the middle of these two.
    Gryph::Point3d from;
    Gryph::Point3d to;
    /// A typed value holds while the pointer moves, and the editor opens on the next dimension.
    bool typed = false;

    static Dimension Length(const Gryph::Point3d& from, const Gryph::Point3d& to) {
        return {DimensionType::Length, from.distanceTo(to), from, to};
    }

    Gryph::Point3d GetPosition() const { return Lerp(from, to, 0.5); }
    /// As the editor shows it or, when `rounded`, as the view does.
    std::string GetText(bool rounded) const;
    /// The value that a typed text stands for.
    std::optional<double> Parse(const std::string& text) const;
};

/// Labels the dimensions, each beside its line and on the side away from the others.
void DrawDimensions(Graphics::Overlay& overlay, const std::vector<Dimension>& dimensions);

} // namespace Velmo
