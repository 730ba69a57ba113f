/*
 * Runs sample and handwritten graphs through the Kinetra CLI in a real window and checks the
 * groups, volumes, tools and journal that result. The work is asynchronous: a test starts it with
 * wait set to false, lets WaitUntil process events until a condition holds, and then compares.
 * Insert does this for a sample, KinetraGroups and HistoryOf lead from the sketch to a group's
 * history, and GetRunnerForHistory from there to its runner. Runners are also held outside the
 * tests, so dropping a local pointer does not end one; ClearKinetraRunners is called for that, at
 * the latest by the fixture's destructor.
 */
#include "ui/visualprogramming/KinetraRunner.h"
#include "core/document/Model.h"
#include "core/files/Files.h"
#include "core/kinetra/Kinetra.h"
#include "core/layers/Layers.h"
#include "core/system/FileSystem.h"
#include "core/tools/ToolManager.h"
#include "core/undo/UndoManagement.h"
#include "gryph/Groups.h"
#include "gryph/Histories.h"
#include "gryph/Measures.h"
#include "gryph/Objects.h"
#include "gryph/journal/Journal.h"
#include "gryph/scripting/ScriptInstance.h"
#include "ui/panels/tests/PanelFixture.h"
#include "ui/plugins/ScriptQtAPI.h"
#include "ui/visualprogramming/KinetraWidget.h"

#include <QComboBox>
#include <QPointer>
#include <QPushButton>
#include <QSlider>
#include <QToolButton>

#include <chrono>
#include <filesystem>

using namespace Velmo;

namespace {

/// A real window whose Kinetra groups are made by the real CLI.
class KinetraRunnerTest : public PanelFixture {
protected:
    // Ends the runners while the window of the base class still exists, since base classes are
    // destroyed after this body.
    ~KinetraRunnerTest() override { KinetraRunner::ClearKinetraRunners(); }

    static std::string Sample(const std::string& name) {
        // Joined without a separator, so the data folder has to end with one.
        return Velmo::FileSystem::GetInstalledDataFolder() + "Kinetra Samples/" + name + ".ktg";
    }

    /// Lets the link, the bake timer and the rebuilds run until the condition holds.
    static bool WaitUntil(const std::function<bool()>& condition) {
        // The steady clock keeps the limit of 60 seconds true when the system time is changed. The
        // condition is called many times, and once more at the end, so it must have no side
        // effects.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!condition() && std::chrono::steady_clock::now() < end) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
            Settle();
        }
        return condition();
    }

    /// The instances of Kinetra groups in the sketch.
    static Gryph::GroupInstancePaths KinetraGroups() {
        // Keeps the order in which the instances are listed; tests take the last one for the
        // newest insert.
        Gryph::ObjectIDs instances;
        EXPECT_TRUE(
            Gryph::APIGetAllObjectsByTypeReadOnly(Model::GetHistoryID(), Gryph::nObjectType::Instance, instances));
        Gryph::GroupInstancePaths groups;
        for (const Gryph::ObjectID instance : instances) {
            Gryph::HistoryID history = Gryph::INVALID_ID;
            EXPECT_TRUE(Gryph::APIGetGroupReferencedHistoryReadOnly(Model::GetHistoryID(), instance, history));
            if (Kinetra::IsKinetraHistory(history))
                groups.push_back({{Model::GetHistoryID(), instance}});
        }
        return groups;
    }

    static Gryph::HistoryID HistoryOf(const Gryph::GroupInstancePath& group) {
        Gryph::HistoryID history = Gryph::INVALID_ID;
        EXPECT_TRUE(
            Gryph::APIGetGroupReferencedHistoryReadOnly(group.GetFinalHistoryID(), group.GetFinalObjectID(), history));
        return history;
    }

    /// Inserts a sample at the origin and waits for its first bake.
    std::shared_ptr<KinetraRunner> Insert(const std::string& name) {
        // Counted first, because tests insert into sketches that already hold groups.
        const std::size_t before = KinetraGroups().size();
        std::shared_ptr<KinetraRunner> runner = KinetraRunner::CreateUnboundRunner();
        EXPECT_TRUE(runner->AddKTGInstance(Sample(name), false, true, false));
        // Both parts are needed: the group may be there while the runner is still busy, and a
        // runner that is idle may not have made one.
        EXPECT_TRUE(WaitUntil([&] { return KinetraGroups().size() == before + 1 && !runner->IsRunningOrBaking(); }));
        return runner;
    }

