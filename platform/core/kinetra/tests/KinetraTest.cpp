/*
 * Checks which bake node tags remain on groups after a group instance is dissolved into the
 * history around it. The fixture puts a cube in a bake group and that in a Kinetra group, then
 * tags the bake group with a node of the stored graph. Each test ungroups an instance and compares
 * the tags in the receiving history with those in the definition the instance came from.
 */
#include "core/kinetra/Kinetra.h"
#include "core/commands/CommandNames.h"
#include "core/commands/Commands.h"
#include "core/kinetra/KinetraFile.h"
#include "core/selection/Selection.h"
#include "gryph/Objects.h"
#include "testing/ModelFixture.h"

#include <gmock/gmock.h>

using namespace Velmo;
using Gryph::HistoryID;
using Gryph::ObjectID;
using Gryph::ObjectIDs;

namespace {

/// A baked Kinetra group: its history holds one bake group, tagged with the graph's bake node "own".
class KinetraTest : public ModelFixture {
protected:
    // The groups are member initializers, so they exist before this body runs. The asserting steps
    // sit in void helpers because the ASSERT macros return from their function, which a
    // constructor does not allow.
    KinetraTest() {
        MakeKinetra(kinetra.history, {"own"});
        Tag(kinetra.history, BakeGroups(kinetra.history).at(0), "own");
    }

    // The graph starts without nodes and gets one bake node per id, with the id as its name too.
    // Histories made here share the same Uuid, as copies of one graph would.
    static void MakeKinetra(HistoryID history, const std::vector<std::string>& bakeNodes) {
        KinetraFile graph;
        ASSERT_TRUE(graph.LoadKTGText(R"({"Uuid": "graph", "Nodes": []})"));
        for (const std::string& node : bakeNodes)
            graph.AddBakeNode(node, node, false, true);
        ASSERT_TRUE(Kinetra::SetKinetraFile(history, graph, graph.GetGUID()));
    }

    static void Tag(HistoryID history, ObjectID group, const std::string& node) {
        ASSERT_TRUE(Kinetra::SetGroupBakeNodeID(history, group, node));
    }

    static ObjectIDs BakeGroups(HistoryID history) {
        ObjectIDs groups;
        EXPECT_TRUE(Gryph::APIGetAllObjectsByTypeReadOnly(history, Gryph::nObjectType::Group, groups));
        // Sorted so that indexing and the order of Tags do not depend on the order in which the
        // API lists the groups.
        std::ranges::sort(groups);
        return groups;
    }

    /// The bake node of each group of the history that has one.
    static std::vector<std::string> Tags(HistoryID history) {
        std::vector<std::string> tags;
        for (const ObjectID group : BakeGroups(history))
            if (std::string id; Kinetra::GetGroupBakeNodeID(history, group, id))
                tags.push_back(id);
        return tags;
    }

    // Flattening comes first: it brings the tagged groups into this history, and the cleanup then
    // decides which tags stay.
    static void Ungroup(HistoryID history, ObjectID instance) {
        ASSERT_TRUE(Gryph::APIFlattenGroupsOrInstances(history, {instance}, false));
        Kinetra::RemoveKinetraAttributeAfterUngroup(history);
    }

    // Must be declared before the Kinetra group, whose initializer places this instance; members
    // are initialized in order of declaration.
    const Group bake = AddGroup({AddCube(1)});
    const Group kinetra = AddGroup({bake.instance.object});
};

TEST_F(KinetraTest, GroupsUngroupedIntoAPlainHistoryLoseTheirTags) {
    Selection::SetSelections({Gryph::GroupInstancePath(kinetra.instance)});
    // Runs the real command rather than the helper above, so the cleanup has to be part of the
    // command.
    ASSERT_TRUE(Commands::DoCommand(kGroupUnGroup));
    EXPECT_THAT(Tags(root), testing::IsEmpty());
    // The bake group itself stays, as a plain group.
    EXPECT_TRUE(std::ranges::any_of(BakeGroups(root), [&](ObjectID group) {
        HistoryID referenced = Gryph::INVALID_ID;
        return Gryph::APIGetGroupReferencedHistoryReadOnly(root, group, referenced) && referenced == bake.history;
    }));

    // The Kinetra group, still placed elsewhere, keeps its own.
    std::map<std::string, HistoryID> bakes;
    ASSERT_TRUE(Kinetra::GetBakeNodeToHistoryMap(kinetra.history, bakes));
    EXPECT_THAT(bakes, testing::ElementsAre(testing::Pair("own", bake.history)));
}

TEST_F(KinetraTest, AKinetraHistoryKeepsOnlyTheTagsOfItsOwnGraph) {
    // Another Kinetra group, with a node of the same id, as a copy has, and one of its own.
    const Group other = AddGroup({AddCube(2, 5)});
    AddGroup({AddCube(3, 10, other.history)}, {}, other.history);
    ObjectID placed = Gryph::INVALID_ID;
    // The second group of this history is another placement of the fixture's bake group, beside
    // the nested one just added.
    ASSERT_TRUE(Gryph::APIAddInstance(other.history, bake.history, {}, placed));
    MakeKinetra(other.history, {"own", "foreign"});
    const ObjectIDs groups = BakeGroups(other.history);
    ASSERT_EQ(groups.size(), 2U);
    Tag(other.history, groups[0], "foreign");
    Tag(other.history, groups[1], "own");

    const ObjectID own = BakeGroups(kinetra.history).at(0);
    ObjectID inside = Gryph::INVALID_ID;
    ASSERT_TRUE(Gryph::APIAddInstance(kinetra.history, other.history, {}, inside));
    // Dissolving brings in a "foreign" tag, which this graph has no node for, and a second "own",
    // which the group already here holds. Neither may stay, so one tag is left.
    Ungroup(kinetra.history, inside);
    EXPECT_THAT(Tags(kinetra.history), testing::ElementsAre("own"));
    std::string id;
    // The tag that is left must sit on the group that had it before, not on the newcomer with the
    // same id.
    EXPECT_TRUE(Kinetra::GetGroupBakeNodeID(kinetra.history, own, id));
    // The definition keeps both tags, since only its placed instance was dissolved.
    EXPECT_THAT(Tags(other.history), testing::ElementsAre("foreign", "own"));
}

} // namespace
