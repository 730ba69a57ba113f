/*
 * Checks undo and redo through their public functions on a small model of cubes. A cube of size s
 * adds s cubed to Volume(), so the total tells which edits are in place at any moment. The tests
 * make edits loosely, in StateManager scopes, from scripts and inside groups, then roll them and
 * compare volumes, state ids, messages and notifications. Groups have histories of their own, so
 * several tests roll one history and look at what became of the other.
 */
#include "core/undo/UndoManagement.h"

#include "core/commands/Commands.h"
#include "core/document/Model.h"
#include "core/undo/UndoStep.h"
#include "gryph/Objects.h"
#include "gryph/Result.h"
#include "gryph/scripting/ScriptInstance.h"
#include "testing/ModelFixture.h"

#include <optional>
#include <ranges>

using namespace Velmo;
using namespace Velmo::UndoManagement;

using UndoTest = ModelFixture;

TEST_F(UndoTest, EachLooseEditIsAStepAndTheModifiedStateFollows) {
    MessageLog log;
    AddCube(1);
    AddCube(2, 5);
    EXPECT_TRUE(Model::IsModified());
    Commands::DoCommand(kEditUndo);
    EXPECT_EQ(Volume(), 1);
    EXPECT_TRUE(Undo());
    EXPECT_FALSE(Undo());
    EXPECT_FALSE(Model::IsModified());
    // The first cube makes the model modified and the last undo takes that back. The second cube
    // and the first undo lie between and tell nothing.
    EXPECT_EQ(log.Count(kSceneModifiedStateChanged), 2);

    Commands::DoCommand(kEditRedo);
    EXPECT_EQ(Volume(), 1);
    // The cube of size 2 is still undone here, so this edit drops its state. The sizes 1 and 3
    // remain, which makes two states.
    AddCube(3, 5);
    EXPECT_FALSE(CanRedo());
    EXPECT_EQ(GetHistoryStates(root).size(), 2u);
}

// A script makes a step of each call. Many roll back and forth one at a time, also across two that were merged in the
// middle, and an edit after undoing some forgets just those, and makes a step of an id that none had before.
TEST_F(UndoTest, ManyStepsRollOneAtATimeAndAnEditForgetsOnlyTheUndoneOnes) {
    constexpr int kSteps = 300;
    for (int i = 0; i < kSteps; ++i)
        AddCube(1, 2 * i);
    const std::vector<StateID> made = GetHistoryStates(root);
    ASSERT_EQ(made.size(), std::size_t(kSteps));
    ASSERT_TRUE(MergeStates({made[10], made[11]}));
    int undone = 0;
    while (Undo())
        ++undone;
    // The merged pair rolls as one step, so 300 states take 299 undos.
    EXPECT_EQ(undone, kSteps - 1);
    EXPECT_EQ(Volume(), 0);
    for (int i = 1; i <= kSteps / 2; ++i) {
        ASSERT_TRUE(Redo());
        // The eleventh redo is the merged pair and brings two cubes: 10 after ten redos, 12 after
        // eleven, and one more than the count from there on.
        EXPECT_EQ(Volume(), i < 11 ? i : i + 1) << i;
    }
    // After 150 redos 151 cubes stand. This one makes 152 cubes in 151 states, and the undone
    // states are forgotten.
    AddCube(1, -10);
    EXPECT_FALSE(CanRedo());
    const std::vector<StateID> kept = GetHistoryStates(root);
    ASSERT_EQ(kept.size(), std::size_t(kSteps / 2 + 1));
    EXPECT_TRUE(std::ranges::equal(kept | std::views::take(10), made | std::views::take(10)));
    // A merge keeps the id of the later state, so the pair stands at index 10 under the id of
    // made[11].
    EXPECT_EQ(kept[10], made[11]);
    EXPECT_GT(kept.back(), made.back());
    EXPECT_EQ(GetCurrentState(root), kept.back());

    while (Undo())
        ;
    EXPECT_EQ(Volume(), 0);
    while (Redo())
        ;
    EXPECT_EQ(Volume(), kSteps / 2 + 2);
    EXPECT_TRUE(notifications.empty());
}

