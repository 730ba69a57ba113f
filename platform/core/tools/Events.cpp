/*
 * Turns raw mouse, key and touch input into calls on the active tool, a drag handle or the camera.
 * All handlers share one input state, which remembers the last pointer event, who owns the current
 * drag and how long ago the last click was. A left press goes to a handle if one grabs it, and
 * otherwise to the tool; right and middle presses navigate. Mouse and key events are journaled,
 * after the idle time that came before them.
 */
#include "core/tools/Events.h"

#include "core/cameras/Cameras.h"
#include "core/cameras/View.h"
#include "core/commands/ShortcutSettings.h"
#include "core/tools/ContextMenu.h"
#include "core/tools/NavigationDrag.h"
#include "core/tools/ToolManager.h"
#include "core/tools/ToolMessages.h"
#include "gryph/journal/JournalCall.h"

using Gryph::Point2d;

namespace Velmo::Events {
namespace {

/// A press that moves further than this is a drag.
constexpr double kDragPixels = 5;
constexpr double kDoubleClickSeconds = 0.45;
constexpr double kZoomPerNotch = 1.2;
constexpr double kWheelNotch = 120;

/// A press of the right or the middle button.
struct NavigationPress {
    // Only the release of this same button ends the press.
    MouseButton button;
    ToolType kind;
    Point2d start;
    /// Begins once the pointer has moved far enough.
    std::optional<NavigationDrag> drag = {};
};

struct InputState {
    PointerEvent pointer;
    bool leftDown = false;
    /// Since a click that may become a double click.
    double secondsSinceClick = HUGE_VAL;
    // Set from a left press to its release when a handle has taken the drag; the tool then gets
    // neither.
    std::shared_ptr<DragHandle> handle;
    std::optional<NavigationPress> navigation;
    std::optional<NavigationDrag> pinch;
    std::optional<NavigationDrag> pan;
};

InputState input;

bool IsDrag(const Point2d& from, const Point2d& to) {
    return Cameras::PixelDistance(from, to) > kDragPixels;
}

// The event is captured by value, so the tool sees the same one throughout even if the input state
// changes while it is handled.
void SendPointer(ToolStep (Tool::*handler)(const PointerEvent&)) {
    ToolManager::Instance().Dispatch([handler, event = input.pointer](Tool& tool) { return (tool.*handler)(event); });
}

void Track(const Point2d& position, KeyboardModifier modifiers) {
    input.pointer.position = position;
    input.pointer.modifiers = modifiers;
    // Measured from the last left press, even with the button up. Going more than 5 pixels away
    // therefore also rules out a double click.
    const bool moved = IsDrag(input.pointer.pressPosition, position);
    // Once a press counts as a drag it remains one, even if the pointer comes back to where it
    // started.
    input.pointer.dragged = input.leftDown && (input.pointer.dragged || moved);
    if (moved)
        input.secondsSinceClick = HUGE_VAL;
}

// Track must have run first, as the press position is copied from the current one.
void PressLeft() {
    const bool isSecondClick = input.secondsSinceClick < kDoubleClickSeconds;
    input.pointer.clickCount = isSecondClick ? 2 : 1;
    // A second click stops the clock instead of restarting it. Presses at 0, 0.3 and 0.6 seconds
    // count as 1, 2 and 1, so a third quick click is not another double click.
    input.secondsSinceClick = isSecondClick ? HUGE_VAL : 0;
    input.pointer.pressPosition = input.pointer.position;
    input.pointer.dragged = false;
    input.leftDown = true;
    input.handle = ToolManager::Instance().GrabHandle(input.pointer);
    if (!input.handle)
        SendPointer(&Tool::OnPress);
}

void ReleaseLeft() {
    // A release may already have been made up by MouseMove; the real one that follows then does
    // nothing.
    if (!std::exchange(input.leftDown, false))
        return;
    // The handle leaves the input state before it is told, so IsDraggingHandle is already false
    // while it handles the release.
    if (const std::shared_ptr<DragHandle> handle = std::exchange(input.handle, nullptr))
        handle->Release();
    else
        SendPointer(&Tool::OnRelease);
    // Cleared only after the tool has been told, because OnRelease reads it to tell a drag from a
    // click.
    input.pointer.dragged = false;
}

// Needs a navigation press to be under way. The drag starts from the press and not from the
// current position, so the first pixels are not lost.
void Navigate(const Point2d& position) {
    NavigationPress& press = *input.navigation;
    if (!press.drag && IsDrag(press.start, position)) {
        press.drag.emplace(press.kind, press.start);
        kSetCursor.Broadcast(press.kind == ToolType::Pan ? UI::CursorType::Pan : UI::CursorType::Orbit);
    }
    if (press.drag)
        press.drag->MoveTo(position);
}

void EndNavigation() {
    // Takes the press out first, so that nothing that happens while the context menu opens finds
    // it still under way.
    const NavigationPress press = *std::exchange(input.navigation, std::nullopt);
    // After a drag the cursor goes back to the active tool's, by its subtype if it has one.
    // Without a drag, only the right button does anything.
    if (press.drag) {
        const Tool& tool = ToolManager::Instance().GetActiveTool();
        kSetToolTypeCursor.Broadcast(tool.GetSubType() == ToolType::None ? tool.GetType() : tool.GetSubType());
    } else if (press.button == MouseButton::Right) {
        ShowContextMenu(press.start);
    }
}

} // namespace

// Empty if the key types no part of a number. The text decides where there is one, and the key
// code stands in only for digits: "-" gives "-", while a text of two characters gives nothing.
std::string NumberTypedBy(const KeyboardInputEvent& key) {
    if (HasModifier(key.modifiers, KeyboardModifier::Control | KeyboardModifier::Alt))
        return {};
    if (key.text.empty())
        return key.keyCode >= '0' && key.keyCode <= '9' ? std::string(1, static_cast<char>(key.keyCode)) : "";
    return key.text.size() == 1 && key.text.find_first_of("0123456789.,-") == 0 ? key.text : "";
}

namespace {

// Tab opens the editor with nothing typed, and a number key opens it with that character. False
// lets the key go on to the shortcuts.
bool OpensEditor(const KeyboardInputEvent& key) {
    const std::string number = NumberTypedBy(key);
    const bool isTab = key.keyCode == VirtualKey::Tab && !HasModifier(key.modifiers, KeyboardModifier::Control);
    return (isTab || !number.empty()) && ToolManager::Instance().OpenDimensionEditor(number);
}

/// The ticks of a journal of input events that are not written yet.
double idleTickSeconds = 0;

// Has to run before an event writes its own journal call, so that the time comes first. Ten ticks
// of 0.05 seconds become a single tick of 0.5. The sum is cleared even if nothing is written.
void WriteIdleTicks() {
    const double seconds = std::exchange(idleTickSeconds, 0.0);
    if (seconds > 0 && Gryph::Journal::WouldWrite(Gryph::JournalType::VelmoInputEvents))
        Gryph::Journal::WriteCall("Velmo.Events.Tick", json::array({seconds}));
}

} // namespace

void MouseDown(const Point2d& position, MouseButton button, KeyboardModifier modifiers) {
    WriteIdleTicks();
    const Gryph::JournalCall journal(Gryph::JournalType::VelmoInputEvents, "Velmo.Events.MouseDown", position, button,
                                     modifiers);
    Track(position, modifiers);
    if (button == MouseButton::Left) {
        PressLeft();
    } else if (button == MouseButton::Right || button == MouseButton::Middle) {
        const bool pans = button == MouseButton::Middle || HasModifier(modifiers, KeyboardModifier::Shift);
        input.navigation = NavigationPress{button, pans ? ToolType::Pan : ToolType::Orbit, position};
    }
}

void MouseUp(const Point2d& position, MouseButton button, KeyboardModifier modifiers) {
    WriteIdleTicks();
    const Gryph::JournalCall journal(Gryph::JournalType::VelmoInputEvents, "Velmo.Events.MouseUp", position, button,
                                     modifiers);
    Track(position, modifiers);
    if (button == MouseButton::Left) {
        ReleaseLeft();
    } else if (input.navigation && input.navigation->button == button) {
        // The last stretch counts too: it can start a drag that no move event had started, and
        // then no context menu appears.
        Navigate(position);
        EndNavigation();
    }
}

void MouseMove(const Point2d& position, MouseButton buttons, KeyboardModifier modifiers) {
    WriteIdleTicks();
    const Gryph::JournalCall journal(Gryph::JournalType::VelmoInputEvents, "Velmo.Events.MouseMove", position, buttons,
                                     modifiers);
    // A dialog that opened during a drag has swallowed the release.
    if (input.navigation && !HasButton(buttons, input.navigation->button))
        input.navigation.reset();
    // Makes up for a left release that never arrived. It comes before Track, so the release is
    // reported at the last known position, and as a click rather than a drag.
    if (!HasButton(buttons, MouseButton::Left) && input.leftDown) {
        input.pointer.dragged = false;
        ReleaseLeft();
    }

    Track(position, modifiers);
    // A navigation press takes the moves first, then a handle, and only then the tool.
    if (input.navigation)
        Navigate(position);
    else if (input.handle)
        input.handle->Drag(input.pointer);
    else
        SendPointer(&Tool::OnMove);
}

void MouseWheel(const Point2d& position, int delta, MouseButton buttons, KeyboardModifier modifiers) {
    WriteIdleTicks();
    const Gryph::JournalCall journal(Gryph::JournalType::VelmoInputEvents, "Velmo.Events.MouseWheel", position, delta,
                                     buttons, modifiers);
    // One notch of 120 zooms by 1.2, two by 1.44, and one the other way by 1/1.2. Smaller steps
    // zoom in proportion, because the division is not in whole numbers.
    NavigationDrag(ToolType::Zoom, position).ZoomBy(std::pow(kZoomPerNotch, delta / kWheelNotch));
    Track(position, modifiers);
    // The view has changed under a pointer that may not have moved, so the tool has to look again
    // at what lies there.
    if (!input.navigation && !input.handle)
        SendPointer(&Tool::OnMove);
}

void KeyDown(int keyCode, KeyboardModifier modifiers, const std::string& text) {
    WriteIdleTicks();
    const Gryph::JournalCall journal(Gryph::JournalType::VelmoInputEvents, "Velmo.Events.KeyDown", keyCode, modifiers,
                                     text);
    ToolManager& manager = ToolManager::Instance();
    const KeyboardInputEvent key{keyCode, modifiers, text};
    // A key between two clicks keeps them from making a double click.
    input.secondsSinceClick = HUGE_VAL;
    // Escape comes before everything else; then the tool may claim the key, then the dimension
    // editor, and shortcuts get what is left.
    if (keyCode == VirtualKey::Escape)
        manager.Escape();
    else if (manager.GetActiveTool().WantsKey(key))
        manager.Dispatch([&](Tool& tool) { return tool.OnKeyDown(key); });
    else if (!OpensEditor(key))
        ShortcutSettings::HandleKey(key);
}

void KeyUp(int key, KeyboardModifier modifiers) {
    WriteIdleTicks();
    const Gryph::JournalCall journal(Gryph::JournalType::VelmoInputEvents, "Velmo.Events.KeyUp", key, modifiers);
    ToolManager::Instance().GetActiveTool().OnKeyUp(key);
}

void PinchBegan(const Point2d& centre, KeyboardModifier) {
    input.pinch.emplace(ToolType::Zoom, centre);
}

void PinchChanged(double scale, KeyboardModifier) {
    if (input.pinch)
        input.pinch->ZoomBy(scale);
}

void PinchEnded(KeyboardModifier) {
    input.pinch.reset();
}

void PanBegan(const Point2d& position, int fingers, KeyboardModifier, bool) {
    // The number of fingers at the start decides for the whole gesture; PanChanged ignores later
    // changes.
    input.pan.emplace(fingers > 1 ? ToolType::Pan : ToolType::Orbit, position);
}

void PanChanged(const Gryph::Vector2d& delta, int, KeyboardModifier, bool) {
    if (input.pan)
        input.pan->MoveBy(delta);
}

void PanEnded(KeyboardModifier, bool) {
    input.pan.reset();
}

void DoubleTapTwoTouches(const Point2d&, KeyboardModifier) {
    View::FitToModel(false, false);
}

void Tick(float seconds) {
    // An idle view ticks 20 times a second. A journal gets the time that passed as one tick before the next event,
    // which leaves the tools and the double click where the ticks one by one would have left them.
    const Gryph::UnwrittenJournalCall journal(Gryph::JournalType::VelmoInputEvents);
    // Only ticks that come from outside are added up; one that runs within another journaled call
    // is left out.
    if (Gryph::Journal::IsOutermost())
        idleTickSeconds += seconds;
    // Infinity stays infinity, so a click that has been ruled out never comes back into time.
    input.secondsSinceClick += seconds;
    ToolManager::Instance().GetActiveTool().OnTick(seconds);
}

Point2d GetPointerPosition() {
    return input.pointer.position;
}

// Drops everything under way without finishing it: a held handle gets no Release, and a right
// press opens no menu.
void Reset() {
    input = {};
}

bool IsDraggingHandle() {
    return input.handle != nullptr;
}

// True for a drag that a handle has taken as well as for one of the tool's.
bool IsDraggingLeft() {
    return input.leftDown && input.pointer.dragged;
}

std::size_t CountElementsToWrite() {
    return ToolManager::Instance().GetActiveTool().CountElementsToWrite();
}

} // namespace Velmo::Events
