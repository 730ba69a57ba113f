/*
 * Holds the one current style and carries each change of it to the sky and the listeners. All
 * paths meet in Apply; SetStyle marks the model as modified as well, while reset and load do not.
 * The switch for highlighting is kept apart from the style and is not saved with it.
 */
#include "core/styles/VisualStyles.h"

#include "core/app/Area.h"
#include "core/commands/Commands.h"
#include "core/document/Model.h"
#include "core/graphics/Conversions.h"
#include "core/sun/SunAndLocation.h"
#include "glint/SkySettings.h"

#include <algorithm>
#include <utility>

namespace Velmo {

VELMO_DEFINE_MESSAGE(kDisplayModeChanged);
VELMO_DEFINE_MESSAGE(kInvalidateEdges);
VELMO_DEFINE_MESSAGE(kDefaultColorsChanged);
VELMO_DEFINE_MESSAGE(kLevelsVisibilityChanged);

namespace VisualStyles {
namespace {

VisualStyle current;
bool highlightPreselect = true;

/// The upper end of each number; all start at 0.
constexpr std::pair<float VisualStyle::*, float> kLimits[] = {
    {&VisualStyle::ambientIntensity, 1.25f}, {&VisualStyle::sunShading, 1}, {&VisualStyle::shadowIntensity, 1},
    {&VisualStyle::outlineSize, 2},          {&VisualStyle::edgeWeight, 1}, {&VisualStyle::silhouetteWeight, 1},
    {&VisualStyle::groundTransparency, 1},
};

// Falls back on current for a NaN, so it must run before current is replaced.
VisualStyle Clamped(VisualStyle style) {
    // A NaN would pass through clamp, and as it differs from itself, the style would then count as
    // changed on each call.
    for (const auto& [member, limit] : kLimits)
        style.*member = std::isnan(style.*member) ? current.*member : std::clamp(style.*member, 0.0f, limit);
    return style;
}

/// Makes the style the current one and tells those concerned. False if it already was.
bool Apply(const VisualStyle& style) {
    const VisualStyle old = std::exchange(current, Clamped(style));
    // Comes before the early return, so the sky is set even when the style stays the same.
    SkySettings::inst().Set(
        {current.sky, current.fog, ToGlint(current.skyUpper), ToGlint(current.skyLower), ToGlint(current.background)});
    // Compares clamped values: asking for an outline of 3 when it is already 2 changes nothing.
    if (old == current)
        return false;
    const auto changed = [&](auto... members) { return ((old.*members != current.*members) || ...); };
    if (changed(&VisualStyle::edgeColor, &VisualStyle::edgeWeight, &VisualStyle::silhouetteWeight))
        kInvalidateEdges.Broadcast();
    if (changed(&VisualStyle::faceFront, &VisualStyle::faceBack))
        kDefaultColorsChanged.Broadcast();
    if (changed(&VisualStyle::levels))
        kLevelsVisibilityChanged.Broadcast(current.levels);
    if (changed(&VisualStyle::shadows))
        kSunDirectionChanged.Broadcast();
    // Sent last and for every change, also when a more special message went out.
    kDisplayModeChanged.Broadcast();
    return true;
}

void Initialize() {
    highlightPreselect = true;
    Commands::Register(kPreSelectionHighlight, [] { SetHighlightPreselect(!highlightPreselect); });
}

std::function<void()> Load(const json& entry) {
    // Parses at once and applies later, so an entry that fails to parse throws before the current
    // style is touched.
    return [style = entry.get<VisualStyle>()] { Apply(style); };
}

} // namespace

const VisualStyle& GetStyle() {
    return current;
}

void SetStyle(const VisualStyle& style) {
    if (Apply(style))
        Model::MarkModified();
}

int GetAdvancedMaterialShaderType() {
    return kAdvancedMaterialShader;
}

bool GetHighlightPreselect() {
    return highlightPreselect;
}

void SetHighlightPreselect(bool value) {
    // Only a new value is announced, and the model is not marked.
    if (std::exchange(highlightPreselect, value) != value)
        kDisplayModeChanged.Broadcast();
}

Area GetArea() {
    return {.name = "styles",
            .initialize = Initialize,
            .reset = [] { Apply({}); },
            .save = [] { return json(current); },
            .load = Load};
}

} // namespace VisualStyles
} // namespace Velmo
