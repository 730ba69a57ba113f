/*
 * Checks the level functions against a real model: areas per level, names, the checks on typed
 * values, and adding levels in bulk. A test builds storeys and boxes with shared helpers, edits
 * them through the public calls, and then reads everything back through Areas or Names, sorted
 * from the bottom up. The expected numbers rest on storeys 10 feet apart from 0 and on a default
 * box 10 feet each way. Several tests also undo a step, so the number of undo steps that a call
 * makes matters to them.
 */
#include "core/levels/Levels.h"

#include "core/layers/Layers.h"
#include "core/selection/Selection.h"
#include "core/undo/UndoManagement.h"
#include "testing/CoreFixture.h"
#include "testing/Massing.h"

#include <gmock/gmock.h>

using namespace Velmo;
using namespace Velmo::Levels;
using namespace Massing;
using Gryph::Transf3d;
using testing::ElementsAre;

namespace {

class LevelsTest : public CoreFixture {
protected:
    /// From the bottom up, in whole square feet.
    std::vector<long> Areas() const {
        // The levels are read anew at each call, so a test sees the effect of its last edit.
        // Rounding to whole numbers lets the tests compare exactly.
        std::vector<long> areas;
        for (const LevelData& level : GetLevelsData(root, true))
            areas.push_back(std::lround(level.area));
        return areas;
    }

    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const LevelData& level : GetLevelsData(root, true))
            names.push_back(level.name);
        return names;
    }

    const HistoryID root = Model::GetHistoryID();
};

// The box spans 0 to 20 and the levels lie at 0, 10 and 20. A level at the foot of a solid counts
// its area and one at the top does not, hence 100, 100, 0. Raised by 10, the box spans 10 to 30,
// and the level moved to 30 then lies at its top and drops to 0.
TEST_F(LevelsTest, AreasFollowEditsLevelsAndUndo) {
    const auto levels = Storeys(3);
    const Path box = Box({0, 0, 0}, {10, 10, 20});
    // This box gets no levels and so must add nothing to the areas below.
    Box();
    SetLevelsToObjects(levels, {box});
    EXPECT_THAT(Areas(), ElementsAre(100, 100, 0));
    EXPECT_TRUE(Gryph::APITransformObjects(root, {box.GetFinalObjectID()}, Transf3d::translation({0, 0, 10})));
    EXPECT_THAT(Areas(), ElementsAre(0, 100, 100));
    ChangeLevelElevation(root, levels[2], 30);
    EXPECT_THAT(Areas(), ElementsAre(0, 100, 0));
    UndoManagement::Undo();
    // The undo before this put the third level back at 20. With the level at 10 gone, only the one
    // at 20 cuts the box, which gives the gross area of 100.
    DeleteLevels(root, {levels[1]});
    EXPECT_NEAR(GetGrossArea(), 100, 1e-6);
    EXPECT_TRUE(Gryph::APIDeleteObject(root, box.GetFinalObjectID()));
    EXPECT_THAT(Areas(), ElementsAre(0, 0));
    UndoManagement::Undo();
    // With the report switched off for the selected box its area leaves the totals, though its
    // levels stay assigned: switching the report on again brings the 100 back.
    Selection::SetSelections({box});
    SetReportAreaByLevelsOnSelection(false);
    EXPECT_THAT(Areas(), ElementsAre(0, 0));
    SetReportAreaByLevelsOnSelection(true);
    EXPECT_THAT(Areas(), ElementsAre(0, 100));
}

// The plain box gives 100 at level 0. Its copy at twice the size is 20 by 20 and 20 high, so it
// gives 400 at both 0 and 10. That makes 500 and 400.
TEST_F(LevelsTest, EveryPlacementCountsOnceAtItsScale) {
    const auto levels = Storeys(2);
    const Path instance = Group(Box());
    const Path doubled = Place(instance, Transf3d::translation({50, 0, 0}) * Transf3d::scaling({}, 2));
    SetLevelsToObjects(levels, {FirstIn(instance, Gryph::nObjectType::Body)});
    EXPECT_THAT(Areas(), ElementsAre(500, 400));
    // The body inside already has these levels. Giving them to the group around it as well must
    // not count the same floor twice.
    SetLevelsToObjects(levels, {doubled});
    EXPECT_THAT(Areas(), ElementsAre(500, 400));
    // The new unit box has no levels of its own. It counts just in the doubled group, which passes
    // its levels on, as 2 by 2: 500 + 4. The doubled group alone then has 404 + 400 = 804.
    Box({20, 0, 0}, {21, 1, 1}, instance);
    EXPECT_THAT(Areas(), ElementsAre(504, 400));
    EXPECT_NEAR(GetAreaByLevels({doubled}), 804, 1e-6);
}

TEST_F(LevelsTest, HiddenLayersAreLeftOutAlsoInsideGroups) {
    const Path instance = Group(Box());
    const auto levels = Storeys(1);
    // A level exists but no solid uses it yet, which is the difference between the two answers.
    EXPECT_TRUE(HasLevelsInProject(false));
    EXPECT_FALSE(HasLevelsInProject(true));
    SetLevelsToObjects(levels, {instance});
    Layers::AddLayer(root, "a", true);
    Layers::AssignLayerToObjects("a", {FirstIn(instance, Gryph::nObjectType::Body)});
    EXPECT_THAT(Areas(), ElementsAre(100));
    EXPECT_TRUE(HasLevelsInProject(true));
    Layers::SetLayerVisibility("a", false);
    EXPECT_THAT(Areas(), ElementsAre(0));
    EXPECT_FALSE(HasLevelsInProject(true));
}