    /// In cubic feet; the graph's lengths are the sketch's units, here feet.
    static double Volume() { return std::round(Massing::Volume() * 1e6) / 1e6; }
};

} // namespace

TEST_F(KinetraRunnerTest, ASampleBecomesAGroupThatRunsAgainWithNewValuesAndUndoesInOneStep) {
    const std::shared_ptr<KinetraRunner> runner = Insert("Box with Volume");
    ASSERT_EQ(KinetraGroups().size(), 1u);
    // The sample is 3 wide, 2.5 high and 2 deep, which makes 15. Volume rounds to six decimals, so
    // it can be compared exactly.
    EXPECT_EQ(Volume(), 15);
    const Gryph::HistoryID history = HistoryOf(KinetraGroups()[0]);
    EXPECT_EQ(KinetraRunner::GetRunnerForHistory(history), runner);
    EXPECT_TRUE(runner->IsCLIRunning());

    // A slider in Properties, and Run.
    Open("PropertyDock");
    Selection::SetSelections(KinetraGroups());
    Settle();
    auto* width = Find<QWidget>("width")->findChild<QSlider*>();
    // Ten positions of the slider take the width from 3 to 4.
    width->setValue(width->value() + 10);
    auto* run = Find<QPushButton>("KinetraActionButton");
    EXPECT_EQ(run->text().trimmed(), "Run (modified)");
    run->click();
    // click has already emitted pressed. This emits it once more, whatever the state of the
    // button, and the single undo below must still take everything back.
    emit run->pressed();
    // 4 * 2.5 * 2 = 20.
    ASSERT_TRUE(WaitUntil([&] { return Volume() == 20; })) << Volume();
    // The same CLI took the values.
    EXPECT_TRUE(runner->IsCLIRunning());
    EXPECT_EQ(runner->GetGraph().GetNode("width")["InputValue"], 4);

    // One undo takes back the geometry and the value.
    ASSERT_TRUE(UndoManagement::Undo());
    Settle();
    EXPECT_EQ(Volume(), 15);
    // The runner is looked up anew by the history, whose id stays the same through run and undo.
    EXPECT_EQ(KinetraRunner::GetRunnerForHistory(history)->GetGraph().GetNode("width")["InputValue"], 3);
}

TEST_F(KinetraRunnerTest, EveryChangeMarksRunModifiedUntilRunAlsoAfterAnotherInsertAndNew) {
    Open("PropertyDock");
    // Looked up at each use, because the panel may replace its buttons when it is rebuilt.
    const auto run = [this] { return Find<QPushButton>("KinetraActionButton"); };
    const auto change = [this](int by) {
        auto* width = Find<QWidget>("width")->findChild<QSlider*>();
        width->setValue(width->value() + by);
    };
    for (int insert = 0; insert < 3; ++insert) {
        // The third insert goes into a new file, after the groups of the first two and their
        // customizers have been in use.
        if (insert == 2)
            ASSERT_TRUE(NewFile(true));
        Insert("Box with Volume");
        ASSERT_FALSE(KinetraGroups().empty());
        Selection::SetSelections({KinetraGroups().back()});
        Settle();
        EXPECT_EQ(run()->text().trimmed(), "Run");
        for (int round = 0; round < 2; ++round) {
            SCOPED_TRACE("insert " + std::to_string(insert) + ", round " + std::to_string(round));
            // Moves by 1 and then by 2 positions, so both rounds give a volume that differs from
            // the one before.
            change(round + 1);
            EXPECT_EQ(run()->text().trimmed(), "Run (modified)");
            const double before = Volume();
            // Run and Edit Embedded Graph.
            std::vector<QPointer<QPushButton>> box;
            for (QPushButton* button : run()->parentWidget()->findChildren<QPushButton*>("KinetraActionButton"))
                box.emplace_back(button);
            ASSERT_EQ(box.size(), 2u);
            // No events are processed between this and the checks that follow, so the runner has
            // to be busy and the buttons disabled by the time the signal returns. The QPointers
            // turn null if the box is deleted instead.
            emit box[0]->pressed();
            // The box stays while the group runs, its buttons held back.
            ASSERT_TRUE(KinetraRunner::IsCurrentRunnerBusy());
            for (const QPointer<QPushButton>& button : box)
                EXPECT_TRUE(button && button->isVisibleTo(dock) && !button->isEnabled());
            EXPECT_EQ(box[0]->text().trimmed(), "Run");
            // A changed volume alone is not enough, since the runner can still be busy after the
            // geometry has arrived.
            ASSERT_TRUE(WaitUntil([&] { return Volume() != before && !KinetraRunner::IsCurrentRunnerBusy(); }));
            Settle();
            EXPECT_EQ(run()->text().trimmed(), "Run");
            EXPECT_TRUE(run()->isEnabled());
        }
    }
}

