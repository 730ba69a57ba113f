/*
 * Works the controls of the visual styles panel and compares them with the style that the core
 * holds, in both directions. A test opens a page by its radio button, finds the controls on it by
 * type or text, and changes either a control or the core's setting. Controls belong to the open
 * page, so they are looked up after each Open(). CoreFixture supplies the core, and no event loop
 * runs except inside a colour dialog.
 */
#include "ui/view/VisualStylesPanel.h"
#include "core/app/AppMessages.h"
#include "core/axes/Axes.h"
#include "core/document/Model.h"
#include "core/files/Files.h"
#include "core/scenes/Scenes.h"
#include "core/styles/VisualStyles.h"
#include "core/sun/SunAndLocation.h"
#include "testing/CoreFixture.h"

#include <QTest>
#include <QtWidgets>

using namespace Velmo;
using namespace Velmo::VisualStyles;

namespace {

class VisualStylesPanelTest : public CoreFixture {
protected:
    // Switching pages may leave the old controls waiting for deleteLater(). No event loop runs
    // here to delete them, so it is done by hand; otherwise Controls() could still find them.
    void Open(const char* button) {
        panel.findChild<QRadioButton*>(button)->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Widgets set on the items of a tree are children of its viewport, not of the tree itself.
    template <class Widget>
    QList<Widget*> Controls() {
        return panel.findChild<QTreeWidget*>()->viewport()->findChildren<Widget*>();
    }

    // The text must be that of a check box on the open page, as the result of the search is
    // dereferenced without a check.
    QCheckBox& Box(const QString& text) {
        const auto boxes = Controls<QCheckBox>();
        return **std::ranges::find(boxes, text, &QCheckBox::text);
    }

    /// Clicks the button, moves to a colour in the dialog, and leaves that with this result.
    void Choose(QPushButton& button, const QColor& color, QDialog::DialogCode result) {
        // Queued before the click, because the click does not return until the dialog has closed.
        // The timer then fires within the dialog's own event loop.
        QTimer::singleShot(0, [&] {
            const VisualStyle before = GetStyle();
            auto* dialog = panel.findChild<QColorDialog*>();
            dialog->setCurrentColor(color);
            // The colour has to reach the style while the dialog is still open, so it must differ
            // from the current one.
            EXPECT_NE(GetStyle(), before);
            // QColorDialog makes done() protected, but it is public in QDialog; the virtual call
            // still ends up in the colour dialog.
            static_cast<QDialog*>(dialog)->done(result);
        });
        button.click();
    }

    // As a member of the derived class it is built after the core has started and destroyed before
    // the core goes.
    VisualStylesPanel panel{nullptr};
};

constexpr const char* kPageButtons[] = {"SurfacesRadioButton", "EdgesRadioButton", "EnvironmentRadioButton",
                                        "DiagnosticsRadioButton"};

TEST_F(VisualStylesPanelTest, FillsOnceTheWindowHasStartedAndFollowsTheCore) {
    EXPECT_TRUE(Controls<QCheckBox>().empty());
    kAppUIInitialized.Broadcast();
    auto* intensity = panel.findChild<QSpinBox*>("ShadowIntensitySpinBox");
    // Shadows are off at first, and their intensity can be set only while they are on.
    EXPECT_FALSE(intensity->isEnabled());
    SetShadowsVisible(true);
    EXPECT_TRUE(Box("Shadows").isChecked());
    EXPECT_TRUE(intensity->isEnabled());
    intensity->setValue(30);
    EXPECT_EQ(GetShadowIntensity(), 0.3f);
}

TEST_F(VisualStylesPanelTest, EachMessageOfASettingBesideTheStylesReloadsThePage) {
    kAppUIInitialized.Broadcast();
    // Deaf to the styles' own messages, the panel learns of a change only from the message under test.
    MessageBroadcaster::UnsubscribeFromMessage(&panel, kDisplayModeChanged);
    MessageBroadcaster::UnsubscribeFromMessage(&panel, kModelChanged);
    const std::pair<const char*, std::function<void()>> messages[] = {
        {"kLevelsVisibilityChanged", [] { kLevelsVisibilityChanged.Broadcast(true); }},
        {"kSunDirectionChanged", [] { kSunDirectionChanged.Broadcast(); }},
        {"kInvalidateEdges", [] { kInvalidateEdges.Broadcast(); }},
        {"kLCSChanged", [] { kLCSChanged.Broadcast(); }},
        {"kLoadComplete", [] { kLoadComplete.Broadcast(); }},
        {"kNewModelRequested", [] { kNewModelRequested.Broadcast(); }},
        {"kSceneActivated", [] { kSceneActivated.Broadcast("Scene 1"); }},
        {"kDefaultColorsChanged", [] { kDefaultColorsChanged.Broadcast(); }},
    };
    auto* brightness = panel.findChild<QSpinBox*>("AmbientBrightnessSpinBox");
    bool bright = false;
    for (const auto& [name, broadcast] : messages) {
        const int shown = brightness->value();
        // Alternates between 0.9 and 0.3, so that every turn brings a real change for the panel to
        // show.
        SetAmbientMaterialIntensity((bright = !bright) ? 0.9f : 0.3f);
        // The old number still showing proves that nothing but the message sent next makes the
        // panel reload.
        EXPECT_EQ(brightness->value(), shown) << name;
        broadcast();
        EXPECT_NE(brightness->value(), shown) << name;
    }
}

TEST_F(VisualStylesPanelTest, EverySettingHasExactlyOneControl) {
    std::multiset<std::string> changed;
    // Makes one change and records the top-level name of the first setting that it altered. A path
    // such as "/color/0" gives "color"; "/flags" has no second slash, so the rest of the text is
    // taken.
    const auto note = [&](const std::function<void()>& change) {
        const json before = GetStyle();
        change();
        const json difference = json::diff(before, GetStyle());
        // In a lambda this leaves the lambda and not the test, so the other controls are still
        // tried.
        ASSERT_FALSE(difference.empty());
        const std::string path = difference[0]["path"];
        changed.insert(path.substr(1, path.find('/', 1) - 1));
    };
    for (const char* page : kPageButtons) {
        SetShadowsVisible(true);
        Open(page);
        // Neither 13 nor the colour below may be a control's present value, or the change would
        // leave no difference and fail.
        for (QSlider* slider : Controls<QSlider>())
            note([&] { slider->setValue(13); });
        for (QPushButton* button : Controls<QPushButton>())
            note([&] { Choose(*button, {1, 2, 3}, QDialog::Accepted); });
        for (QCheckBox* box : Controls<QCheckBox>())
            note([&] { box->toggle(); });
    }
    const json style = GetStyle();
    // Every field of the style must have been changed by exactly one control, except the flags,
    // which eleven check boxes share. A new setting without a control fails here with a count of
    // 0.
    for (const auto& [name, value] : style.items())
        EXPECT_EQ(changed.count(name), name == "flags" ? 11u : 1u) << name;
    // The ten bits add up to 3007; 64 and 1024 stay clear.
    EXPECT_EQ(GetStyle().flags, 1u | 2 | 4 | 8 | 16 | 32 | 128 | 256 | 512 | 2048);
}

TEST_F(VisualStylesPanelTest, EverySliderValueComesBackFromTheCore) {
    for (const char* page : kPageButtons) {
        Open(page);
        for (QSlider* slider : Controls<QSlider>())
            for (int value = 0; value <= slider->maximum(); ++value) {
                // Sets each whole step, then reloads the page from the core. A conversion that
                // lost a step either way would bring back a neighbouring number.
                slider->setValue(value);
                panel.RefreshCurrentPage();
                ASSERT_EQ(slider->value(), value);
            }
    }
}

TEST_F(VisualStylesPanelTest, LoadingShowsFractionsWithoutWritingThemBack) {
    SetGroundPlaneTransparency(0.456f);
    SetEdgeWeight(0.333f);
    const VisualStyle before = GetStyle();
    Open("EnvironmentRadioButton");
    // The fraction is cut and not rounded, so 45.6 reads 45%, while the edge weight below keeps
    // one decimal.
    EXPECT_EQ(panel.findChild<QLabel*>("GroundPlaneTransparencyLabel")->text(), "Transparency: 45%");
    Open("EdgesRadioButton");
    EXPECT_EQ(panel.findChild<QLabel*>("EdgeWeightLabel")->text(), "Contrast: 33.3%");
    // The sliders cannot hold these fractions, so a page that wrote back what it loaded would
    // change the style.
    EXPECT_EQ(GetStyle(), before);

    Box("Edges").click();
    // The flag is the reverse of the box: clearing "Edges" sets NoEdges, which also disables the
    // box for thick ones.
    EXPECT_TRUE(IsRenderSettingActive(SolidRendererFlags::NoEdges));
    EXPECT_FALSE(Box("Thick Edges").isEnabled());
}

TEST_F(VisualStylesPanelTest, CancellingTheColorDialogRestoresTheColor) {
    Open("EdgesRadioButton");
    QPushButton& button = *Controls<QPushButton>().front();
    const QString sheet = button.styleSheet();
    Choose(button, Qt::red, QDialog::Rejected);
    // Choose() has checked that the colour did change while the dialog was open, so equality here
    // means that it was put back.
    EXPECT_EQ(GetStyle(), VisualStyle{});
    EXPECT_EQ(button.styleSheet(), sheet);
}

} // namespace
