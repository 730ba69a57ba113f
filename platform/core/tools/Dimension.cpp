#include "core/tools/Dimension.h"

#include "core/cameras/Cameras.h"
#include "core/graphics/Overlay.h"
#include "core/units/StringConversion.h"

#include <numbers>

namespace Velmo {
namespace {

constexpr double kDegreesPerRadian = 180 / std::numbers::pi;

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
    if (!parsed || !std::isfinite(number))
        return std::nullopt;
    return type == DimensionType::Angle ? number / kDegreesPerRadian : number;
}

void Dimension::Draw(Graphics::Overlay& overlay) const {
    if (type == DimensionType::Length && from.isEqual(to))
        return;
    Graphics::LabelStyle style;
    style.fontSize = 13;
    if (typed) {
        style.color = {255, 255, 255, 255};
        style.background = {45, 52, 64, 240};
    }
    // The label keeps clear of its line: above a flat one, and to the left of a steep one.
    const Gryph::Vector2d run = Cameras::WorldToScreen(to) - Cameras::WorldToScreen(from);
    const bool steep = std::abs(run.y) > 2 * std::abs(run.x);
    style.anchor = steep ? Gryph::Point2d{1, 0.5} : Gryph::Point2d{0.5, 1};
    style.offset = steep ? Gryph::Vector2d{-8, 0} : Gryph::Vector2d{0, -8};
    overlay.AddLabel(GetPosition(), GetText(true), style);
}

} // namespace Velmo