TEST_F(KinetraRunnerTest, TheGroupsNameNamesTheCopyOfTheGraphThatARunOpens) {
    const std::shared_ptr<KinetraRunner> runner = Insert("Box with Volume");
    EXPECT_EQ(std::filesystem::path(runner->GetKTGFileName()).filename(), "VelmoKinetra (Velmo).ktg");
    const Gryph::HistoryID history = HistoryOf(KinetraGroups()[0]);
    ASSERT_TRUE(Model::SetGroupHistoryName(history, "Tower"));
    // Ends the running session, so that the next bake has to open a copy of the graph anew, under
    // the group's new name.
    ASSERT_TRUE(runner->ExitKinetra(true));
    ASSERT_TRUE(runner->BakeToVelmo());
    ASSERT_TRUE(WaitUntil([&] { return !runner->IsRunningOrBaking(); }));
    EXPECT_EQ(std::filesystem::path(runner->GetKTGFileName()).filename(), "Tower (Velmo).ktg");
    EXPECT_EQ(Volume(), 15);

    // A copy that cannot be written cannot be edited: the launch fails, says why, and leaves the runner idle.
    std::filesystem::remove(runner->GetKTGFileName());
    // Puts a folder in the place of the file. It has a folder inside, so it can neither be written
    // as a file nor simply be removed.
    std::filesystem::create_directories(std::filesystem::path(runner->GetKTGFileName()) / "in the way");
    EXPECT_FALSE(runner->LaunchSandboxForEdit(false));
    EXPECT_THAT(BalloonTexts(), testing::HasSubstr("This directory is read-only."));
    EXPECT_FALSE(runner->IsSandboxRunning());
}

TEST_F(KinetraRunnerTest, TwoInsertsOfOneSampleAreIndependent) {
    const std::shared_ptr<KinetraRunner> first = Insert("Box with Volume");
    const std::shared_ptr<KinetraRunner> second = Insert("Box with Volume");
    ASSERT_EQ(KinetraGroups().size(), 2u);
    EXPECT_NE(first, second);
    EXPECT_EQ(Volume(), 30);
    ASSERT_TRUE(second->SetNodeValues({{"height", 5}}, false));
    // The second box becomes 3 * 5 * 2 = 30, beside the 15 of the first.
    ASSERT_TRUE(WaitUntil([&] { return Volume() == 45; })) << Volume();
    EXPECT_EQ(first->GetGraph().GetNode("height")["InputValue"], 2.5);
}

TEST_F(KinetraRunnerTest, TheTowerBakesEachNodeIntoAGroupOfItsOwn) {
    const std::shared_ptr<KinetraRunner> runner = Insert("Tower");
    std::map<std::string, Gryph::HistoryID> bakes;
    ASSERT_TRUE(Kinetra::GetBakeNodeToHistoryMap(runner->GetGraph().GetHistory(), bakes));
    EXPECT_EQ(bakes.size(), 2u);
    // Eight floors of 12 by 12 by 0.3 are 345.6, and a core of 4 by 4 over eight storeys of 3.2 is
    // 409.6, together 755.2. The two are separate groups, so where they overlap both count.
    EXPECT_NEAR(Volume(), 8 * 12 * 12 * 0.3 + 4 * 4 * 8 * 3.2, 1e-6);
    EXPECT_NE(Layers::GetLayerID("Tower Floors"), Gryph::INVALID_ID);
    EXPECT_NE(Layers::GetLayerID("Tower Core"), Gryph::INVALID_ID);
}

