/*
 * Checks which calls the journal writes, by running edits, tools and commands between Start() and
 * Stop() and searching the text of the file. The types given to Start() decide what may appear, so
 * tests look both for calls that must be there and for calls that must not. Written calls are
 * matched with their four-space indent, and their order is checked by comparing positions in the
 * text.
 */
#include "core/app/Settings.h"
#include "core/commands/CommandNames.h"
#include "core/commands/Commands.h"
#include "core/tools/Events.h"
#include "core/undo/UndoManagement.h"
#include "gryph/journal/Journal.h"
#include "testing/ToolFixture.h"

#include <QTemporaryDir>
#include <gmock/gmock.h>

#include <algorithm>
#include <fstream>
#include <sstream>

using namespace Velmo;
using namespace User;
using testing::HasSubstr;
using testing::Not;

namespace {

/// Journals the root history of the sketch into a scratch file.
class CoreJournal : public ToolFixture {
protected:
    // A failed assertion here leaves only this helper, and the test body goes on.
    void Start(const std::vector<std::string>& types) {
        ASSERT_TRUE(Gryph::APIEnableJournalingTypes(types, false));
        ASSERT_TRUE(Gryph::APIEnableJournaling(Model::GetHistoryID(), path));
    }

    /// The written calls, each on a line of its own.
    std::string Stop() {
        // Journaling ends before the file is read. This is an EXPECT because an ASSERT cannot
        // stand in a function that returns a value.
        EXPECT_TRUE(Gryph::APIDisableJournaling(nullptr));
        std::ifstream file(path);
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }

    void DrawRectangle() {
        Tools::StartTool(ToolType::Rectangle);
        // The clicks are opposite corners of a rectangle 8 by 5 in the plane z = 0.
        Clicks({{0, 0, 0}, {8, 5, 0}});
        Escape();
    }

