/*
 * Drives the layer functions on a real model and checks the list, the messages, the selection and
 * a saved file. Many tests undo their edit and check again, since messages and hidden objects must
 * follow undo as well. Layers are created through the Add helper and objects through the Massing
 * helpers, which give paths.
 */
#include "core/layers/Layers.h"

#include "core/groupedit/GroupEdit.h"
#include "core/selection/Selection.h"
#include "core/undo/UndoManagement.h"
#include "gryph/Layers.h"
#include "gryph/Objects.h"
#include "gryph/Utils.h"
#include "gryph/model/Transaction.h"
#include "testing/CoreFixture.h"
#include "testing/Massing.h"

#include <gmock/gmock.h>

using namespace Velmo;
using namespace Velmo::Layers;
using namespace Massing;
using testing::ElementsAre;

namespace {

class LayersTest : public CoreFixture {
protected:
    // AddLayer reports the name it used, not an id, so the layer is looked up by that name.
    static LayerID Add(const std::string& name) {
        return GetLayerID(AddLayer(Model::GetHistoryID(), name, true).second);
    }
};

TEST_F(LayersTest, NamesAreUniqueAndNeverBlank) {
    // Takes the very name that default numbering tries first when the list has one layer, which
    // pushes the next default to "Layer 3".
    const LayerID taken = Add("Layer 2");
    EXPECT_EQ(AddLayer(Model::GetHistoryID(), "", true), std::pair(true, std::string("Layer 3")));
    EXPECT_FALSE(AddLayer(Model::GetHistoryID(), "Layer 2", true).first);
    for (const char* name : {"", "  ", "Layer 3"}) {
        std::string message;
        // Fails if the name is accepted, if it is refused without a message, or if the rename goes
        // through despite the refusal.
        EXPECT_FALSE(IsValidLayerName(taken, name, message) || message.empty() || SetLayerName(taken, name)) << name;
    }
    EXPECT_EQ(GetAllLayers().size(), 2U);
}

TEST_F(LayersTest, AMoveTakesTheFinalIndexAndCanBeUndone) {
    const LayerID a = Add("a"), b = Add("b"), c = Add("c");
    EXPECT_FALSE(ChangeLayerOrder(a, 3));
    // Converted to the unsigned index this is the largest value, so it is out of range as well.
    EXPECT_FALSE(ChangeLayerOrder(a, -1));
    EXPECT_TRUE(ChangeLayerOrder(a, 2));
    EXPECT_THAT(GetAllLayers(), ElementsAre(b, c, a));
    UndoManagement::Undo();
    EXPECT_THAT(GetAllLayers(), ElementsAre(a, b, c));
}

TEST_F(LayersTest, FlagsSendOnlyTheVisibilityMessageAndSoDoesTheirUndo) {
    const LayerID layer = Add("a");
    // Created after the layer, so the messages about adding it are not counted.
    MessageLog log;
    SetLayerVisibility("a", false);
    // Repeats the value that is already stored, which must yield neither a message nor an undo
    // step.
    SetLayerVisibility("a", false);
    SetLayerPickable(layer, false);
    SetLoadInArdel(layer, false);
    UndoManagement::Undo();
    // Three edits that change a flag and one undo make four messages, while the undo states count
    // only the three edits.
    EXPECT_EQ(log.Count(kLayerVisibilityChanged), 4);
    EXPECT_EQ(log.Count(kUndoManagerStateAdded), 3);
    EXPECT_EQ(log.Count(kLayerManagerChanged), 0);
    SetLayerName(layer, "b");
    UndoManagement::Undo();
    // One for the rename and one for its undo.
    EXPECT_EQ(log.Count(kLayerManagerChanged), 2);
}

TEST_F(LayersTest, HidingReachesThroughInstancesAndDeselects) {
    const Path instance = Group(Box());
    const Path inner = FirstIn(instance, Gryph::nObjectType::Body);
    const LayerID layer = Add("a");
    AssignLayerToObjects(layer, {instance});
    Selection::SetSelections({instance});
    Selection::SetPreSelections({instance});
    // The layer holds only the instance, yet the body inside it has to count as hidden, and both
    // selections must lose the instance.
    SetLayerVisibility("a", false);
    EXPECT_TRUE(Gryph::Utils::IsObjectHiddenByPath(inner));
    EXPECT_FALSE(Selection::HasSelections());
    EXPECT_TRUE(Selection::GetPreSelections().empty());

    // Without its layer the instance shows again. The undo has to restore both the layer with its
    // hidden flag and the instance's place on it.
    DeleteLayers({layer});
    EXPECT_FALSE(Gryph::Utils::IsObjectHiddenByPath(inner));
    UndoManagement::Undo();
    EXPECT_TRUE(Gryph::Utils::IsObjectHiddenByPath(inner));
}

TEST_F(LayersTest, FindsObjectsAndTheirLayers) {
    const Path on = Box(), off = Box(), instance = Group(Box());
    const Path inner = FirstIn(instance, Gryph::nObjectType::Body);
    const LayerID layer = Add("a");
    AssignLayerToObjects(layer, {on, inner});
    EXPECT_EQ(GetObjectsLayerList({on, off}, false).size(), 1U);
    // The second record is the default one, which stands for the box on no layer.
    EXPECT_EQ(GetObjectsLayerList({on, off}, true).size(), 2U);
    // No group is being edited yet, so the context is the root, and the body inside the instance
    // is not reached.
    EXPECT_THAT(GetAllObjectsOnLayers({layer}, true), ElementsAre(on));
    EXPECT_THAT(GetAllObjectsOnLayers({layer}, false), ElementsAre(on, inner));
    GroupEdit::SetInContextEditingPath(instance);
    EXPECT_THAT(GetAllObjectsOnLayers({layer}, true), ElementsAre(inner));
    RemoveLayersFromObjects({layer}, {on, off, inner});
    EXPECT_TRUE(GetAllObjectsOnLayers({layer}, false).empty());
}

TEST_F(LayersTest, TheSelectionsLayersFollowEveryEditThatReachesThem) {
    const Path first = Box(), second = Box();
    const LayerID walls = Add("walls");
    const auto shown = [] {
        std::vector<std::string> names;
        for (const LayerData& layer : GetSelectionLayerList(false))
            names.push_back(layer.name);
        return names;
    };
    Selection::SetSelections({first, second});
    EXPECT_THAT(shown(), ElementsAre());
    AssignLayerToObjects(walls, {second});
    EXPECT_THAT(shown(), ElementsAre("walls"));
    // A move changes the objects but not their layers, so the answer must stay the same.
    ASSERT_TRUE(Gryph::APITransformObjects(Model::GetHistoryID(), {first.GetFinalObjectID(), second.GetFinalObjectID()},
                                           Gryph::Transf3d::translation({0, 0, 3})));
    EXPECT_THAT(shown(), ElementsAre("walls"));
    SetLayerName(walls, "facade");
    // The selection has not changed since the last call; the new name shows because names are not
    // remembered with the ids.
    EXPECT_THAT(shown(), ElementsAre("facade"));
    UndoManagement::Undo();
    EXPECT_THAT(shown(), ElementsAre("walls"));
    Selection::SetSelections({first});
    EXPECT_THAT(shown(), ElementsAre());
    {
        // Inside a transaction the selection's objects are read as they are now.
        Gryph::Transaction open;
        ASSERT_TRUE(Gryph::APISetObjectsLayer(Model::GetHistoryID(), {first.GetFinalObjectID()}, walls));
        EXPECT_THAT(shown(), ElementsAre("walls"));
    }
    // The transaction was left without a commit, so the assignment is gone, and the answer given
    // inside it must not linger.
    EXPECT_THAT(shown(), ElementsAre());
}

TEST_F(LayersTest, SurviveSaving) {
    const LayerID first = Add("a");
    // The accented letter checks that names outside ASCII come back intact.
    Add("Étage");
    ChangeLayerOrder(first, 1);
    SetLayerPickable(first, false);
    SetLoadInArdel(first, false);
    // Taken after the order and both flags were moved off their initial values, so a field that is
    // not saved would show as a difference.
    const std::vector<LayerData> layers = GetLayerList();
    ASSERT_TRUE(SaveFile(TempPath("a.vmd")) && NewFile(true));
    // The new file has to be empty first, or layers left over from before could pass for loaded
    // ones.
    EXPECT_TRUE(GetAllLayers().empty());
    ASSERT_TRUE(OpenFile(TempPath("a.vmd")));
    EXPECT_EQ(GetLayerList(), layers);
}

} // namespace
