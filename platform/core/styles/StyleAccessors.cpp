// The single values of the visual style, under the names by which the panel, the menus and scripts know them.

#include "core/graphics/Graphics.h"
#include "core/styles/SectionStyle.h"
#include "core/styles/VisualStyles.h"
#include "gryph/journal/JournalCall.h"

namespace Velmo {
namespace {

using VisualStyles::GetStyle;

// Changes one member by way of the whole style: a copy is altered and handed to SetStyle, so the
// setters below get their clamping, messages and modified mark from there. Setting the value that
// is already there sends nothing. Value is deduced from both arguments, so the value must have
// exactly the member's type.
template <class Value>
void Set(Value VisualStyle::*member, const Value& value) {
    VisualStyle style = GetStyle();
    style.*member = value;
    VisualStyles::SetStyle(style);
}

} // namespace

namespace VisualStyles {

// One shared bit is enough, so a combination of flags counts as active if any of them is set. None
// shares no bit and is never active.
bool IsRenderSettingActive(SolidRendererFlags flag) {
    return (GetStyle().flags & static_cast<unsigned>(flag)) != 0;
}

void SetRenderSettingFlags(SolidRendererFlags flags, bool on) {
    const auto bits = static_cast<unsigned>(flags);
    // With flags at 64 (ThinEdges), turning NoEdges on gives 64 | 16 = 80; turning ThinEdges off
    // then leaves 16. Other bits stay as they are.
    Set(&VisualStyle::flags, on ? GetStyle().flags | bits : GetStyle().flags & ~bits);
}

float GetAmbientColorIntensity() {
    return GetStyle().ambientIntensity;
}

// Pairs with GetAmbientColorIntensity in spite of the different name. A value of 2 is stored as
// 1.25.
void SetAmbientMaterialIntensity(float value) {
    Set(&VisualStyle::ambientIntensity, value);
}

float GetSunShading() {
    return GetStyle().sunShading;
}

void SetSunShading(float value) {
    Set(&VisualStyle::sunShading, value);
}

bool GetShadowsVisible() {
    return GetStyle().shadows;
}

// A change also sends kSunDirectionChanged, which a change of the shadow intensity does not.
void SetShadowsVisible(bool value) {
    Set(&VisualStyle::shadows, value);
}

float GetShadowIntensity() {
    return GetStyle().shadowIntensity;
}

void SetShadowIntensity(float value) {
    Set(&VisualStyle::shadowIntensity, value);
}

float GetEdgeWeight() {
    return GetStyle().edgeWeight;
}

// Edge weight, silhouette weight and edge colour each send kInvalidateEdges before the general
// message.
void SetEdgeWeight(float value) {
    Set(&VisualStyle::edgeWeight, value);
}

float GetSilhouetteWeight() {
    return GetStyle().silhouetteWeight;
}

void SetSilhouetteWeight(float value) {
    Set(&VisualStyle::silhouetteWeight, value);
}

Gryph::Color GetEdgeColor() {
    return GetStyle().edgeColor;
}

void SetEdgeColor(const Gryph::Color& color) {
    Set(&VisualStyle::edgeColor, color);
}

bool IsGridVisible() {
    return GetStyle().grid;
}

void SetGridVisible(bool value) {
    // The object lives to the end of the function, so the change of style happens within the
    // journal call. No other setter here opens one.
    const Gryph::JournalCall journal(Gryph::JournalType::VelmoCameraUpdated, "Velmo.VisualStyles.SetGridVisible",
                                     value);
    Set(&VisualStyle::grid, value);
}

bool IsAxisDisplayVisible() {
    return GetStyle().axes;
}

void SetAxisDisplayVisible(bool value) {
    Set(&VisualStyle::axes, value);
}

bool IsNorthArrowVisible() {
    return GetStyle().northArrow;
}

void SetNorthArrowDisplay(bool value) {
    Set(&VisualStyle::northArrow, value);
}

bool IsFogRendered() {
    return GetStyle().fog;
}

// Fog, sky, the two sky colours and the background also reach the sky settings, through Apply in
// VisualStyles.cpp.
void SetFogRendered(bool value) {
    Set(&VisualStyle::fog, value);
}

bool IsSkyRendered() {
    return GetStyle().sky;
}

void SetSkyRendered(bool value) {
    Set(&VisualStyle::sky, value);
}

Gryph::Color GetSkyUpperColor() {
    return GetStyle().skyUpper;
}

void SetSkyUpperColor(const Gryph::Color& color) {
    Set(&VisualStyle::skyUpper, color);
}

Gryph::Color GetSkyLowerColor() {
    return GetStyle().skyLower;
}

void SetSkyLowerColor(const Gryph::Color& color) {
    Set(&VisualStyle::skyLower, color);
}

Gryph::Color GetBackgroundColor() {
    return GetStyle().background;
}

void SetBackgroundColor(const Gryph::Color& color) {
    Set(&VisualStyle::background, color);
}

bool IsGroundPlaneVisible() {
    return GetStyle().groundPlane;
}

void SetGroundPlaneVisible(bool value) {
    Set(&VisualStyle::groundPlane, value);
}

float GetGroundPlaneTransparency() {
    return GetStyle().groundTransparency;
}

// The upper limit is 1, and a NaN leaves the old transparency in place.
void SetGroundPlaneTransparency(float value) {
    Set(&VisualStyle::groundTransparency, value);
}

Gryph::Color GetGroundPlaneColor() {
    return GetStyle().groundColor;
}

void SetGroundPlaneColor(const Gryph::Color& color) {
    Set(&VisualStyle::groundColor, color);
}

bool IsWorkPlaneVisible() {
    return GetStyle().workPlane;
}

void SetWorkPlaneVisible(bool value) {
    Set(&VisualStyle::workPlane, value);
}

Gryph::Color GetWorkPlaneColor() {
    return GetStyle().workPlaneColor;
}

void SetWorkPlaneColor(const Gryph::Color& color) {
    Set(&VisualStyle::workPlaneColor, color);
}

bool GetAlwaysDrawInstanceBoxes() {
    return GetStyle().instanceBoxes;
}

void SetAlwaysDrawInstanceBoxes(bool value) {
    Set(&VisualStyle::instanceBoxes, value);
}

} // namespace VisualStyles

namespace SectionPlanes {

float GetOutlineSize() {
    return GetStyle().outlineSize;
}

// Has the widest range of the numbers, so 2 is kept and 3 is stored as 2.
void SetOutlineSize(float value) {
    Set(&VisualStyle::outlineSize, value);
}

Gryph::Color GetOutlineColor() {
    return GetStyle().outlineColor;
}

void SetOutlineColor(const Gryph::Color& color) {
    Set(&VisualStyle::outlineColor, color);
}

bool IsPocheColorEnabled() {
    return GetStyle().poche;
}

void EnablePocheColor(bool value) {
    Set(&VisualStyle::poche, value);
}

Gryph::Color GetPocheColor() {
    return GetStyle().pocheColor;
}

void SetPocheColor(const Gryph::Color& color) {
    Set(&VisualStyle::pocheColor, color);
}

} // namespace SectionPlanes

namespace Graphics {

// Replaces all the flags, where SetRenderSettingFlags changes only the given bits: from ThinEdges,
// passing NoEdges leaves 16 and ThinEdges is lost. The cast is needed because the member is a
// plain unsigned.
void SetRenderSetting(SolidRendererFlags flags) {
    Set(&VisualStyle::flags, static_cast<unsigned>(flags));
}

bool GetLevelsVisible() {
    return GetStyle().levels;
}

// A change sends kLevelsVisibilityChanged with the new value, so a listener need not ask for it.
void SetLevelsVisible(bool value) {
    Set(&VisualStyle::levels, value);
}

Gryph::Color GetFaceFrontDefault() {
    return GetStyle().faceFront;
}

// A change of the front or back colour sends kDefaultColorsChanged before the general message.
void SetFaceFrontDefault(const Gryph::Color& color) {
    Set(&VisualStyle::faceFront, color);
}

Gryph::Color GetFaceBackDefault() {
    return GetStyle().faceBack;
}

void SetFaceBackDefault(const Gryph::Color& color) {
    Set(&VisualStyle::faceBack, color);
}

} // namespace Graphics
} // namespace Velmo
