/*
 * Makes the camera, its navigation and its views callable from scripts. Each binding joins a
 * script name, a text that names the parameters with any defaults, and the C++ function that does
 * the work, so the text has to follow that function's parameters in number and order.
 */
#include "core/cameras/Cameras.h"
#include "core/cameras/Navigation.h"
#include "core/cameras/View.h"
#include "gryph/scripting/ScriptInstance.h"

namespace Velmo::Scripting {

void RegisterVelmoCoreCamerasMethods(Gryph::ScriptInstance& instance) {
    instance.Bind("Velmo.Cameras.GetCamera", "", Cameras::GetCamera);
    instance.Bind("Velmo.Cameras.SetCamera", "camera", Cameras::SetCamera);
    // A function passed as a value loses its C++ default arguments, so the 0.35 of Cameras.h is
    // repeated here and has to change with it.
    instance.Bind("Velmo.Cameras.AnimateTo", "camera, seconds = 0.35", Cameras::AnimateTo);
    instance.Bind("Velmo.Cameras.IsAnimating", "", Cameras::IsAnimating);
    instance.Bind("Velmo.Cameras.GetProjectionType", "", Cameras::GetProjectionType);
    instance.Bind("Velmo.Cameras.SetProjectionType", "type", Cameras::SetProjectionType);
    instance.Bind("Velmo.Cameras.GetPickRay", "screen", Cameras::GetPickRay);
    instance.Bind("Velmo.Cameras.WorldToScreen", "point", Cameras::WorldToScreen);

    instance.Bind("Velmo.Navigation.Orbit", "pivot, drag", Navigation::Orbit);
    instance.Bind("Velmo.Navigation.Pan", "anchor, drag", Navigation::Pan);
    instance.Bind("Velmo.Navigation.Zoom", "point, factor", Navigation::Zoom);
    instance.Bind("Velmo.Navigation.Swivel", "drag", Navigation::Swivel);
    instance.Bind("Velmo.Navigation.Fly", "forward, right, up", Navigation::Fly);

    instance.Bind("Velmo.View.GetViewDirection", "", View::GetViewDirection);
    instance.Bind("Velmo.View.SetViewDirection", "direction", View::SetViewDirection);
    instance.Bind("Velmo.View.GoHome", "", View::GoHome);
    // These defaults exist for scripts only; View.h declares none.
    instance.Bind("Velmo.View.FitToModel", "immediately = true, selectionOnly = false", View::FitToModel);
    instance.Bind("Velmo.View.AlignWithSelectedFace", "", View::AlignWithSelectedFace);
}

} // namespace Velmo::Scripting
