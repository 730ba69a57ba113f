/*
 * Gives scripts access to the visual style, with the look of section cuts, the levels and the
 * default face colours. Each line binds a script name to a C++ function. Apart from the one for
 * highlighting, the setters all end in VisualStyles::SetStyle, so a script's change is clamped,
 * announced and marks the model as one from the program does.
 */
#include "core/graphics/Graphics.h"
#include "core/styles/SectionStyle.h"
#include "core/styles/VisualStyles.h"
#include "gryph/scripting/ScriptInstance.h"

namespace Velmo::Scripting {

// The text after each name lists the inputs in the order of the function's parameters and is empty
// where there are none. Scripts call these names, so changing one breaks the scripts that use it.
void RegisterVelmoCoreVisualStylesMethods(Gryph::ScriptInstance& instance) {
    using namespace VisualStyles;
    instance.Bind("Velmo.VisualStyles.GetStyle", "", GetStyle);
    // Sets the whole style at once. To change one value, a script can pass back an altered result
    // of GetStyle or use one of the single setters below.
    instance.Bind("Velmo.VisualStyles.SetStyle", "style", SetStyle);
    instance.Bind("Velmo.VisualStyles.IsRenderSettingActive", "flag", IsRenderSettingActive);
    // The flags may combine several bits, and the second input says whether they are set or
    // cleared; the other bits stay.
    instance.Bind("Velmo.VisualStyles.SetRenderSettingFlags", "flags, on", SetRenderSettingFlags);
    // Independent of the current style: it returns the constant 17.
    instance.Bind("Velmo.VisualStyles.GetAdvancedMaterialShaderType", "", GetAdvancedMaterialShaderType);
    instance.Bind("Velmo.VisualStyles.GetAmbientColorIntensity", "", GetAmbientColorIntensity);
    // Getter and setter say Color and Material, but both work on the same number.
    instance.Bind("Velmo.VisualStyles.SetAmbientMaterialIntensity", "value", SetAmbientMaterialIntensity);
    instance.Bind("Velmo.VisualStyles.GetSunShading", "", GetSunShading);
    instance.Bind("Velmo.VisualStyles.SetSunShading", "value", SetSunShading);
    instance.Bind("Velmo.VisualStyles.GetShadowsVisible", "", GetShadowsVisible);
    instance.Bind("Velmo.VisualStyles.SetShadowsVisible", "value", SetShadowsVisible);
    instance.Bind("Velmo.VisualStyles.GetShadowIntensity", "", GetShadowIntensity);
    instance.Bind("Velmo.VisualStyles.SetShadowIntensity", "value", SetShadowIntensity);
    instance.Bind("Velmo.VisualStyles.GetEdgeWeight", "", GetEdgeWeight);
    instance.Bind("Velmo.VisualStyles.SetEdgeWeight", "value", SetEdgeWeight);
    instance.Bind("Velmo.VisualStyles.GetSilhouetteWeight", "", GetSilhouetteWeight);
    instance.Bind("Velmo.VisualStyles.SetSilhouetteWeight", "value", SetSilhouetteWeight);
    instance.Bind("Velmo.VisualStyles.GetEdgeColor", "", GetEdgeColor);
    instance.Bind("Velmo.VisualStyles.SetEdgeColor", "color", SetEdgeColor);
    instance.Bind("Velmo.VisualStyles.IsGridVisible", "", IsGridVisible);
    // Besides changing the style, this one opens a journal call under the same name as the one
    // bound here.
    instance.Bind("Velmo.VisualStyles.SetGridVisible", "value", SetGridVisible);
    instance.Bind("Velmo.VisualStyles.IsAxisDisplayVisible", "", IsAxisDisplayVisible);
    instance.Bind("Velmo.VisualStyles.SetAxisDisplayVisible", "value", SetAxisDisplayVisible);
    instance.Bind("Velmo.VisualStyles.IsNorthArrowVisible", "", IsNorthArrowVisible);
    instance.Bind("Velmo.VisualStyles.SetNorthArrowDisplay", "value", SetNorthArrowDisplay);
    instance.Bind("Velmo.VisualStyles.IsFogRendered", "", IsFogRendered);
    instance.Bind("Velmo.VisualStyles.SetFogRendered", "value", SetFogRendered);
    instance.Bind("Velmo.VisualStyles.IsSkyRendered", "", IsSkyRendered);
    instance.Bind("Velmo.VisualStyles.SetSkyRendered", "value", SetSkyRendered);
    instance.Bind("Velmo.VisualStyles.GetSkyUpperColor", "", GetSkyUpperColor);
    instance.Bind("Velmo.VisualStyles.SetSkyUpperColor", "color", SetSkyUpperColor);
    instance.Bind("Velmo.VisualStyles.GetSkyLowerColor", "", GetSkyLowerColor);
    instance.Bind("Velmo.VisualStyles.SetSkyLowerColor", "color", SetSkyLowerColor);
    instance.Bind("Velmo.VisualStyles.GetBackgroundColor", "", GetBackgroundColor);
    instance.Bind("Velmo.VisualStyles.SetBackgroundColor", "color", SetBackgroundColor);
    instance.Bind("Velmo.VisualStyles.IsGroundPlaneVisible", "", IsGroundPlaneVisible);
    instance.Bind("Velmo.VisualStyles.SetGroundPlaneVisible", "value", SetGroundPlaneVisible);
    instance.Bind("Velmo.VisualStyles.GetGroundPlaneTransparency", "", GetGroundPlaneTransparency);
    // Values outside 0 to 1 are clamped, so reading back after setting 1.5 gives 1.
    instance.Bind("Velmo.VisualStyles.SetGroundPlaneTransparency", "value", SetGroundPlaneTransparency);
    instance.Bind("Velmo.VisualStyles.GetGroundPlaneColor", "", GetGroundPlaneColor);
    instance.Bind("Velmo.VisualStyles.SetGroundPlaneColor", "color", SetGroundPlaneColor);
    instance.Bind("Velmo.VisualStyles.IsWorkPlaneVisible", "", IsWorkPlaneVisible);
    instance.Bind("Velmo.VisualStyles.SetWorkPlaneVisible", "value", SetWorkPlaneVisible);
    instance.Bind("Velmo.VisualStyles.GetWorkPlaneColor", "", GetWorkPlaneColor);
    instance.Bind("Velmo.VisualStyles.SetWorkPlaneColor", "color", SetWorkPlaneColor);
    instance.Bind("Velmo.VisualStyles.GetAlwaysDrawInstanceBoxes", "", GetAlwaysDrawInstanceBoxes);
    instance.Bind("Velmo.VisualStyles.SetAlwaysDrawInstanceBoxes", "value", SetAlwaysDrawInstanceBoxes);
    instance.Bind("Velmo.VisualStyles.GetHighlightPreselect", "", GetHighlightPreselect);
    // Not part of the style: SetStyle leaves it alone, and setting it does not mark the model.
    instance.Bind("Velmo.VisualStyles.SetHighlightPreselect", "value", SetHighlightPreselect);

    // Section cuts have a namespace of their own but live in the same style, so a call of SetStyle
    // replaces these values too.
    instance.Bind("Velmo.SectionPlanes.GetOutlineSize", "", SectionPlanes::GetOutlineSize);
    instance.Bind("Velmo.SectionPlanes.SetOutlineSize", "value", SectionPlanes::SetOutlineSize);
    instance.Bind("Velmo.SectionPlanes.GetOutlineColor", "", SectionPlanes::GetOutlineColor);
    instance.Bind("Velmo.SectionPlanes.SetOutlineColor", "color", SectionPlanes::SetOutlineColor);
    instance.Bind("Velmo.SectionPlanes.IsPocheColorEnabled", "", SectionPlanes::IsPocheColorEnabled);
    instance.Bind("Velmo.SectionPlanes.EnablePocheColor", "value", SectionPlanes::EnablePocheColor);
    instance.Bind("Velmo.SectionPlanes.GetPocheColor", "", SectionPlanes::GetPocheColor);
    instance.Bind("Velmo.SectionPlanes.SetPocheColor", "color", SectionPlanes::SetPocheColor);

    // Levels and face colours are stored in the visual style as well. A change of them sends a
    // message of its own besides the general one.
    instance.Bind("Velmo.Graphics.GetLevelsVisible", "", Graphics::GetLevelsVisible);
    instance.Bind("Velmo.Graphics.SetLevelsVisible", "value", Graphics::SetLevelsVisible);
    instance.Bind("Velmo.Graphics.GetFaceFrontDefault", "", Graphics::GetFaceFrontDefault);
    instance.Bind("Velmo.Graphics.SetFaceFrontDefault", "color", Graphics::SetFaceFrontDefault);
    instance.Bind("Velmo.Graphics.GetFaceBackDefault", "", Graphics::GetFaceBackDefault);
    instance.Bind("Velmo.Graphics.SetFaceBackDefault", "color", Graphics::SetFaceBackDefault);
    // Writes all the flags together, so bits not passed are cleared. It has no getter beside it;
    // IsRenderSettingActive can read the result one flag at a time.
    instance.Bind("Velmo.Graphics.SetRenderSetting", "flags", Graphics::SetRenderSetting);
}

} // namespace Velmo::Scripting
