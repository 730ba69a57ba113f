/*
 * Checks that display settings mark the model modified and broadcast kDisplayModeChanged only when
 * a stored value really changes, and that they are saved, reset and restored with the model.
 */
#include "core/styles/VisualStyles.h"
#include "core/document/Model.h"
#include "core/files/Files.h"
#include "core/styles/SectionStyle.h"
#include "glint/SkySettings.h"
#include "testing/CoreFixture.h"

using namespace Velmo;
using namespace Velmo::VisualStyles;

namespace {

using VisualStylesTest = CoreFixture;

TEST_F(VisualStylesTest, OnlyARealChangeModifiesTheModel) {
    const MessageLog log;
    SetGridVisible(IsGridVisible());
    // NaN compares unequal even to itself, so a bare "differs from the old value" test would take
    // it for a change.
    SetEdgeWeight(NAN);
    EXPECT_FALSE(Model::IsModified());
    EXPECT_EQ(log.Count(kDisplayModeChanged), 0);

    // 7 reads back as 1.25, and the adjusted value still counts as one change with one message.
    SetAmbientMaterialIntensity(7);
    EXPECT_EQ(GetAmbientColorIntensity(), 1.25f);
    EXPECT_TRUE(Model::IsModified());
    EXPECT_EQ(log.Count(kDisplayModeChanged), 1);
}

TEST_F(VisualStylesTest, AreSavedWithTheModelAndResetByNew) {
    SetFogRendered(true);
    SetRenderSettingFlags(SolidRendererFlags::SketchyEdges, true);
    SetShadowIntensity(0.53f);
    SectionPlanes::SetPocheColor({200, 10, 30});
    const VisualStyle saved = GetStyle();
    ASSERT_TRUE(SaveFile(TempPath("a.vmd")));

    NewFile(true);
    EXPECT_EQ(GetStyle(), VisualStyle{});
    EXPECT_FALSE(SkySettings::inst().UseFog());

    ASSERT_TRUE(OpenFile(TempPath("a.vmd")));
    EXPECT_EQ(GetStyle(), saved);
    EXPECT_TRUE(SkySettings::inst().UseFog());
    EXPECT_FALSE(Model::IsModified());
}

} // namespace