TEST_F(KinetraRunnerTest, AGraphWithoutBakeNodeOrWithAFaultSaysSoAndLeavesTheRunnerIdle) {
    const std::string noBake = TempPath("Nothing.ktg");
    // The temporary stream is closed at the end of the statement, so the file is complete before
    // the runner reads it.
    std::ofstream(noBake) << R"({"Nodes": [{"Id": "a", "ConcreteType": "NodeKit.Input.DoubleInput, NodeKit"}]})";
    std::shared_ptr<KinetraRunner> runner = KinetraRunner::CreateUnboundRunner();
    runner->AddKTGInstance(noBake, false, true, false);
    // Checked without waiting: a graph with no bake node is turned down within the call.
    EXPECT_THAT(BalloonTexts(), testing::HasSubstr("SendToVelmo"));
    EXPECT_FALSE(runner->IsBusy());

    const std::string broken = TempPath("Broken.ktg");
    // The nodes a and b take their input from each other, so neither can be computed and no
    // geometry gets to the bake node.
    std::ofstream(broken) << R"({"Nodes": [
        {"Id": "a", "ConcreteType": "NodeKit.Math.Add, NodeKit", "Inputs": {"a": {"Node": "b"}}},
        {"Id": "b", "ConcreteType": "NodeKit.Math.Add, NodeKit", "Inputs": {"a": {"Node": "a"}}},
        {"Id": "out", "ConcreteType": "Velmo.SendToVelmo, VelmoPackage", "Inputs": {"geometry": {"Node": "a"}}}],
        "View": {"NodeViews": [{"Id": "out", "IsSetAsOutput": true}]}})";
    runner = KinetraRunner::CreateUnboundRunner();
    runner->AddKTGInstance(broken, false, true, false);
    ASSERT_TRUE(WaitUntil([&] { return !runner->IsRunningOrBaking(); }));
    EXPECT_THAT(BalloonTexts(), testing::HasSubstr("did not receive geometry"));
    EXPECT_TRUE(KinetraGroups().empty());
    // A failed bake must also close the undo state it works in, or later changes would fall into
    // it.
    EXPECT_FALSE(UndoManagement::StateManager::CreatingState());
}

TEST_F(KinetraRunnerTest, ThePanelListsTheSamplesAndAClickBakesOneForPlacing) {
    Open("KinetraWidget");
    auto* folders = Find<QComboBox>("DirectoriesComboBox");
    EXPECT_EQ(folders->currentText(), "Kinetra Samples");
    // Find throws when there is no such widget, which is how both the presence and, further down,
    // the absence of a tile are checked.
    for (const char* sample : {"Box with Volume", "Tower", "Stair", "3D Text", "Columns along a Selection"})
        EXPECT_NO_THROW(Find<QToolButton>(sample)) << sample;
    // Samples have no menu of their own.
    EXPECT_EQ(Find<QToolButton>("Stair")->menu(), nullptr);

    // The filter ignores case: "sta" keeps "Stair" and drops "Tower".
    Find<QLineEdit>("FilterBox")->setText("sta");
    EXPECT_NO_THROW(Find<QToolButton>("Stair"));
    EXPECT_THROW(Find<QToolButton>("Tower"), std::runtime_error);
    Find<QLineEdit>("FilterBox")->clear();

    Find<QToolButton>("Stair")->click();
    // A click does not insert directly. The baked group hangs on the tool until the user places
    // it, so the sketch has no group yet.
    ASSERT_TRUE(WaitUntil([] { return ToolManager::Instance().GetActiveTool().GetType() == ToolType::AddAsset; }));
    EXPECT_TRUE(KinetraGroups().empty());
}

