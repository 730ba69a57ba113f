#pragma once

#include "core/tools/Input.h"
#include "gryph/math/Vector.h"

#include <string>

/// The viewport's input. Positions are fractions of the view from its top left; keys are virtual-key numbers.
namespace Velmo::Events {

void MouseDown(const Gryph::Point2d& position, MouseButton button, KeyboardModifier modifiers);
void MouseUp(const Gryph::Point2d& position, MouseButton button, KeyboardModifier modifiers);
void MouseMove(const Gryph::Point2d& position, MouseButton buttons, KeyboardModifier modifiers);
/// One notch forward is a delta of 120 and zooms in on the pointer.
void MouseWheel(const Gryph::Point2d& position, int delta, MouseButton buttons, KeyboardModifier modifiers);

/// The key goes to the active tool first, and to the key bindings if the tool has no use for it.
void KeyDown(int key, KeyboardModifier modifiers, const std::string& text = {});
void KeyUp(int key, KeyboardModifier modifiers);
/// The start of a number that the key types, if any. Such a key opens the dimension editor with itself.
std::string NumberTypedBy(const KeyboardInputEvent& key);

/// A pinch zooms about its centre; `scale` is the change since the last call.
void PinchBegan(const Gryph::Point2d& centre, KeyboardModifier modifiers);
void PinchChanged(double scale, KeyboardModifier modifiers);
void PinchEnded(KeyboardModifier modifiers);

/// Two fingers pan the view and one finger orbits it. The last argument marks motion that continues by inertia.
void PanBegan(const Gryph::Point2d& position, int fingers, KeyboardModifier modifiers, bool inertial);
void PanChanged(const Gryph::Vector2d& delta, int fingers, KeyboardModifier modifiers, bool inertial);
void PanEnded(KeyboardModifier modifiers, bool inertial);

/// Zooms to fit the model.
void DoubleTapTwoTouches(const Gryph::Point2d& position, KeyboardModifier modifiers);

/// Lets time pass for double clicks and for the active tool. Input has no clock of its own, so a journal replays alike.
void Tick(float seconds);
/// Where the pointer was last seen.
Gryph::Point2d GetPointerPosition();
/// Forgets held buttons and drags.
void Reset();
/// Whether a `DragHandle` is being dragged.
bool IsDraggingHandle();
/// Whether the left button is held and the pointer has gone far enough since the press to make it a drag.
bool IsDraggingLeft();
/// What the active tool's next click may write besides the selection: `Tool::CountElementsToWrite`.
std::size_t CountElementsToWrite();

} // namespace Velmo::Events