// By elevation the order becomes the mezzanine at 10, the old third level at 20 and the old first
// at 50. The mezzanine keeps its name though it starts like a default one, yet it takes up the
// first number, so the others become 2 and 3.
TEST_F(LevelsTest, OnlyDefaultNamesAreRenumbered) {
    const auto levels = Storeys(3);
    ChangeLevelName(root, levels[1], "Level 2 mezzanine");
    ChangeLevelElevation(root, levels[0], 50);
    AutoRenameLevels(root);
    EXPECT_THAT(Names(), ElementsAre("Level 2 mezzanine", "Level 2", "Level 3"));
    DeleteLevels(root, {levels[1]});
    std::vector<LevelID> added;
    // Two levels are left, but "Level 3" is taken, so the new one is named after the highest
    // number and not after the count.
    AddLevels(root, 1, 60, 10, added);
    EXPECT_THAT(Names(), ElementsAre("Level 2", "Level 3", "Level 4"));
}

TEST_F(LevelsTest, NamesAreKeptWithoutTheSpacesAroundThem) {
    const auto levels = Storeys(2);
    std::string why;
    EXPECT_FALSE(IsValidLevelName(root, levels[0], " Level 2\t", why));
    EXPECT_TRUE(ChangeLevelName(root, levels[0], "  Hall "));
    EXPECT_TRUE(ChangeLevelName(root, levels[0], "Hall "));
    EXPECT_THAT(Names(), ElementsAre("Hall", "Level 2"));
    // The second rename changed nothing, and so made no step to undo.
    UndoManagement::Undo();
    EXPECT_THAT(Names(), ElementsAre("Level 1", "Level 2"));
}

TEST_F(LevelsTest, RefusalsGiveAReasonAndChangeNothing) {
    auto levels = Storeys(2);
    // Each check must refuse its input and also fill in a reason. The text 120" is 10 feet, where
    // the second storey already lies; the others are blank, taken, unreadable or out of range.
    const std::function<bool(std::string&)> checks[] = {
        [&](auto& why) { return IsValidLevelName(root, levels[0], " ", why); },
        [&](auto& why) { return IsValidLevelName(root, levels[0], "Level 2", why); },
        [&](auto& why) { return IsValidLevelElevation(root, levels[0], "120\"", why).first; },
        [&](auto& why) { return IsValidLevelElevation(root, levels[0], "high", why).first; },
        [&](auto& why) { return IsValidLevelElevation(root, levels[0], "-2000000000'", why).first; },
        [&](auto& why) { return IsValidNumberOfLevelsToAdd(root, "0", 10, why).first; },
        [&](auto& why) { return IsValidNumberOfLevelsToAdd(root, "1001", 10, why).first; },
        [&](auto& why) { return IsValidLevelDeltaElevation(root, "0", 10, why).first; },
    };
    for (const auto& check : checks) {
        std::string why;
        EXPECT_FALSE(check(why) || why.empty()) << &check - checks;
    }
    // Three levels from -10 in steps of 5 would put the last at 0, on the first storey. A height
    // of 0 would put both new levels of the next call at 100. The list passed in is compared at
    // the end, so a refusal must leave it alone too.
    EXPECT_FALSE(AddLevels(root, 3, -10, 5, levels));
    EXPECT_FALSE(AddLevels(root, 2, 100, 0, levels));
    EXPECT_FALSE(DeleteLevels(root, {Box().GetFinalObjectID()}));
    EXPECT_EQ(GetLevels(root, false), levels);
}

TEST_F(LevelsTest, LevelsToAddMustStayWithinTheSketchTogether) {
    Storeys(2);
    // From 10' up, a thousand levels a million feet apart would rise past a billion feet; one fewer stay below.
    std::string why;
    // The highest level would lie at 10 + 1000 × 1,000,000 = 1,000,000,010 feet. With 999 levels
    // it lies at 999,000,010, within the limit.
    EXPECT_FALSE(IsValidNumberOfLevelsToAdd(root, "1000", 1e6, why).first);
    EXPECT_THAT(why, testing::HasSubstr("would rise above"));
    EXPECT_EQ(IsValidNumberOfLevelsToAdd(root, "999", 1e6, why), std::pair(true, std::uint64_t{999}));
    EXPECT_FALSE(IsValidLevelDeltaElevation(root, "1000000'", 1000, why).first);
    EXPECT_EQ(IsValidLevelDeltaElevation(root, "999000'", 1000, why), std::pair(true, 999000.0));

    std::vector<LevelID> added;
    EXPECT_TRUE(AddLevels(root, 999, GetElevationAboveLevels(root, 1e6), 1e6, added));
    EXPECT_EQ(GetLevels(root, false).size(), 1001u);
    EXPECT_EQ(GetMaxLevelElevation(root), 10 + 999e6);
}

} // namespace