TEST_F(KinetraRunnerTest, AGroupRunsAgainAfterItsSketchIsSavedItsGraphFileDeletedAndVelmoRestarted) {
    const std::string graph = TempPath("Mine.ktg");
    // A copy, because the test deletes the file later and the installed sample must stay.
    std::filesystem::copy_file(Sample("Box with Volume"), graph);
    std::shared_ptr<KinetraRunner> runner = KinetraRunner::CreateUnboundRunner();
    ASSERT_TRUE(runner->AddKTGInstance(graph, false, true, false));
    ASSERT_TRUE(WaitUntil([&] { return KinetraGroups().size() == 1 && !runner->IsRunningOrBaking(); }));
    const std::string sketch = TempPath("Sketch.vmd");
    ASSERT_TRUE(SaveFile(sketch));
    // What a restart of the program ends: the runners and their CLIs.
    runner.reset();
    KinetraRunner::ClearKinetraRunners();
    std::filesystem::remove(graph);

    Restart();
    ASSERT_TRUE(OpenFile(sketch));
    ASSERT_EQ(KinetraGroups().size(), 1u);
    EXPECT_EQ(Volume(), 15);
    // The history is taken from the reopened sketch, since an id from before the restart need not
    // be valid. With the graph file gone, the runner has to work from what the sketch holds.
    runner = KinetraRunner::GetRunnerForHistory(HistoryOf(KinetraGroups()[0]));
    ASSERT_TRUE(runner->SetNodeValues({{"depth", 4}}, false));
    // 3 * 2.5 * 4 = 30.
    ASSERT_TRUE(WaitUntil([&] { return Volume() == 30; })) << Volume();
}

TEST_F(KinetraRunnerTest, NewValuesAndSelectionsAreJournaledAsTheCallsThatReplayThem) {
    const std::string path = TempPath("journal.js");
    ASSERT_TRUE(Gryph::APIEnableJournalingTypes({"VelmoKinetra"}, true));
    ASSERT_TRUE(Gryph::APIEnableJournaling(Model::GetHistoryID(), path));
    // No group has to exist for these calls: a runner is returned for the number 12 and for the
    // invalid id as well, and what counts is the line each call writes.
    KinetraRunner::GetRunnerForHistory(12)->SetNodeValues(json::object(), false);
    KinetraRunner::GetRunnerForHistory(Gryph::INVALID_ID)->SetNodeValues({{"width", 2.5}}, true);
    KinetraRunner::GetRunnerForHistory(12)->FinishSelection({{"pick", "[]"}}, false);
    ASSERT_TRUE(Gryph::APIDisableJournaling(nullptr));
    ASSERT_TRUE(Gryph::APIEnableJournalingTypes({"Gryph"}, false));

    std::ifstream file(path);
    std::vector<std::string> calls;
    // Takes the calls out of the code around them by their indent of four spaces, which substr
    // then cuts off.
    for (std::string line; std::getline(file, line);)
        if (line.starts_with("    Velmo.Kinetra."))
            calls.push_back(line.substr(4));
    // An invalid id is written by its name, not as a number. FinishSelection names no history and
    // is written with true although it was called with false.
    EXPECT_EQ(calls, (std::vector<std::string>{
                         "Velmo.Kinetra.SetNodeValues(12, {}, false);",
                         R"(Velmo.Kinetra.SetNodeValues(Gryph.INVALID_ID, {"width":2.5}, true);)",
                         R"(Velmo.Kinetra.FinishSelection({"pick":"[]"}, true);)",
                     }));
}

