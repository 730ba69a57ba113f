/*
 * Binds script method names to the free functions of Velmo::Graphics, so that a script call lands
 * directly in the function that C++ code uses. Functions of Graphics.h that are not bound here,
 * such as SetScreenPPI, get no script name from this registration.
 */
#include "core/graphics/Graphics.h"
#include "gryph/scripting/ScriptInstance.h"

namespace Velmo::Scripting {

void RegisterVelmoCoreGraphicsMethods(Gryph::ScriptInstance& instance) {
    using namespace Graphics;
    instance.Bind("Velmo.Graphics.GetScreenWidth", "", GetScreenWidth);
    instance.Bind("Velmo.Graphics.GetScreenHeight", "", GetScreenHeight);
    instance.Bind("Velmo.Graphics.GetMaximumTextureSize", "", GetMaximumTextureSize);
    instance.Bind("Velmo.Graphics.GetModelBounds", "", GetModelBounds);
    instance.Bind("Velmo.Graphics.IsCameraOrtho", "", IsCameraOrtho);
    instance.Bind("Velmo.Graphics.ResetCamera", "", ResetCamera);
    instance.Bind("Velmo.Graphics.UpdateCamera", "", UpdateCamera);
    // The second string names the parameters and is empty for a function without any, so it has to
    // change along with the function's signature.
    instance.Bind("Velmo.Graphics.UpdateRenderer", "history", UpdateRenderer);
    instance.Bind("Velmo.Graphics.GetGridMinorScale", "", GetGridMinorScale);
    instance.Bind("Velmo.Graphics.GetGridMajorScale", "", GetGridMajorScale);
    instance.Bind("Velmo.Graphics.GetDefaultSelectionColor", "", GetDefaultSelectionColor);
    instance.Bind("Velmo.Graphics.HighlightAllChildren", "on", HighlightAllChildren);
    instance.Bind("Velmo.Graphics.HideHighlightedFaces", "on", HideHighlightedFaces);
    instance.Bind("Velmo.Graphics.DebugGetShowIds", "", DebugGetShowIds);
    instance.Bind("Velmo.Graphics.DebugSetShowIds", "show", DebugSetShowIds);
}

} // namespace Velmo::Scripting
