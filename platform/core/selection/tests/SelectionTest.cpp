#include "core/selection/Selection.h"

#include "core/groupedit/GroupEdit.h"
#include "core/undo/UndoManagement.h"
#include "gryph/Objects.h"
#include "testing/ModelFixture.h"

using namespace Velmo;
using Gryph::GroupInstancePath;
using Gryph::GroupInstancePaths;

using SelectionTest = ModelFixture;

TEST_F(SelectionTest, HoldsLivingPathsOnceAndAnnouncesOnlyChanges) {
    const GroupInstancePath a = GroupEdit::GetPathInContext(AddCube(1));
    const GroupInstancePath b = GroupEdit::GetPathInContext(AddCube(1, 2));
    MessageLog log;
    Selection::SetSelections({a, {}, a, GroupEdit::GetPathInContext(9999)});
    Selection::AddSelections({a});
    EXPECT_EQ(Selection::GetSelections(), GroupInstancePaths{a});
    EXPECT_EQ(log.Count(kSelectionsChanged), 1);

    Selection::ToggleObjects({a, b});
    Selection::SetPreSelections({b});
    EXPECT_EQ(Selection::GetSelections(), GroupInstancePaths{b});
    UndoManagement::Undo();
    EXPECT_FALSE(Selection::HasSelections());
    EXPECT_TRUE(Selection::GetPreSelections().empty());
}

TEST_F(SelectionTest, EditingMovesOutWhenTheEditedInstanceGoes) {
    const Group outer = AddGroup({});
    const Group inner = AddGroup({}, {}, outer.history);
    const Gryph::ObjectID cube = AddCube(1);
    Selection::SetSelections({GroupEdit::GetPathInContext(cube)});
    EXPECT_FALSE(GroupEdit::SetInContextEditingPath(GroupEdit::GetPathInContext(cube)));
    EXPECT_FALSE(GroupEdit::SetInContextEditingPath({inner.instance}));

    ASSERT_TRUE(GroupEdit::SetInContextEditingPath({outer.instance, inner.instance}));
    EXPECT_EQ(GroupEdit::GetEditingHistoryID(), inner.history);
    EXPECT_FALSE(Selection::HasSelections());

    EXPECT_TRUE(Gryph::APIDeleteObject(outer.history, inner.instance.object));
    EXPECT_EQ(GroupEdit::GetEditingHistoryID(), outer.history);
    NewFile(true);
    EXPECT_FALSE(GroupEdit::IsEditingInContext());
}
