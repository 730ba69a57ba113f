/*
 * Converts dimensions to and from text and places their labels on the screen. DrawDimensions finds
 * the middle of all the labels, and FreeSide then picks the side of each line that faces away from
 * it. Values stay in radians inside and become degrees only in GetText and Parse.
 */
#include "core/tools/Dimension.h"

#include "core/cameras/Cameras.h"
#include "core/graphics/Graphics.h"
#include "core/graphics/Overlay.h"
#include "core/units/StringConversion.h"

#include <numbers>

namespace Velmo {
namespace {

constexpr double kDegreesPerRadian = 180 / std::numbers::pi;
constexpr double kLabelGapPixels = 8;

Gryph::Vector2d PixelsBetween(const Gryph::Point3d& from, const Gryph::Point3d& to) {
    const Gryph::Vector2d run = Cameras::WorldToScreen(to) - Cameras::WorldToScreen(from);
    // Screen positions are fractions of the view, so each axis is scaled by its own size;
    // otherwise right angles would be skewed.
    return {run.x * Graphics::GetScreenWidth(), run.y * Graphics::GetScreenHeight()};
}

/// The direction on the screen across a dimension's line: away from `avoid`, or else up and to the left.
Gryph::Vector2d FreeSide(const Dimension& dimension, const Gryph::Point3d& avoid) {
    const Gryph::Vector2d run = PixelsBetween(dimension.from, dimension.to);
    // A line seen end on has no direction across it, so its label goes straight above. Written
    // with a negation, the test also catches NaN.
    if (!(run.length() > 1))
        return {0, -1};
    const Gryph::Vector2d across = Gryph::Vector2d{run.y, -run.x} * (1 / run.length());
    // The small shift settles ties, as with a single dimension, where `avoid` is the label's own
    // position. With y growing downwards, a level line then gets its label above and an upright
    // one to its left.
    const Gryph::Vector2d away = PixelsBetween(avoid, dimension.GetPosition()) + Gryph::Vector2d{-0.03, -0.1};
    return across * (across.dot(away) < 0 ? -1 : 1);
}

} // namespace

std::string Dimension::GetText(bool rounded) const {
    switch (type) {
    case DimensionType::Scale: return StringConversion::DoubleToString(value, rounded ? 2 : 4);
    case DimensionType::Angle: {
        const double degrees = value * kDegreesPerRadian;
        return StringConversion::AngleValueToString(rounded ? std::round(degrees * 10) / 10 : degrees);
    }
    default: return StringConversion::LinearValueToString(value, rounded);
    }
}

std::optional<double> Dimension::Parse(const std::string& text) const {
    const auto [parsed, number] = type == DimensionType::Scale   ? StringConversion::StringToDouble(text)
                                  : type == DimensionType::Angle ? StringConversion::StringToAngleValue(text)
                                                                 : StringConversion::StringToLinearValue(text, false);
    // Text that reads as infinity or NaN is turned down like text that cannot be read.
    if (!parsed || !std::isfinite(number))
        return std::nullopt;
    return type == DimensionType::Angle ? number / kDegreesPerRadian : number;
}

void DrawDimensions(Graphics::Overlay& overlay, const std::vector<Dimension>& dimensions) {
    Gryph::Point3d middle;
    for (const Dimension& dimension : dimensions)
        middle += dimension.GetPosition().asVector() / static_cast<double>(dimensions.size());

    for (const Dimension& dimension : dimensions) {
        // Both ends coincide, so there is nothing to measure yet.
        if (dimension.type == DimensionType::Length && dimension.from.isEqual(dimension.to))
            continue;
        Graphics::LabelStyle style;
        style.fontSize = 13;
        if (dimension.typed) {
            style.color = {255, 255, 255, 255};
            style.background = {45, 52, 64, 240};
        }
        const Gryph::Vector2d side = FreeSide(dimension, middle);
        const double reach = 2 * std::max(std::abs(side.x), std::abs(side.y));
        // Puts the anchor on the label's edge that faces the line, so the text grows away from it.
        // For a side of (0, -1), `reach` is 2 and the anchor (0.5, 1), the middle of the bottom
        // edge.
        style.anchor = Gryph::Point2d{0.5, 0.5} + side * (-1 / reach);
        style.offset = side * kLabelGapPixels;
        overlay.AddLabel(dimension.GetPosition(), dimension.GetText(true), style);
    }
}

} // namespace Velmo