TEST_F(KinetraRunnerTest, PickedGeometryReachesTheGraphWhetherPlacedOrInsertedDirectly) {
    const std::string graph = TempPath("Lift.ktg");
    // The picked geometry is moved up by 5 and sent back, so the result can be told from the
    // original by its height.
    std::ofstream(graph) << R"({"Nodes": [
        {"Id": "pick", "ConcreteType": "Velmo.SelectFromVelmo, VelmoPackage", "Name": "Geometry"},
        {"Id": "lift", "ConcreteType": "NodeKit.Transform.Move, NodeKit", "Inputs": {"geometry": {"Node": "pick"}, "z": 5}},
        {"Id": "send", "ConcreteType": "Velmo.SendToVelmo, VelmoPackage", "Inputs": {"geometry": {"Node": "lift"}}}],
        "View": {"NodeViews": [{"Id": "pick", "IsSetAsInput": true}, {"Id": "send", "IsSetAsOutput": true}]}})";
    const Gryph::ObjectID box = AddBox({0, 0, 0}, {2, 2, 2});
    // A list of paths, each of them a list of steps with a history and an object; here one path of
    // one step.
    const json picked = json::array({json::array({{{"history", Model::GetHistoryID()}, {"object", box}}})});
    const double boxVolume = Volume();
    // As the selection action hands them, by node id and as text; and as a script may, the paths alone.
    for (const auto& [insertDirectly, items] : {std::pair(false, json{{"pick", picked.dump()}}), {true, picked}}) {
        SCOPED_TRACE(items.dump());
        std::shared_ptr<KinetraRunner> runner = KinetraRunner::CreateUnboundRunner();
        const std::size_t before = KinetraGroups().size();
        ASSERT_TRUE(runner->AddKTGInstance(graph, false, insertDirectly, false));
        // The graph needs geometry, so AddKTGInstance starts the selection tool, and the bake
        // follows FinishSelection.
        ASSERT_EQ(ToolManager::Instance().GetActiveTool().GetType(), ToolType::FilteredSelection);
        runner->FinishSelection(items, false);
        ASSERT_TRUE(WaitUntil([&] { return KinetraGroups().size() == before + 1 && !runner->IsRunningOrBaking(); }));
        EXPECT_TRUE(std::filesystem::exists(runner->GetSelectionSATPath("pick")));
        Gryph::Interval3d lifted;
        ASSERT_TRUE(Gryph::APIGetBoxReadOnly(Model::GetHistoryID(), KinetraGroups().back().GetFinalObjectID(), lifted));
        // The box starts at height 0, so its lifted copy starts at 5.
        EXPECT_NEAR(lifted.min.z, 5, 1e-9);
        // The original box, the copies from before and the new one: 8 * 2 = 16 in the first round,
        // 8 * 3 = 24 in the second.
        EXPECT_NEAR(Volume(), boxVolume * (before + 2), 1e-6);
        EXPECT_NE(ToolManager::Instance().GetActiveTool().GetType(), ToolType::FilteredSelection);
    }

    // New values may pick anew: the kept CLI lifts a bigger box instead.
    const std::shared_ptr<KinetraRunner> runner = KinetraRunner::GetRunnerForHistory(HistoryOf(KinetraGroups().back()));
    const Gryph::ObjectID bigger = AddBox({5, 0, 0}, {8, 3, 3});
    const json other = json::array({json::array({{{"history", Model::GetHistoryID()}, {"object", bigger}}})});
    ASSERT_TRUE(runner->SetNodeValues({{"pick", other}}, false));
    // The first box and the first copy keep 8 each. The bigger box of 3 by 3 by 3 adds 27, and so
    // does the second copy, which is made from it now: 70 in all.
    ASSERT_TRUE(WaitUntil([&] { return Volume() == 8 * 2 + 27 * 2; })) << Volume();
    // The selection was passed as JSON but is kept as text, the same form that the first round
    // passed.
    EXPECT_EQ(runner->GetGraph().GetSelection("pick"), other.dump());
}

TEST_F(KinetraRunnerTest, TheSelectionToolEndsAtOnceWhenTheRunnerItPicksForGoes) {
    std::shared_ptr<KinetraRunner> runner = KinetraRunner::CreateUnboundRunner();
    EXPECT_TRUE(runner->AddKTGInstance(Sample("Columns along a Selection"), false, true, false));
    EXPECT_EQ(ToolManager::Instance().GetActiveTool().GetType(), ToolType::FilteredSelection);
    // A runner that another picks for keeps the tool.
    KinetraRunner::CreateUnboundRunner();
    EXPECT_EQ(ToolManager::Instance().GetActiveTool().GetType(), ToolType::FilteredSelection);

    runner.reset();
    KinetraRunner::ClearKinetraRunners();
    // No Settle before this check: the tool has to end together with the runner, as it would
    // otherwise report to one that is gone.
    EXPECT_NE(ToolManager::Instance().GetActiveTool().GetType(), ToolType::FilteredSelection);
    EXPECT_TRUE(KinetraGroups().empty());
}

