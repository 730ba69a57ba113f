/*
 * Turns a VisualStyle into JSON and back by walking one table that pairs each key with a member,
 * so both directions agree on the names.
 */
#include "core/styles/VisualStyle.h"

#include <variant>

namespace Velmo {
namespace {

using Member =
    std::variant<unsigned VisualStyle::*, float VisualStyle::*, bool VisualStyle::*, Gryph::Color VisualStyle::*>;

// The strings are the keys of saved styles: a renamed one no longer finds its old entry and falls
// back to the default. A member left out here is neither written nor read.
const std::pair<const char*, Member> kMembers[] = {
    {"flags", &VisualStyle::flags},
    {"ambientIntensity", &VisualStyle::ambientIntensity},
    {"sunShading", &VisualStyle::sunShading},
    {"shadows", &VisualStyle::shadows},
    {"shadowIntensity", &VisualStyle::shadowIntensity},
    {"faceFront", &VisualStyle::faceFront},
    {"faceBack", &VisualStyle::faceBack},
    {"outlineSize", &VisualStyle::outlineSize},
    {"outlineColor", &VisualStyle::outlineColor},
    {"poche", &VisualStyle::poche},
    {"pocheColor", &VisualStyle::pocheColor},
    {"edgeWeight", &VisualStyle::edgeWeight},
    {"silhouetteWeight", &VisualStyle::silhouetteWeight},
    {"edgeColor", &VisualStyle::edgeColor},
    {"grid", &VisualStyle::grid},
    {"axes", &VisualStyle::axes},
    {"levels", &VisualStyle::levels},
    {"fog", &VisualStyle::fog},
    {"northArrow", &VisualStyle::northArrow},
    {"sky", &VisualStyle::sky},
    {"skyUpper", &VisualStyle::skyUpper},
    {"skyLower", &VisualStyle::skyLower},
    {"background", &VisualStyle::background},
    {"groundPlane", &VisualStyle::groundPlane},
    {"groundTransparency", &VisualStyle::groundTransparency},
    {"groundColor", &VisualStyle::groundColor},
    {"workPlane", &VisualStyle::workPlane},
    {"workPlaneColor", &VisualStyle::workPlaneColor},
    {"instanceBoxes", &VisualStyle::instanceBoxes},
};

} // namespace

void to_json(json& out, const VisualStyle& style) {
    out = json::object();
    // The lambda gets the member pointer in its real type, so numbers, switches and colours all go
    // through the same line.
    for (const auto& entry : kMembers)
        std::visit([&](auto member) { out[entry.first] = style.*member; }, entry.second);
}

void from_json(const json& in, VisualStyle& style) {
    // Clears what the caller's style held, so that an absent key gives the default and not an old
    // value.
    style = {};
    for (const auto& entry : kMembers)
        std::visit([&](auto member) { style.*member = in.value(entry.first, style.*member); }, entry.second);
}

} // namespace Velmo
