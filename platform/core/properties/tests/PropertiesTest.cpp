/*
 * Checks the record of properties that a selection or a group gives, and the areas of the project.
 * Several tests build boxes and groups, select them through the helper Describe and compare the
 * record's fields. Others keep one selection and change the model beneath it, by edits, undo or an
 * open transaction, to see that the record follows.
 */
#include "core/groupedit/GroupEdit.h"
#include "core/properties/ProjectProperties.h"
#include "core/properties/SelectedProperties.h"
#include "core/properties/SolidMeasures.h"
#include "core/selection/Selection.h"
#include "core/undo/UndoManagement.h"
#include "core/units/StringConversion.h"
#include "gryph/Attributes.h"
#include "gryph/Materials.h"
#include "gryph/Objects.h"
#include "gryph/model/Transaction.h"
#include "testing/CoreFixture.h"
#include "testing/Massing.h"

using namespace Velmo;
using namespace Massing;
using Gryph::nObjectType;

namespace {

using PropertiesTest = CoreFixture;

// The selection stays after the call, so a later GetPropertiesForSelected() in the same test
// describes these paths again.
SelectedProperties Describe(const Gryph::GroupInstancePaths& paths) {
    Selection::SetSelections(paths);
    return GetPropertiesForSelected();
}

TEST_F(PropertiesTest, MeasuresTakeTheScaleOfInstances) {
    // Scaled by 2, the unit cube has a volume of 2 x 2 x 2 = 8, a face of 2 x 2 = 4 and an edge of
    // 2.
    const Path doubled = Place(Group(Box({0, 0, 0}, {1, 1, 1})), Gryph::Transf3d::scaling({}, 2));
    EXPECT_NEAR(Describe({doubled}).volume.value(), 8, 1e-9);
    // From here on the parts inside the instance are described, and its scale must still count for
    // them.
    GroupEdit::SetInContextEditingPath(doubled);
    EXPECT_EQ(Describe({FirstIn(doubled, nObjectType::Body)}).volumeText, StringConversion::VolumeValueToString(8));
    EXPECT_EQ(Describe({FirstIn(doubled, nObjectType::Face)}).areaText, StringConversion::AreaValueToString(4));
    EXPECT_EQ(Describe({FirstIn(doubled, nObjectType::Edge)}).lengthText,
              StringConversion::LinearValueToString(2, true));
}

TEST_F(PropertiesTest, MeasuresTakenInSlicesAddUpToTheWhole) {
    // More than four slices of 64 solids, so the loop below has to come back several times.
    constexpr int kBoxes = 300;
    const Gryph::ObjectIDs levels = Storeys(2);
    Gryph::GroupInstancePaths solids;
    // Each box is 10 by 10 by 15, a volume of 1500. Its 100 of floor counts on both levels, hence
    // the 200 per box expected below.
    for (int i = 0; i < kBoxes; ++i)
        solids.push_back(Box({20.0 * i, 0, 0}, {20.0 * i + 10, 10, 15}));
    ASSERT_TRUE(Levels::SetLevelsToObjects(levels, solids));
    // The first bodies have no material, and one of the later ones has.
    Gryph::ObjectID brick{};
    ASSERT_TRUE(Gryph::APICreateMaterial(Model::GetHistoryID(), {}, {}, brick));
    // Index 200 falls into the fourth slice, so the difference in material shows only after
    // several calls, and the totals must carry it from slice to slice.
    ASSERT_TRUE(Gryph::APISetObjectsMaterial(Model::GetHistoryID(), {solids[200].GetFinalObjectID()}, brick));
    const SelectedProperties whole = Describe(solids);
    // Bodies without a material beside one of brick already count as multiple, and the brick is
    // still the material reported.
    EXPECT_TRUE(whole.multipleMaterials);
    EXPECT_EQ(whole.materialId, brick);
    EXPECT_NEAR(whole.volume.value(), kBoxes * 1500, 1e-6);
    EXPECT_EQ(whole.areaText, StringConversion::AreaValueToString(kBoxes * 200));

    // Measuring::Later leaves the volume unset and hands over the solids in its place.
    SelectedProperties later = GetPropertiesForSelected(Measuring::Later);
    ASSERT_TRUE(later.unmeasured);
    EXPECT_EQ(later.unmeasured->size(), solids.size());
    // The list is the selection's own, shared while the selection stays rather than copied path by path, and let go
    // once another selection has been described.
    EXPECT_EQ(later.unmeasured, Selection::SharedSelected());
    // Compares the pointers, not the paths: asking again must give the very same list.
    EXPECT_EQ(GetPropertiesForSelected(Measuring::Later).unmeasured, later.unmeasured);
    // A weak pointer does not keep the list alive, so it can show at the end whether the last
    // holder has let go.
    const std::weak_ptr<const Gryph::GroupInstancePaths> shared = later.unmeasured;
    EXPECT_FALSE(later.volume);
    // A deadline that has passed lets each call measure one slice only.
    SolidMeasures measures(later.unmeasured);
    // Starts at 1 because the call that returns true ends the loop before it is counted. The
    // assertion inside stops a measure that makes no progress.
    int calls = 1;
    for (; !measures.MeasureUntil(SolidMeasures::Clock::now() - std::chrono::seconds(1)); ++calls)
        ASSERT_LT(calls, kBoxes);
    EXPECT_GT(calls, 2);
    SelectedProperties sliced = later;
    measures.Describe(sliced);
    // Compared without a tolerance: slicing must not change even the rounding of the sum.
    EXPECT_EQ(sliced.volume, whole.volume);
    EXPECT_EQ(sliced.volumeText, whole.volumeText);
    EXPECT_EQ(sliced.surfaceAreaText, whole.surfaceAreaText);
    EXPECT_EQ(sliced.areaText, whole.areaText);
    EXPECT_EQ(sliced.materialId, whole.materialId);
    EXPECT_EQ(sliced.multipleMaterials, whole.multipleMaterials);

    // The measure, both records and the selection hold the list. Each has to let go before the
    // weak pointer can expire, and the empty selection described below releases the last.
    measures.Forget();
    sliced.unmeasured = later.unmeasured = nullptr;
    EXPECT_TRUE(Describe({}).isSketch);
    EXPECT_TRUE(shared.expired());
}

TEST_F(PropertiesTest, AnOpenBodyHasNoVolume) {
    const Path box = Box();
    // The box is the only object with faces here, so the face found is one of its own, and without
    // it the body no longer encloses a volume.
    EXPECT_TRUE(Gryph::APIDeleteObject(Model::GetHistoryID(), FirstIn({}, nObjectType::Face).GetFinalObjectID()));
    const SelectedProperties record = Describe({box});
    EXPECT_TRUE(record.isObject);
    EXPECT_EQ(record.volumeText, "");
}

TEST_F(PropertiesTest, TheKindFollowsSelectionAndContext) {
    const Path first = Group(Box()), second = Group(Box()), box = Box();
    EXPECT_TRUE(Describe({}).isSketch);
    // One selected instance gives the history of its group. With two groups selected there is no
    // single answer, and the record holds INVALID_ID.
    EXPECT_EQ(Describe({first}).groupHistoryId, Inside(first));
    const SelectedProperties mixed = Describe({first, second, box, FirstIn({}, nObjectType::Face)});
    EXPECT_TRUE(mixed.isObject && mixed.isInstance && mixed.isFace);
    EXPECT_EQ(mixed.groupHistoryId, Gryph::INVALID_ID);
    // Two instances and one box of 1000 each; the face adds no volume.
    EXPECT_NEAR(mixed.volume.value(), 3000, 1e-6);
    GroupEdit::SetInContextEditingPath(first);
    // With nothing selected the record describes the context: the sketch at the top, the group
    // while one is edited.
    EXPECT_TRUE(Describe({}).isGroup);
}

TEST_F(PropertiesTest, APreviewThatDeletesASelectedObjectLeavesItOutOfTheKinds) {
    const Path instance = Group(Box()), box = Box();
    Selection::SetSelections({box, instance});
    Gryph::Transaction preview;
    // The box is deleted after it was selected and while the transaction is open, so the
    // description meets a path whose object is gone. Only the instance's 1000 may remain in the
    // volume.
    ASSERT_TRUE(Gryph::APIDeleteObject(box.GetFinalHistoryID(), box.GetFinalObjectID()));
    preview.ShowPreview();
    const SelectedProperties record = GetPropertiesForSelected();
    EXPECT_FALSE(record.isObject);
    EXPECT_EQ(record.instanceCount, 1U);
    EXPECT_NEAR(record.volume.value(), 1000, 1e-6);
}

TEST_F(PropertiesTest, ANameOrTheAreaFlagShowsWhenAllTheSolidsShareIt) {
    const Path one = Box(), two = Box({5, 0, 0}, {6, 1, 1}), group = Group(Box({10, 0, 0}, {11, 1, 1}));
    const auto name = [](const Path& path, const std::string& text, bool byLevel) {
        return Gryph::APISetObjectProperties(path.GetFinalHistoryID(), path.GetFinalObjectID(), text, byLevel);
    };
    ASSERT_TRUE(name(one, "Wall", true));
    EXPECT_EQ(Describe({one}).name, "Wall");
    EXPECT_TRUE(Describe({one}).reportAreaByLevels);
    // A named and an unnamed body already count as differing, and the flag needs both to have it.
    EXPECT_EQ(Describe({one, two}).name, "Multiple");
    EXPECT_FALSE(Describe({one, two}).reportAreaByLevels);
    ASSERT_TRUE(name(two, "Wall", true));
    EXPECT_EQ(Describe({two, one}).name, "Wall");
    EXPECT_TRUE(Describe({two, one}).reportAreaByLevels);
    // Bodies and groups are described together.
    ASSERT_TRUE(name(group, "Wall", false));
    // Name and flag are judged apart: all three share the name, but the group's flag is off.
    const SelectedProperties mixed = Describe({one, group, two});
    EXPECT_EQ(mixed.name, "Wall");
    EXPECT_FALSE(mixed.reportAreaByLevels);
}

TEST_F(PropertiesTest, TheNameAndTheAreaFlagFollowEveryEditButAMove) {
    const Path one = Box(), two = Box({5, 0, 0}, {6, 1, 1});
    const auto name = [](const Path& path, const std::string& text, bool byLevel) {
        return Gryph::APISetObjectProperties(path.GetFinalHistoryID(), path.GetFinalObjectID(), text, byLevel);
    };
    ASSERT_TRUE(name(one, "Wall", true));
    ASSERT_TRUE(name(two, "Wall", true));
    // Selected once for the whole test, so each later answer has to come from the changed model
    // and not from a new selection.
    Selection::SetSelections({one, two});
    EXPECT_EQ(GetPropertiesForSelected().name, "Wall");
    ASSERT_TRUE(Gryph::APITransformObjects(Model::GetHistoryID(), {one.GetFinalObjectID(), two.GetFinalObjectID()},
                                           Gryph::Transf3d::translation({0, 0, 4})));
    EXPECT_EQ(GetPropertiesForSelected().name, "Wall");
    EXPECT_TRUE(GetPropertiesForSelected().reportAreaByLevels);
    ASSERT_TRUE(name(two, "Door", true));
    EXPECT_EQ(GetPropertiesForSelected().name, "Multiple");
    // Undo takes back the second body's new name only, so both are called the same again.
    UndoManagement::Undo();
    EXPECT_EQ(GetPropertiesForSelected().name, "Wall");
    {
        // Inside a transaction the objects are read as they are now.
        Gryph::Transaction open;
        ASSERT_TRUE(name(one, "Wall", false));
        EXPECT_FALSE(GetPropertiesForSelected().reportAreaByLevels);
    }
    // The block ended without a commit, so the edit made in it is gone and the flag is back.
    EXPECT_TRUE(GetPropertiesForSelected().reportAreaByLevels);
}

TEST_F(PropertiesTest, AGroupThatIsNotMassPassesItsCategoryOn) {
    const Path outer = Group(Group(Box()));
    const Path inner = FirstIn(outer, nObjectType::Instance);
    Model::SetGroupHistoryName(Inside(outer), "Garden");
    EXPECT_TRUE(GetPropertiesForHistory(Inside(inner), &inner).categoryEditable);
    // Once the outer group has a category, the inner one shows it and can't be edited, while the
    // outer one stays editable.
    SetArdelFamilyInformation(Inside(outer), {.familyCategory = "Site"});
    const SelectedProperties record = GetPropertiesForHistory(Inside(inner), &inner);
    EXPECT_FALSE(record.categoryEditable);
    EXPECT_EQ(record.category, "Site");
    EXPECT_TRUE(GetPropertiesForHistory(Inside(outer), &outer).categoryEditable);
    // Setting the family information must leave the name given earlier as it was.
    EXPECT_EQ(Model::GetGroupHistoryName(Inside(outer)), "Garden");
}

TEST_F(PropertiesTest, ProjectAreasAreUndoableAndAnnounced) {
    MessageLog log;
    // A negative area is refused. Setting zero succeeds, yet the model must not count as modified
    // by it.
    EXPECT_FALSE(SetProjectSiteArea(-1));
    EXPECT_TRUE(SetProjectTargetArea(0));
    EXPECT_FALSE(Model::IsModified());
    SetProjectSiteArea(294.5);
    Model::SetUnitTypeCurrent(UnitType::MetricCentimeter);
    // One message for the site area and one for the unit; the refused value and the zero before
    // them send none.
    EXPECT_EQ(log.Count(kProjectPropertiesChanged), 2);
    EXPECT_EQ(GetProjectSiteArea(), 294.5);
    UndoManagement::Undo();
    EXPECT_EQ(GetProjectSiteArea(), 0);
    // With the site area back at zero the ratio is given as 0 and not as the result of a division
    // by zero.
    EXPECT_EQ(GetFloorAreaRatio(), 0);
}

} // namespace
