/*
 * Drives the selection through edits of a model and reads it back straight after each one, which
 * works because the selection follows a change before the editing call returns. The edits are of
 * the kinds that it treats differently: moves of whole elements, previews, and lasting changes
 * such as a deletion or an undo. One test covers in-context editing, which has to leave a group
 * whose instance is deleted.
 */
#include "core/selection/Selection.h"

#include "core/groupedit/GroupEdit.h"
#include "core/undo/UndoManagement.h"
#include "gryph/Objects.h"
#include "gryph/model/Transaction.h"
#include "testing/ModelFixture.h"

using namespace Velmo;
using Gryph::GroupInstancePath;
using Gryph::GroupInstancePaths;

using SelectionTest = ModelFixture;

TEST_F(SelectionTest, HoldsLivingPathsOnceAndAnnouncesOnlyChanges) {
    const GroupInstancePath a = GroupEdit::GetPathInContext(AddCube(1));
    const GroupInstancePath b = GroupEdit::GetPathInContext(AddCube(1, 2));
    MessageLog log;
    // Those that are taken move up past the empty and the dead ones, and a repeat is found among those moved.
    Selection::SetSelections({{}, a, GroupEdit::GetPathInContext(9999), a});
    Selection::AddSelections({a});
    EXPECT_EQ(Selection::GetSelections(), GroupInstancePaths{a});
    // The one message comes from `SetSelections`. `AddSelections` builds {a, a}, which shrinks to
    // {a} again, equal to what was there, so nothing is sent.
    EXPECT_EQ(log.Count(kSelectionsChanged), 1);

    // With {a} selected, taking out a and b leaves nothing; then a is skipped because it is still
    // selected at that moment, and b is appended.
    Selection::ToggleObjects({a, b});
    Selection::SetPreSelections({b});
    EXPECT_EQ(Selection::GetSelections(), GroupInstancePaths{b});
    // Takes back the second cube, so the path b dies in the selection and the pre-selection alike.
    UndoManagement::Undo();
    EXPECT_FALSE(Selection::HasSelections());
    EXPECT_TRUE(Selection::GetPreSelections().empty());
}

TEST_F(SelectionTest, EditingMovesOutWhenTheEditedInstanceGoes) {
    const Group outer = AddGroup({});
    const Group inner = AddGroup({}, {}, outer.history);
    const Gryph::ObjectID cube = AddCube(1);
    Selection::SetSelections({GroupEdit::GetPathInContext(cube)});
    // The cube is a body, not an instance, so there is nothing to enter.
    EXPECT_FALSE(GroupEdit::SetInContextEditingPath(GroupEdit::GetPathInContext(cube)));
    // The inner instance lies in the outer group's history, so a path that starts with it does not
    // start at the root.
    EXPECT_FALSE(GroupEdit::SetInContextEditingPath({inner.instance}));

    ASSERT_TRUE(GroupEdit::SetInContextEditingPath({outer.instance, inner.instance}));
    EXPECT_EQ(GroupEdit::GetEditingHistoryID(), inner.history);
    // The cube still lives, so it was entering the group that cleared the selection, not the test
    // for dead paths.
    EXPECT_FALSE(Selection::HasSelections());

    // Editing falls back by one step to the outer group, not all the way to the root.
    EXPECT_TRUE(Gryph::APIDeleteObject(outer.history, inner.instance.object));
    EXPECT_EQ(GroupEdit::GetEditingHistoryID(), outer.history);
    NewFile(true);
    EXPECT_FALSE(GroupEdit::IsEditingInContext());
}

TEST_F(SelectionTest, KnowsItsPathsLiveAndWhatTheyAreUntilAChangeItHasNotTested) {
    const Gryph::HistoryID root = Model::GetHistoryID();
    const Gryph::ObjectID cube = AddCube(1);
    const Group group = AddGroup({AddCube(1, 2)});
    const GroupInstancePath body = GroupEdit::GetPathInContext(cube);
    Selection::SetSelections({{group.instance}, body});
    EXPECT_EQ(Selection::SelectedTypes(),
              (std::vector<Gryph::nObjectType>{Gryph::nObjectType::Instance, Gryph::nObjectType::Body}));
    EXPECT_TRUE(Selection::IsKnownAlive());

    // A move leaves the paths and all else that the readers found out.
    const std::uint64_t revision = Selection::Revision();
    ASSERT_TRUE(
        Gryph::APITransformObjects(root, {cube, group.instance.object}, Gryph::Transf3d::translation({5, 0, 0})));
    EXPECT_TRUE(Selection::IsKnownAlive());
    EXPECT_EQ(Selection::Revision(), revision);
    {
        // A preview that deletes the cube keeps its path, which the readers must now test themselves.
        Gryph::Transaction preview;
        // Inside the transaction the answer is already false, before the preview is shown. Showing
        // it then grows the revision, but both paths stay, since the cube may come back.
        ASSERT_TRUE(Gryph::APIDeleteObject(root, cube));
        EXPECT_FALSE(Selection::IsKnownAlive());
        preview.ShowPreview();
        EXPECT_FALSE(Selection::IsKnownAlive());
        EXPECT_EQ(Selection::CountSelections(), 2U);
        EXPECT_GT(Selection::Revision(), revision);
    }
    // The preview ended without being committed, so the cube is there to be deleted once more,
    // this time for good.
    ASSERT_TRUE(Gryph::APIDeleteObject(root, cube));
    EXPECT_EQ(Selection::GetSelections(), GroupInstancePaths{{group.instance}});
    EXPECT_EQ(Selection::SelectedTypes(), std::vector<Gryph::nObjectType>{Gryph::nObjectType::Instance});
    EXPECT_TRUE(Selection::IsKnownAlive());
    EXPECT_TRUE(Selection::IsSelected({group.instance}));
    EXPECT_FALSE(Selection::IsSelected(body));
}