TEST_F(UndoTest, ARollThatFailsTellsTheUserWhy) {
    AddCube(1);
    {
        // The listener lives only in this block, so its error strikes the first undo and not the
        // one after it.
        MessageListener spoiler;
        spoiler.On(kUndoRedoPerHistory, [](HistoryID) { throw Gryph::Error("The model went away."); });
        EXPECT_FALSE(Undo());
    }
    EXPECT_EQ(notifications, std::vector<std::string>{"The undo failed. The model went away."});
    // Having nothing to roll is no failure.
    notifications.clear();
    EXPECT_FALSE(Undo());
    EXPECT_TRUE(notifications.empty());
}

// The cubes kept are 1 and 8, giving 9. The one of size 10 would add 1000 and goes with its scope,
// which ends without Apply, while the scope around it carries on.
TEST_F(UndoTest, AScopeMakesOneNamedStepOrLeavesNoTrace) {
    {
        StateManager outer;
        AddCube(1);
        {
            StateManager abandoned;
            AddCube(10, 20);
        }
        StateManager inner;
        AddCube(2, 5);
        // Applying a nested scope makes no state yet. The outermost one does so, under its own
        // name.
        inner.Apply("Inner");
        outer.Apply("Two cubes");
    }
    EXPECT_EQ(Volume(), 9);
    ASSERT_EQ(GetHistoryStates(root).size(), 1u);
    EXPECT_EQ(GetStateData(GetCurrentState(root)).name, "Two cubes");

    Undo();
    // An applied scope without edits and an abandoned one with an edit must both leave the undone
    // state alone. Had either been recorded as a new edit, the Redo below would have nothing to
    // bring back.
    StateManager().Apply("Empty");
    {
        StateManager abandoned;
        AddCube(3);
    }
    EXPECT_FALSE(StateManager::CreatingState());
    EXPECT_TRUE(Redo());
    EXPECT_EQ(Volume(), 9);
}

TEST_F(UndoTest, AScriptsEditIsNamedAfterItsOutermostCall) {
    Gryph::ScriptInstance instance([](const std::string&) {}, [](const std::string&) { return std::string(); },
                                   [](const std::string&) {});
    instance.Bind("Test.AddCube", "size", [](double size) { AddCube(size); });
    instance.Bind("Test.AddNamedCube", "", [] {
        StateManager scope;
        AddCube(3);
        scope.Apply("Named Cube");
    });
    // A call within a call: the state must take the name Test.Outer, not that of the inner
    // Test.AddCube.
    instance.Bind("Test.Outer", "", [&instance] { instance.CallAPI(R"({"TestAPI": "Test.AddCube", "size": 2})"); });
    for (const char* call : {R"({"TestAPI": "Test.AddCube", "size": 1})", R"({"TestAPI": "Test.AddNamedCube"})",
                             R"({"TestAPI": "Test.Outer"})"})
        instance.CallAPI(call);
    AddCube(4);
    std::vector<std::string> names;
    for (const StateID state : GetHistoryStates(root))
        names.push_back(GetStateData(state).name);
    // A name applied by a scope wins over the name of the call, and an edit outside any call has
    // an empty name.
    EXPECT_EQ(names, (std::vector<std::string>{"Test.AddCube", "Named Cube", "Test.Outer", ""}));
}

TEST_F(UndoTest, SuspendedEditsAndRepeatedOnesJoinAStep) {
    {
        // The second cube joins the state that the first one made, since that is still the last
        // one done.
        const Suspend suspend;
        AddCube(1);
        AddCube(1, 2);
    }
    for (const double x : {4, 6}) {
        StateManager state;
        AddCube(1, x);
        // The first Slide finds a previous state of another name and stands alone; the second
        // finds its own name and joins. Undoing once therefore removes both slides and leaves the
        // two suspended cubes.
        state.Apply("Slide", {}, true);
    }
    EXPECT_EQ(GetHistoryStates(root).size(), 2u);
    Undo();
    EXPECT_EQ(Volume(), 2);
}

