/*
 * Works the panel as a user would, through toolbar actions, keys, typed text and clicks, then
 * checks the tree, the fields and the core. Widgets are mostly found by object name, so those
 * names are part of what the tests rely on. Changes to the rows appear only after HandleTimerTick,
 * while a new selection updates the panes at once.
 */
#include "ui/scenes/ScenesWidget.h"
#include "core/scenes/Playback.h"
#include "testing/WindowFixture.h"
#include "ui/scenes/DragDropReorderTreeWidget.h"

#include <QTest>

using namespace Velmo;
using Names = std::vector<std::string>;

namespace {

/// "Animation 1" with two scenes, made through the toolbar.
class ScenesPanel : public WindowFixture {
protected:
    // Each action needs its own tick: the new animation must be the selected row before AddScene
    // can put a scene into it. At the end "Scene 2" is selected.
    ScenesPanel() {
        for (const char* action : {"AddAnimation", "AddScene", "AddScene"}) {
            Find<QAction>(action).trigger();
            HandleTimerTick(0);
        }
    }

    template <class Widget>
    Widget& Find(const char* name) const {
        // The name must exist, since the result is used without a check.
        return *window->findChild<ScenesWidget*>()->findChild<Widget*>(name);
    }

    void Select(const Names& names) {
        tree.clearSelection();
        for (const std::string& name : names)
            tree.FindItem(name)->setSelected(true);
    }

    // Returns what the field shows after the tick, which is the old text if the input was refused.
    // An empty text types nothing, so Return is pressed in an untouched field.
    QString Type(const char* fieldName, const QString& text) {
        auto& field = Find<QLineEdit>(fieldName);
        field.selectAll();
        QTest::keyClicks(&field, text);
        QTest::keyClick(&field, Qt::Key_Return);
        HandleTimerTick(0);
        return field.text();
    }

    // Can be held for the whole test: a rebuild replaces the rows, not the tree.
    DragDropReorderTreeWidget& tree = Find<DragDropReorderTreeWidget>("ScenesTreeWidget");
};

TEST_F(ScenesPanel, AddsReordersPlaysAndRemoves) {
    EXPECT_EQ(tree.GetSelectedNames(false), Names{"Scene 2"});
    QTest::keyClick(&tree, Qt::Key_Up, Qt::ControlModifier);
    HandleTimerTick(0);
    EXPECT_EQ(tree.NameOf(tree.topLevelItem(0)->child(0)), "Scene 2");

    Find<QAction>("PlayStop").trigger();
    EXPECT_TRUE(Scenes::IsPresenting());
    QTest::keyClick(&tree, Qt::Key_Delete);
    // Checked before the tick, because playing must end with the change itself.
    EXPECT_FALSE(Scenes::IsPresenting());
    HandleTimerTick(0);
    Select({"Animation 1"});
    EXPECT_EQ(tree.topLevelItem(0)->childCount(), 1);
    // One scene is left, and playing needs two.
    EXPECT_FALSE(Find<QAction>("PlayStop").isEnabled());
}

TEST_F(ScenesPanel, FieldsStoreOnlyWhatIsTypedAndValid) {
    Scenes::SetPauseTime("Scene 2", 12.345);
    HandleTimerTick(0);
    // The field shows 12.345 as "12.3". Return without typing must not store the rounded number,
    // as the check of 12.345 below confirms.
    EXPECT_EQ(Type("pauseTimeLE", ""), "12.3");
    EXPECT_EQ(Type("pauseTimeLE", "soon"), "12.3");
    EXPECT_EQ(Scenes::GetPauseTime("Scene 2"), 12.345);
    EXPECT_EQ(Type("nameLE", "Scene 1"), "Scene 2");
    EXPECT_THAT(BalloonTexts(), testing::HasSubstr("already exists"));
    EXPECT_EQ(Type("nameLE", "Street"), "Street");

    Select({"Scene 1", "Street"});
    EXPECT_EQ(Type("pauseTimeLE", ""), "varies");
    // The number goes to both scenes, hence the sum of 3 + 3 = 6.
    EXPECT_EQ(Type("pauseTimeLE", "3"), "3");
    EXPECT_EQ(Scenes::GetPauseTime("Scene 1") + Scenes::GetPauseTime("Street"), 6);
}

TEST_F(ScenesPanel, APartialBoxKeepsEachScenesOwnFlagUntilItIsClicked) {
    // Only "Scene 1" loses flags, so the Camera box is partial once both are selected, and one
    // click checks it.
    Scenes::SetPropertiesToCapture("Scene 1", SceneCaptureFlags(kCaptureSunAndShadows | 8));
    Select({"Scene 1", "Scene 2"});
    for (QCheckBox* box : window->findChild<ScenesWidget*>()->findChildren<QCheckBox*>())
        if (box->text() == "Camera")
            box->click();
    // "Scene 1" gains the camera bit alone; its other missing flags belong to boxes that are still
    // partial.
    EXPECT_EQ(Scenes::GetPropertiesToCapture("Scene 1").second, kCaptureCamera | kCaptureSunAndShadows | 8);
    EXPECT_EQ(Scenes::GetPropertiesToCapture("Scene 2").second, kCaptureAll);
}

} // namespace
