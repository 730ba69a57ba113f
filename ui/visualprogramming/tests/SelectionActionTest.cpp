/*
 * Drives KinetraSelectionAction directly: node records go into the constructor, picks go in
 * through SetObjectsToModify, and the tests read back prompts, step state and the JSON keyed by
 * node id. The hint test also depends on state kept in QSettings, and the filter test on the
 * filter set through Selection before the action is built.
 */
#include "core/document/Model.h"
#include "core/selection/Selection.h"
#include "gryph/ObjectTypeFilter.h"
#include "testing/CoreFixture.h"
#include "ui/visualprogramming/KinetraSelectionAction.h"

#include <QSettings>

using namespace Velmo;

namespace {

// Compared as a whole string against the notifications, so any change to the wording or markup
// shown to the user has to be repeated here.
constexpr const char* kHint = "You can customize which object types are selectable in the <b>Select + Filter</b> "
                              "menu in the <b>Standard Toolbar</b>.";

/// The picking of a graph's selection nodes, without a runner to hand the picks to.
class SelectionActionTest : public CoreFixture {
protected:
    // The id also forms the prompt, so "a" yields "Pick a" and a test can tell the current step
    // from GetPrompt alone.
    static KinetraNodeRecords Nodes(const std::vector<std::string>& ids) {
        KinetraNodeRecords nodes;
        for (const std::string& id : ids)
            nodes.emplace_back(id, "Pick " + id, true, false, false);
        return nodes;
    }

    // A path of one element, so two paths built here differ only in their object id.
    static Gryph::GroupInstancePath Path(Gryph::ObjectID object) { return {{Model::GetHistoryID(), object}}; }
};

} // namespace

TEST_F(SelectionActionTest, TheFilterHintShowsOnTheFirstSelectionOfTheSettingsOnly) {
    // Each temporary action dies at the end of its statement, so the count must live in the
    // settings: three constructions leave 3, which holds only if the key starts absent or at zero.
    KinetraSelectionAction({}, Nodes({"a"}));
    KinetraSelectionAction({}, Nodes({"a"}));
    KinetraSelectionAction({}, Nodes({"a"}));
    EXPECT_EQ(std::ranges::count(notifications, std::string(kHint)), 1);
    EXPECT_EQ(QSettings().value("KinetraSelectionHint").toInt(), 3);
}

TEST_F(SelectionActionTest, EachStepPromptsForItsNodeAndFinishingHandsTheCompletedStepsByNode) {
    KinetraSelectionAction action({}, Nodes({"a", "b", "c"}));
    EXPECT_EQ(action.GetSelectedItems(), json());
    EXPECT_EQ(action.GetPrompt(), "Pick a");
    EXPECT_FALSE(action.HasCompletedStep());
    EXPECT_TRUE(action.HasFurtherSteps());

    // An empty pick is refused without using up a step: the two accepted picks after it fill a and
    // b, leaving c as the prompt.
    EXPECT_FALSE(action.SetObjectsToModify({}));
    EXPECT_TRUE(action.SetObjectsToModify({Path(7), Path(9)}));
    EXPECT_TRUE(action.SetObjectsToModify({Path(8)}));
    EXPECT_EQ(action.GetPrompt(), "Pick c");
    EXPECT_TRUE(action.HasCompletedStep());
    EXPECT_FALSE(action.HasFurtherSteps());
    EXPECT_TRUE(action.IsOnLastStep());
    EXPECT_FALSE(action.IsComplete());

    const json items = action.GetSelectedItems();
    ASSERT_TRUE(items.is_object());
    // Node c has no pick yet, so it gets no entry.
    ASSERT_EQ(items.size(), 2u);
    // Each node's picks travel as the compact text of an array of paths, in pick order.
    ASSERT_TRUE(items["a"].is_string());
    const std::string text = items["a"];
    EXPECT_EQ(text.find(' '), text.npos) << text;
    EXPECT_EQ(json::parse(text), json::array({json(Path(7)), json(Path(9))}));
    EXPECT_EQ(json::parse(items["b"].get<std::string>()), json::array({json(Path(8))}));
    // With the runner gone nobody takes the picks, and the tool ends.
    EXPECT_FALSE(action.Finish());

    EXPECT_TRUE(action.SetObjectsToModify({Path(10)}));
    EXPECT_TRUE(action.IsComplete());
    EXPECT_EQ(action.GetPrompt(), "Select geometry, then click Finish.");
    // Removing undoes the latest step, so the action falls back from complete to prompting for c.
    action.RemoveObjectsToModify();
    EXPECT_EQ(action.GetPrompt(), "Pick c");
}

TEST_F(SelectionActionTest, AnActionWithoutNodesIsCompleteAndAsksToFinish) {
    KinetraSelectionAction action({}, {});
    EXPECT_EQ(action.GetPrompt(), "Select geometry, then click Finish.");
    EXPECT_TRUE(action.IsComplete());
    EXPECT_FALSE(action.IsOnLastStep());
    EXPECT_EQ(action.GetSelectedItems(), json());
}

TEST_F(SelectionActionTest, SelectableFacesMakeSolidsSelectableTooAndOneObjectAPick) {
    struct Case {
        bool faces, bodies, expectBodies;
    };
    // Bodies are expected whenever faces or bodies are on, so faces alone turns them on, while
    // with both off they stay off.
    for (const Case& c : {Case{true, false, true}, Case{false, false, false}, Case{false, true, true}}) {
        Gryph::Utils::ObjectTypeFilter user;
        user.faces = c.faces;
        user.bodies = c.bodies;
        user.edges = false;
        Selection::SetObjectTypeFilter(user);
        const Gryph::Utils::ObjectTypeFilter filter = KinetraSelectionAction({}, Nodes({"a"})).GetObjectTypeFilter();
        EXPECT_EQ(filter.maxCount, 1u);
        EXPECT_EQ(filter.faces, c.faces);
        EXPECT_EQ(filter.bodies, c.expectBodies) << c.faces << c.bodies;
        EXPECT_FALSE(filter.edges);
        EXPECT_TRUE(filter.vertices && filter.instances && filter.meshes);
    }
}