TEST_F(KinetraRunnerTest, ARunnerStillReloadsItsGraphOnUndoAfterKinetraDropsItsSubscriptions) {
    const auto graph = [](const std::string& id) {
        return json{{"Nodes", {{{"Id", id}, {"ConcreteType", "NodeKit.Input.DoubleInput, NodeKit"}}}}}.dump();
    };
    Gryph::HistoryID history = Gryph::INVALID_ID;
    ASSERT_TRUE(Gryph::APICreateHistory(history, true));
    ASSERT_TRUE(Kinetra::SetKinetraFile(history, graph("a"), "guid"));
    const std::shared_ptr<KinetraRunner> runner = KinetraRunner::GetRunnerForHistory(history);
    // Stands in for a real undo: it sends just the message, on which the runner reads the graph
    // from the history again.
    const auto undone = [&] { kModelChanged.Broadcast({.history = history, .kind = Gryph::ChangeKind::Undo}); };
    undone();
    ASSERT_TRUE(runner->GetGraph().GetNode("a").is_object());

    // Kinetra asks for the messages that the runner hears anyway; the session's end unsubscribes Kinetra only.
    for (const std::string& name : {kModelChanged.GetName(), kSelectionsChanged.GetName()})
        runner->DoServerCommand({{"cmd", "subscribe"}, {"params", {{"message", name}}}}, nullptr);
    ASSERT_TRUE(runner->ExitKinetra(false));
    ASSERT_TRUE(Kinetra::SetKinetraFile(history, graph("b"), "guid"));
    undone();
    // Had the runner lost its own subscription with those of Kinetra, it would still hold the
    // graph with node "a".
    EXPECT_TRUE(runner->GetGraph().GetNode("b").is_object());
}

TEST_F(KinetraRunnerTest, ScriptsInsertThroughThePanelOfTheWindow) {
    // Answers come back as text, so the results below are compared with strings.
    const auto call = [](json arguments) { return ScriptQtAPI::Instance()->GetScriptInstance()->CallAPI(arguments); };
    EXPECT_EQ(call({{"TestAPI", "Velmo.Kinetra.AddKTGInstance"},
                    {"ktgFileName", Sample("Box with Volume")},
                    {"bJustInsertKTGIntoScene", true}}),
              "true");
    ASSERT_TRUE(WaitUntil([&] { return KinetraGroups().size() == 1; }));
    // A file that holds no graph inserts nothing, and says so.
    EXPECT_EQ(call({{"TestAPI", "Velmo.Kinetra.AddKTGInstance"}, {"ktgFileName", TempPath("missing.ktg")}}), "false");
    EXPECT_THAT(BalloonTexts(), testing::HasSubstr("did not receive geometry"));
    EXPECT_EQ(Volume(), 15);
    // The panel's runner has picked nothing.
    EXPECT_EQ(call({{"TestAPI", "Velmo.Kinetra.FinishSelection"}, {"selectedItems", json::object()}}), R"("{}")");
    // Without a file name the answer is null, unlike the false of a call that was carried out and
    // failed.
    EXPECT_EQ(call({{"TestAPI", "Velmo.Kinetra.AddKTGInstance"}}), "null");
}

TEST_F(KinetraRunnerTest, BakeOptionsOfTheWrongKindAreDroppedAndTheBakeGoesOn) {
    json graph = json::parse(std::ifstream(Sample("Box with Volume")));
    // Gives the bake node, whose id is "send", a number as its layer and another number as a flag
    // inside its attributes.
    for (json& node : graph["Nodes"])
        if (node["Id"] == "send")
            node["VelmoBakeOptions"] = {{"Velmo::BakeOption::SetLayer", 5},
                                        {"Velmo::BakeOption::SetAttribute", {{"Use", 3}}}};
    const std::string path = TempPath("Options.ktg");
    std::ofstream(path) << graph.dump();
    std::shared_ptr<KinetraRunner> runner = KinetraRunner::CreateUnboundRunner();
    ASSERT_TRUE(runner->AddKTGInstance(path, false, true, false));
    ASSERT_TRUE(WaitUntil([&] { return KinetraGroups().size() == 1 && !runner->IsRunningOrBaking(); }));
    EXPECT_EQ(Volume(), 15);
    // The wrong kinds are met in the middle of a bake, and an error that broke it off there would
    // leave the undo state open.
    EXPECT_FALSE(UndoManagement::StateManager::CreatingState());
}
