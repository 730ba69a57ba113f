/*
 * Loads graphs from text into a KinetraFile and checks what it reads, which values and selections
 * it takes, how it names files, and how it is stored in a history. Most tests load the shared
 * kGraph into a graph object of their own, so an edit in one test cannot reach the next. Expected
 * values are tied to the node ids and flags in that text, so changing a node there means going
 * through the tests that use it. Tests that touch objects or undo also need the model set up by
 * ModelFixture.
 */
#include "core/kinetra/KinetraFile.h"
#include "core/kinetra/Kinetra.h"
#include "core/undo/UndoManagement.h"
#include "gryph/Histories.h"
#include "testing/ModelFixture.h"

#include <QTemporaryDir>

#include <fstream>

using namespace Velmo;

namespace {

// Two number sliders, a text node, a box fed by the first slider, two bake nodes and a selection
// node. Only "out" has an entry under Inputs and one in NodeViews, so "out" and "loose" differ in
// both their output flag and their connected flag.
const std::string kGraph = R"({
  "Uuid": "graph-1",
  "Nodes": [
    {"Id": "w", "ConcreteType": "NodeKit.Input.DoubleSlider, NodeKit", "Name": "Width", "InputValue": 2},
    {"Id": "n", "ConcreteType": "NodeKit.Input.IntegerSlider, NodeKit", "Name": "Count", "InputValue": 3},
    {"Id": "t", "ConcreteType": "NodeKit.Input.StringInput, NodeKit", "Name": "Text", "InputValue": "a"},
    {"Id": "box", "ConcreteType": "NodeKit.Geometry.Box, NodeKit", "Inputs": {"width": {"Node": "w"}}},
    {"Id": "out", "ConcreteType": "Velmo.SendToVelmo, VelmoPackage", "Name": "Box", "Inputs": {"geometry": {"Node": "box"}}},
    {"Id": "loose", "ConcreteType": "Velmo.SendToVelmo, VelmoPackage", "Name": "Nothing"},
    {"Id": "pick", "ConcreteType": "Velmo.SelectFromVelmo, VelmoPackage", "Name": "Guide"}
  ],
  "View": {"NodeViews": [
    {"Id": "w", "IsSetAsInput": true}, {"Id": "n", "IsSetAsInput": true}, {"Id": "out", "IsSetAsOutput": true}
  ]}
})";

using KinetraFileTest = ModelFixture;

} // namespace

TEST_F(KinetraFileTest, ReadsNodesAndTheirFlags) {
    KinetraFile graph;
    ASSERT_TRUE(graph.LoadKTGText(kGraph));
    EXPECT_EQ(graph.GetGUID(), "graph-1");
    // The text names no run type, so this is the default.
    EXPECT_EQ(graph.GetRunType(), "Automatic");
    // The string node is no input of the graph's: the view does not show it as one.
    EXPECT_EQ(graph.GetIsSetAsInputInputNodes(),
              (KinetraNodeRecords{{"w", "Width", true, false, true}, {"n", "Count", true, false, false}}));
    // The third flag says whether the node is connected.
    EXPECT_EQ(graph.GetBakeNodes(),
              (KinetraNodeRecords{{"out", "Box", false, true, true}, {"loose", "Nothing", false, false, false}}));
    // The first element of the tuple is the node's id. A node that exists but is of another type,
    // such as the slider "w", is not found here.
    EXPECT_EQ(std::get<0>(graph.GetSelectionNode("pick")), "pick");
    EXPECT_EQ(std::get<0>(graph.GetSelectionNode("w")), "");
    // The node "pick" has been there since loading, so the answer turns on whether a selection is
    // set, not on the node's presence.
    EXPECT_FALSE(graph.HasVelmoSelectionNodes(true));
    graph.SetSelection("pick", "[[[1, 2]]]");
    EXPECT_TRUE(graph.HasVelmoSelectionNodes(true));
    graph.ClearSelectionNodesSelection();
    EXPECT_FALSE(graph.HasVelmoSelectionNodes(true));
}

// The cases run in order on one graph, so a refused value must also leave alone what an earlier
// case stored.
TEST_F(KinetraFileTest, ValuesMustFitTheirNodes) {
    KinetraFile graph;
    ASSERT_TRUE(graph.LoadKTGText(kGraph));
    // One path with one step, [[{"history": 1, "object": 5}]]. The lists are spelled out with
    // json::array because braces that hold only key and value pairs would become an object.
    const json path = json::array({json::array({{{"history", 1}, {"object", 5}}})});
    const struct {
        const char* id;
        json value;
        bool taken;
        std::string selection = "";
    } cases[] = {
        {"w", 4.5, true},
        {"w", "wide", false},
        {"n", 7, true},
        {"n", 7.5, false},
        {"t", "b", true},
        {"t", 1, false},
        {"box", 1, false},
        {"nobody", 1, false},
        // A selection node takes the paths, or their text.
        {"pick", path, true, path.dump()},
        {"pick", path.dump(), true, path.dump()},
        {"pick", "", true, ""},
        {"pick", "not a list", false},
        {"pick", 3, false},
    };
    for (const auto& [id, value, taken, selection] : cases) {
        SCOPED_TRACE(std::string(id) + " " + value.dump());
        // Read before the call, since a refused value must leave this selection as it was.
        const std::string before = graph.GetSelection("pick");
        EXPECT_EQ(graph.SetNodeValue(id, value), taken);
        // The id is a const char*, so it is made a string first; comparing it directly would
        // compare pointers.
        if (std::string(id) == "pick")
            EXPECT_EQ(graph.GetSelection(id), taken ? selection : before);
        else if (taken)
            EXPECT_EQ(graph.GetNode(id)["InputValue"], value);
    }
    // The last values taken: 7.5 was refused, so "n" still has 7. The text node took "b" but is
    // missing here, as it is not set as an input.
    EXPECT_EQ(graph.GetInputValues(), (json{{"w", 4.5}, {"n", 7}}));
}

