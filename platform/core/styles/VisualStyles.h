#pragma once

#include "core/messages/Message.h"
#include "core/styles/VisualStyle.h"

namespace Velmo {

struct Area;

/// Follows every change of the style.
extern const Message<> kDisplayModeChanged;
/// Sent as well when the look of edges, the default face colours or the levels' visibility is what changed.
extern const Message<> kInvalidateEdges;
extern const Message<> kDefaultColorsChanged;
extern const Message<bool> kLevelsVisibilityChanged;

/// The look of the 3D view. It is saved with the model and is not undoable. Intensities and weights are 0 to 1.
namespace VisualStyles {

const VisualStyle& GetStyle();
/// Values out of range are clamped. A real change marks the model as modified.
void SetStyle(const VisualStyle& style);

bool IsRenderSettingActive(SolidRendererFlags flag);
void SetRenderSettingFlags(SolidRendererFlags flags, bool on);

/// The effect that draws materials when brightness and shadow intensity can be adjusted.
constexpr int kAdvancedMaterialShader = 17;
int GetAdvancedMaterialShaderType();

/// The brightness of surfaces, up to 1.25.
float GetAmbientColorIntensity();
void SetAmbientMaterialIntensity(float value);

/// The contrast between surfaces that face the sun and those that do not.
float GetSunShading();
void SetSunShading(float value);

bool GetShadowsVisible();
void SetShadowsVisible(bool value);

float GetShadowIntensity();
void SetShadowIntensity(float value);

float GetEdgeWeight();
void SetEdgeWeight(float value);

float GetSilhouetteWeight();
void SetSilhouetteWeight(float value);

Gryph::Color GetEdgeColor();
void SetEdgeColor(const Gryph::Color& color);

bool IsGridVisible();
void SetGridVisible(bool value);

bool IsAxisDisplayVisible();
void SetAxisDisplayVisible(bool value);

bool IsNorthArrowVisible();
void SetNorthArrowDisplay(bool value);

bool IsFogRendered();
void SetFogRendered(bool value);

bool IsSkyRendered();
void SetSkyRendered(bool value);

Gryph::Color GetSkyUpperColor();
void SetSkyUpperColor(const Gryph::Color& color);

Gryph::Color GetSkyLowerColor();
void SetSkyLowerColor(const Gryph::Color& color);

Gryph::Color GetBackgroundColor();
void SetBackgroundColor(const Gryph::Color& color);

bool IsGroundPlaneVisible();
void SetGroundPlaneVisible(bool value);

float GetGroundPlaneTransparency();
void SetGroundPlaneTransparency(float value);

Gryph::Color GetGroundPlaneColor();
void SetGroundPlaneColor(const Gryph::Color& color);

bool IsWorkPlaneVisible();
void SetWorkPlaneVisible(bool value);

Gryph::Color GetWorkPlaneColor();
void SetWorkPlaneColor(const Gryph::Color& color);

bool GetAlwaysDrawInstanceBoxes();
void SetAlwaysDrawInstanceBoxes(bool value);

/// Whether what is under the pointer is highlighted. This belongs to the user, not to the model.
bool GetHighlightPreselect();
void SetHighlightPreselect(bool value);

Area GetArea();

} // namespace VisualStyles
} // namespace Velmo