    // Must stay declared before `path`, whose initializer uses it. The directory goes with the
    // fixture.
    QTemporaryDir folder;
    std::string path = folder.filePath("journal.js").toStdString();
};

TEST_F(CoreJournal, AToolsEditsAreWrittenWhenItsInputIsNot) {
    Start({"Gryph"});
    DrawRectangle();
    const std::string text = Stop();
    EXPECT_THAT(text, HasSubstr("    Gryph.APIAddPolyline(0, [[0.0,0.0,0.0],"));
    EXPECT_THAT(text, Not(HasSubstr("    Velmo.")));
}

TEST_F(CoreJournal, JournaledInputHidesTheEditsThatItCauses) {
    // "Gryph" is enabled here too, so the polyline is missing because the input that caused it was
    // written, not because its type was off. Replaying both would draw it twice.
    Start({"Gryph", "VelmoInputEvents", "VelmoStartTool"});
    DrawRectangle();
    const std::string text = Stop();
    EXPECT_THAT(text, HasSubstr("    Velmo.Tools.StartTool(" + std::to_string(int(ToolType::Rectangle)) + ");\n"));
    EXPECT_THAT(text, HasSubstr("    Velmo.Events.MouseDown(["));
    EXPECT_THAT(text, HasSubstr("    Velmo.Events.KeyDown("));
    EXPECT_THAT(text, Not(HasSubstr("Gryph.APIAddPolyline")));
}

TEST_F(CoreJournal, ASetterIsWrittenEvenWhenItChangesNothing) {
    Start({"VelmoCameraUpdated"});
    // Sets the value it already has, so the line cannot come from a change.
    SetSnap(GetSnap());
    Graphics::UpdateCamera();
    // An edit whose type is not enabled, to show that the setters do not bring others along.
    AddBox();
    const std::string text = Stop();
    EXPECT_THAT(text, HasSubstr("    Velmo.SetSnap(" + std::string(GetSnap() ? "true" : "false") + ");\n"));
    EXPECT_THAT(text, HasSubstr("    Velmo.Cameras.SetCamera({"));
    EXPECT_THAT(text, Not(HasSubstr("Gryph.APIAddBox")));
}

TEST_F(CoreJournal, UndoAndRedoAreWrittenFromEveryCaller) {
    Start({"Gryph"});
    AddBox();
    AddBox();
    Commands::DoCommand(kEditUndo);
    Commands::DoCommand(kEditRedo);
    const UndoManagement::StateID first = UndoManagement::GetHistoryStates(Model::GetHistoryID()).front();
    UndoManagement::RollTo(Model::GetHistoryID(), first, true);
    const std::string text = Stop();
    const std::size_t undo = text.find("    Velmo.UndoManagement.Undo(");
    const std::size_t redo = text.find("    Velmo.UndoManagement.Redo(");
    const std::size_t roll = text.find("    Velmo.UndoManagement.RollTo(" + std::to_string(Model::GetHistoryID()) +
                                       ", " + std::to_string(first) + ", true);");
    // find() answers npos, the largest value, for a missing call, and nothing is greater than
    // that. Each comparison thus also proves that its left call was written; only the last,
    // `roll`, needs a check of its own.
    EXPECT_LT(text.find("Gryph.APIAddBox"), undo);
    EXPECT_LT(undo, redo);
    EXPECT_LT(redo, roll);
    EXPECT_NE(roll, std::string::npos) << text;
}

TEST_F(CoreJournal, AStepOfSeveralCallsIsWrittenAsOneAndARolledBackStepNotAtAll) {
    Start({"Gryph"});
    Select({AddBox(), AddBox({15, 0, 0}, {25, 10, 10})});
    // The cutter spans x from 5 to 20 and so reaches into the second box, which starts at 15.
    AddBox({5, -2, 5}, {20, 12, 14});
    // The cut copies its cutter for the first solid, then cuts each.
    Do(kToolsBoolCutContextMenu);
    // At z = 14 the click lies on the cutter's top, 4 above the top of the second box.
    Click({12, 3, 14});
    Enter();
    EXPECT_FALSE(RunOperation("Refused", [] {
        // No other box here has a coordinate of 40, so "[40.0" in the journal could only come from
        // this refused step.
        AddBox({40, 0, 0}, {41, 1, 1});
        return Gryph::Result::Bad("Refused.");
    }));
    const std::string text = Stop();
    const std::size_t open =
        text.find("    Velmo.UndoManagement.OpenState();\n    Gryph.APICopyOrSketchAndTransformObjects(");
    const std::size_t apply = text.find("    Velmo.UndoManagement.ApplyState(\"Cut Geometry\");\n");
    ASSERT_NE(open, std::string::npos) << text;
    ASSERT_NE(apply, std::string::npos) << text;
    const std::string step = text.substr(open, apply - open);
    // The piece runs from OpenState up to, but without, ApplyState: one line to open, one copy and
    // two cuts make 4.
    EXPECT_EQ(std::ranges::count(step, '\n'), 4) << step;
    EXPECT_THAT(text, Not(HasSubstr("[40.0")));
}

TEST_F(CoreJournal, AnIdleViewWritesNoTicksButTheTimeComesBeforeTheNextEvent) {
    Start({"VelmoInputEvents"});
    // 400 ticks of 0.05 s add up to 20 s, which must come out as a single Tick. The tolerance
    // below allows for rounding, as 0.05f is not exact.
    for (int tick = 0; tick < 400; ++tick)
        Events::Tick(0.05f);
    Events::MouseMove({0.5, 0.5}, MouseButton::None, KeyboardModifier::None);
    // No event follows these ticks, so their time must not be written, not even when journaling
    // stops.
    for (int tick = 0; tick < 400; ++tick)
        Events::Tick(0.05f);
    const std::string text = Stop();
    const std::string call = "    Velmo.Events.Tick(";
    const std::size_t tick = text.find(call);
    ASSERT_NE(tick, std::string::npos) << text;
    EXPECT_NEAR(std::stod(text.substr(tick + call.size())), 20, 1e-4);
    EXPECT_EQ(text.find(call, tick + 1), std::string::npos) << text;
    EXPECT_LT(tick, text.find("    Velmo.Events.MouseMove("));
}

} // namespace