TEST_F(UndoTest, RollingOneHistoryTakesAlongOnlyWhatStandsInTheWay) {
    AddCube(1, 30);
    const StateID first = GetCurrentState(root);
    const Group group = AddGroup({AddCube(2)});
    AddCube(3, 10, group.history);
    const StateID inGroup = GetCurrentState(group.history);
    AddCube(4, 20);

    // With `before` set, the state itself is undone as well. Only the group's cube of 27 goes; the
    // later cube of 64 belongs to the main sketch and stays.
    ASSERT_TRUE(RollTo(group.history, inGroup, true));
    EXPECT_EQ(Volume(), 1 + 8 + 64);
    ASSERT_TRUE(Redo(group.history));

    MessageLog log;
    // Undoing the group's creation takes the edit inside it along, so the group has no current
    // state left.
    ASSERT_TRUE(RollTo(root, first, false));
    EXPECT_EQ(Volume(), 1);
    EXPECT_EQ(GetCurrentState(group.history), kNoState);
    EXPECT_EQ(log.Count(kUndoRedoMultipleHistoriesEnded), 1);

    // Redoing the edit needs the group back first, so its cube of 8 returns too. The cube of 64 is
    // not in the way and stays undone.
    ASSERT_TRUE(RollTo(group.history, inGroup, false));
    EXPECT_EQ(Volume(), 1 + 8 + 27);
    // The state has no delta in the main sketch, so that history can't roll to it.
    EXPECT_FALSE(RollTo(root, inGroup, false));
}

// What looks at the whole model after a change looks once, when the changes of every history have been told.
TEST_F(UndoTest, TheChangesOfAnEditAndOfItsUndoOverSeveralHistoriesAreToldAndThenOnceThatAllAre) {
    std::optional<MessageLog> log;
    const auto toldOnceAfterAll = [&] {
        const std::vector<std::string>& names = log->names;
        const auto told = std::ranges::find(names, std::string(kModelChangesTold.GetName()));
        const auto lastChange = std::ranges::find(names | std::views::reverse, std::string(kModelChanged.GetName()));
        // The main sketch and three groups change, so more than three changes are told.
        EXPECT_GT(log->Count(kModelChanged), 3);
        EXPECT_EQ(log->Count(kModelChangesTold), 1);
        // The base of a reverse iterator is one past the element found, so this asks that the last
        // change comes before the closing message.
        EXPECT_TRUE(told != names.end() && lastChange.base() <= told) << "a change was told after all were";
    };
    log.emplace();
    ASSERT_TRUE(InUndoStep("Groups", [] {
        for (const double x : {0, 5, 10})
            AddGroup({AddCube(1, x)});
    }));
    toldOnceAfterAll();
    log.emplace();
    ASSERT_TRUE(Undo());
    EXPECT_EQ(log->Count(kUndoRedoMultipleHistoriesEnded), 1);
    EXPECT_EQ(Volume(), 0);
    toldOnceAfterAll();
    log.emplace();
    ASSERT_TRUE(Redo());
    EXPECT_EQ(Volume(), 3);
    toldOnceAfterAll();
}

TEST_F(UndoTest, RollingNeverMakesAGroupContainItself) {
    const Group a = AddGroup({AddCube(1)});
    const Group b = AddGroup({AddCube(1, 5)});
    Gryph::ObjectID bInA = 0;
    Gryph::ObjectID aInB = 0;
    ASSERT_TRUE(Gryph::APIAddInstance(a.history, b.history, {}, bInA));
    ASSERT_TRUE(Gryph::APIDeleteObject(a.history, bInA));
    ASSERT_TRUE(Gryph::APIAddInstance(b.history, a.history, {}, aInB));

    // This brings b back into a. While b holds a, that would close a circle, so b's instance of a
    // must be undone first.
    ASSERT_TRUE(Undo(a.history));
    EXPECT_TRUE(CanRedo(b.history));
    // Now a counts 2 and b counts 1. It was 1 and 2 before, so the volume alone would not show
    // that b was rolled.
    EXPECT_EQ(Volume(), 3);
}

