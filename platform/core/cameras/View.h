#pragma once

#include "core/cameras/Camera.h"

/// Named views and zooming to fit.
namespace Velmo::View {

enum class ViewDirection { None = 0, Bottom = 1, Top = 2, Left = 3, Right = 4, Front = 5, Back = 6 };

/// The named view that the camera looks along, if any.
ViewDirection GetViewDirection();
/// Turns to a named view and fits the model into it.
void SetViewDirection(ViewDirection direction);

/// The camera of a new model.
Camera GetHomeCamera();
/// The home camera's direction, with the model fitted into it.
void GoHome();

/// Zooms to all that is shown, or with `selectionOnly` to the selection if there is one.
/// Unless `immediately`, the camera glides there.
void FitToModel(bool immediately, bool selectionOnly);

/// Looks straight at the first selected face. False when none is selected.
bool AlignWithSelectedFace();

/// Registers the commands for all of the above and for the projection.
void RegisterCommands();

} // namespace Velmo::View
