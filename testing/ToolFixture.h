/*
 * Turns world points into screen positions and feeds them to the program as mouse and key events,
 * so tests drive tools through the same entry points as real input. Clicks, drags and typed
 * dimensions are built from those events, while AddBox and Select reach the model or the edit
 * context directly. Measure and Bounds read the result back. OpenView must come first, as the
 * projection needs its camera; ToolFixture sees to that.
 */
#pragma once

#include "CoreFixture.h"

#include "core/cameras/Cameras.h"
#include "core/commands/Commands.h"
#include "core/document/Model.h"
#include "core/graphics/Graphics.h"
#include "core/tools/EditContext.h"
#include "core/tools/Events.h"
#include "core/tools/ToolMessages.h"
#include "core/tools/Tools.h"
#include "gryph/Measures.h"
#include "gryph/Primitives.h"

/// Plays the user at a view of 1000 by 800 pixels that nobody watches. Positions are points of the world, which the
/// pointer is put over. The camera looks from the south-east and above, at about 12 pixels a foot.
namespace User {

using Gryph::Point3d;
using Velmo::KeyboardModifier;
using Velmo::MouseButton;

inline void OpenView() {
    Velmo::Initialize3D(Velmo::CreateAppContext(1000, 800), true);
    Velmo::NotifyScreenResize(1000, 800);
    Velmo::Cameras::SetCamera({.position = {50, -65, 60}, .target = {10, 10, 5}});
}

inline void Wait() {
    Velmo::HandleTimerTick(1);
}

inline void Hover(const Point3d& point, KeyboardModifier modifiers = {}, MouseButton buttons = {}) {
    Velmo::Events::MouseMove(Velmo::Cameras::WorldToScreen(point), buttons, modifiers);
}

inline void Drag(const Point3d& from, const Point3d& to, MouseButton button = MouseButton::Left,
                 KeyboardModifier modifiers = {}) {
    // Both ends are projected before the first event, so a view change during the drag doesn't
    // move its target.
    const Gryph::Point2d start = Velmo::Cameras::WorldToScreen(from);
    const Gryph::Point2d end = Velmo::Cameras::WorldToScreen(to);
    // The pointer arrives with no button held, so a tool can react to the hover before the press.
    Velmo::Events::MouseMove(start, {}, modifiers);
    Velmo::Events::MouseDown(start, button, modifiers);
    // A click sends no move while the button is down. A real drag passes its midpoint: from (100,
    // 100) to (300, 200) it stops at (200, 150).
    if (start != end) {
        Velmo::Events::MouseMove(start + (end - start) * 0.5, button, modifiers);
        Velmo::Events::MouseMove(end, button, modifiers);
    }
    Velmo::Events::MouseUp(end, button, modifiers);
}

inline void Click(const Point3d& point, KeyboardModifier modifiers = {}) {
    Drag(point, point, MouseButton::Left, modifiers);
}

inline void Clicks(const std::vector<Point3d>& points) {
    for (const Point3d& point : points)
        Click(point);
}

inline void Press(int key) {
    Velmo::Events::KeyDown(key, {});
    Velmo::Events::KeyUp(key, {});
}

inline void Escape() {
    Press(Velmo::VirtualKey::Escape);
}

inline void Enter() {
    Press(Velmo::VirtualKey::Return);
}

/// Opens the dimension editor with Tab and answers it. False if it did not open, or the text was not understood.
inline bool Type(const std::string& text) {
    // Stays false if the editor's message doesn't arrive while Tab is being pressed, since the
    // result is returned straight afterwards.
    bool understood = false;
    // Must be listening before Tab is pressed. It lives only for this call, as its handler refers
    // to local variables.
    Velmo::MessageListener editor;
    editor.On(Velmo::kShowDimensionEditor, [&](const Velmo::DimensionEditorArguments& arguments) {
        const auto id = std::any_cast<uint64_t>(arguments.at(Velmo::kShowDimensionEditorDimIDArg));
        understood = Velmo::HandleHUDTextInput(id, text);
    });
    Press(Velmo::VirtualKey::Tab);
    return understood;
}

inline void Do(const std::string& command) {
    EXPECT_TRUE(Velmo::Commands::DoCommand(command)) << command;
}

// Goes into the history of the current edit context, whereas Measure and Bounds ask for the
// model's own history. A failure is recorded but doesn't end the test.
inline Gryph::ObjectID AddBox(const Point3d& min = {0, 0, 0}, const Point3d& max = {10, 10, 10}) {
    Gryph::ObjectID body = Gryph::INVALID_ID;
    EXPECT_TRUE(Gryph::APIAddBox(Velmo::EditContext::Current().history, min, max, body));
    return body;
}

inline void Select(const Gryph::ObjectIDs& objects) {
    Velmo::EditContext::Current().Select(objects);
}

/// Of the whole sketch.
inline Gryph::Measurement Measure() {
    Gryph::Measurement measurement;
    EXPECT_TRUE(Gryph::APIMeasureReadOnly(Velmo::Model::GetHistoryID(), Gryph::INVALID_ID, measurement));
    return measurement;
}

inline Gryph::Interval3d Bounds() {
    Gryph::Interval3d box;
    EXPECT_TRUE(Gryph::APIGetBoxReadOnly(Velmo::Model::GetHistoryID(), Gryph::INVALID_ID, box));
    return box;
}

// Compares the two corners with a tolerance of 1e-4, and prints both boxes as JSON when they
// differ.
inline testing::AssertionResult IsNear(const Gryph::Interval3d& actual, const Gryph::Interval3d& expected) {
    if (actual.min.isEqual(expected.min, 1e-4) && actual.max.isEqual(expected.max, 1e-4))
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << json(actual) << " is not " << json(expected);
}

} // namespace User

/// A running core with a view.
class ToolFixture : public CoreFixture {
protected:
    // The base class is constructed before this body runs, so the core is up when the view opens.
    ToolFixture() { User::OpenView(); }
};