TEST_F(KinetraFileTest, ASelectionLivesWhileTheObjectsOfItsPathsDo) {
    KinetraFile graph;
    ASSERT_TRUE(graph.LoadKTGText(kGraph));
    const Gryph::HistoryID root = Model::GetHistoryID();
    const Gryph::ObjectID box = AddCube(1);
    const json picked = json::array({json::array({{{"history", root}, {"object", box}}})});
    // Puts the text on "pick" and counts the selection nodes reported dead. The graph has one such
    // node, so the count is 0 or 1.
    const auto dead = [&](const std::string& selection) {
        graph.SetSelection("pick", selection);
        return graph.DeadSelectionNodes(root).size();
    };
    EXPECT_EQ(dead(picked.dump()), 0u);
    EXPECT_EQ(dead("not a list of paths"), 1u);
    // A well-formed list without paths counts as dead too.
    EXPECT_EQ(dead("[]"), 1u);
    ASSERT_TRUE(Gryph::APIDeleteObjects(root, {box}));
    // The text is the same as in the first check; only the model has changed, so the answer must
    // come from looking the object up.
    EXPECT_EQ(dead(picked.dump()), 1u);
}

TEST_F(KinetraFileTest, RefusesWhatIsNoGraphAndKeepsTheOldOne) {
    KinetraFile graph;
    ASSERT_TRUE(graph.LoadKTGText(kGraph));
    // Among these are a list in place of an object, Nodes that is no list, a node without a type,
    // and two nodes that share an id. Each is loaded over a graph that is already there.
    for (const char* text : {"", "[]", "{\"Nodes\": 3}", "{\"Nodes\": [{\"Id\": \"a\"}]}",
                             R"({"Nodes": [{"Id": "a", "ConcreteType": "x"}, {"Id": "a", "ConcreteType": "y"}]})"})
        EXPECT_FALSE(graph.LoadKTGText(text)) << text;
    EXPECT_EQ(graph.GetGUID(), "graph-1");
    EXPECT_FALSE(graph.LoadKTGFile("/nonexistent/graph.ktg"));
}

TEST_F(KinetraFileTest, FileNamesStayInsideTheirFolders) {
    // Separators become underscores while the dots stay, since dots inside a longer name do not
    // lead to a parent folder. A name of just two dots would, so it gets a prefix.
    EXPECT_EQ(SafePathComponent("../../etc/passwd"), ".._.._etc_passwd");
    EXPECT_EQ(SafePathComponent(".."), "_..");
    EXPECT_EQ(SafePathComponent(""), "_");
    EXPECT_EQ(SafePathComponent("a\\b:c"), "a_b_c");

    QTemporaryDir folder;
    KinetraFile graph;
    // The node's own id looks like a path, and the name of its SAT file must not carry that over.
    ASSERT_TRUE(
        graph.LoadKTGText(R"({"Nodes": [{"Id": "../../x", "ConcreteType": "Velmo.SendToVelmo, VelmoPackage"}]})"));
    // Writing the file ties the graph to this folder, where the selection file is expected below.
    ASSERT_TRUE(graph.WriteKTGFile(folder.filePath("g.ktg").toStdString()));
    const std::string sat = graph.GetBakeNodeSATFileName(graph.GetBakeNodes()[0]);
    // Looks for dots followed by a slash, as dots alone may remain in the name.
    EXPECT_EQ(sat.find("../"), std::string::npos) << sat;
    const std::string selection = graph.GetSelectionSATFileName("../../y");
    EXPECT_EQ(std::filesystem::path(selection).parent_path(), folder.path().toStdString());
}

TEST_F(KinetraFileTest, TheGraphTravelsWithItsGroupAndItsUndo) {
    KinetraFile graph;
    ASSERT_TRUE(graph.LoadKTGText(kGraph));
    Gryph::HistoryID history = Gryph::INVALID_ID;
    ASSERT_TRUE(Gryph::APICreateHistory(history, true));
    EXPECT_FALSE(Kinetra::IsKinetraHistory(history));
    {
        // Apply makes the write one undo step of this history, which the Undo further down takes
        // back.
        UndoManagement::StateManager state(history);
        ASSERT_TRUE(Kinetra::SetKinetraFile(history, graph, graph.GetGUID()));
        state.Apply("Kinetra operation");
    }
    EXPECT_TRUE(Kinetra::IsKinetraHistory(history));
    // Read into a second object, so the comparisons rest on what the history holds and not on what
    // the first graph remembers.
    KinetraFile stored;
    ASSERT_TRUE(stored.SetKTGFromHistory(history));
    EXPECT_EQ(stored.GetHistory(), history);
    EXPECT_EQ(stored.GetIsSetAsInputInputNodes(), graph.GetIsSetAsInputInputNodes());

    EXPECT_TRUE(UndoManagement::Undo(history));
    EXPECT_FALSE(Kinetra::IsKinetraHistory(history));
}