TEST_F(UndoTest, OnlyNeighbouringStatesMerge) {
    for (const double x : {0, 2, 4})
        AddCube(1, x);
    const auto states = GetHistoryStates(root);
    // The middle state stands between these two. The next attempt fails for another reason: one
    // state is done and the other undone.
    EXPECT_FALSE(MergeStates({states[0], states[2]}));
    Undo();
    EXPECT_FALSE(MergeStates({states[1], states[2]}));
    Redo();
    // The order in which the states are given does not matter.
    ASSERT_TRUE(MergeStates({states[2], states[1]}));
    Undo();
    EXPECT_EQ(Volume(), 1);
    Redo();

    const Group group = AddGroup({});
    AddCube(2, 10, group.history);
    AddCube(2, 20);
    // The two states are neighbours although they lie in different histories. Undoing them as one
    // takes away 8 and 8 and leaves the three unit cubes.
    ASSERT_TRUE(MergeCurrentStates({root, group.history}));
    Undo();
    EXPECT_EQ(Volume(), 3);
}

TEST_F(UndoTest, ASetterGivenItsOwnValueChangesNothing) {
    const Gryph::ObjectID cube = AddCube(1);
    const Group group = AddGroup({});
    ASSERT_TRUE(SaveFile(TempPath("a.vmd"), SaveOptions::All, {}, true));
    EXPECT_TRUE(Model::SetObjectName(root, cube, ""));
    EXPECT_TRUE(Model::SetGroupHistoryName(group.history, Model::GetGroupHistoryName(group.history)));
    Model::SetUnitTypeCurrent(Model::GetUnitTypeCurrent());
    EXPECT_FALSE(Model::IsModified());

    // Stepping back from the saved point makes the model differ from its file.
    Undo();
    EXPECT_TRUE(Model::IsModified());
}

/// Whether the edit inside the group was undone first, and whether the main sketch rolls through the Undo Manager
/// rather than with Undo and Redo.
class GroupCreationRolledTest : public ModelFixture, public ::testing::WithParamInterface<std::tuple<bool, bool>> {};

TEST_P(GroupCreationRolledTest, LeavesTheGroupsOwnStepsToRoll) {
    const auto [editUndone, byManager] = GetParam();
    const Group group = AddGroup({AddCube(2)});
    const StateID created = GetCurrentState(root);
    AddCube(1, 10, group.history);
    const StateID edited = GetCurrentState(group.history);
    if (editUndone)
        ASSERT_TRUE(Undo(group.history));
    if (byManager) {
        ASSERT_TRUE(RollTo(root, created, true));
        ASSERT_TRUE(RollTo(root, created, false));
    } else {
        // If the group's edit is still done, it is the latest state and the first undo takes it;
        // the second then takes the creation. If it was undone before, one undo is enough.
        while (GetCurrentState(root) == created)
            ASSERT_TRUE(Undo());
        ASSERT_TRUE(Redo());
    }
    ASSERT_EQ(GetCurrentState(root), created);
    // On each path the creation is back with its cube of 8, while the edit inside the group stays
    // undone until it is asked for.
    EXPECT_EQ(Volume(), 8);
    ASSERT_TRUE(RollTo(group.history, edited, false));
    EXPECT_EQ(Volume(), 9);
    ASSERT_TRUE(Undo(group.history));
    EXPECT_EQ(Volume(), 8);
    ASSERT_TRUE(Redo(group.history));
    EXPECT_EQ(Volume(), 9);
    EXPECT_FALSE(CanRedo());
}

INSTANTIATE_TEST_SUITE_P(UndoTest, GroupCreationRolledTest, ::testing::Combine(::testing::Bool(), ::testing::Bool()));
