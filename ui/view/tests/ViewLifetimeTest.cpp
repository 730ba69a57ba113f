/*
 * Starts the core with a view, destroys the view and goes on using the core without it. The order
 * matters: the view must have finished initializing before it goes, and the core is terminated
 * last.
 */
#include "core/app/Application.h"
#include "core/graphics/Graphics.h"
#include "gryph/Measures.h"
#include "gryph/Primitives.h"
#include "testing/TestApplication.h"
#include "ui/view/QtGlintGLView.h"

#include <QSettings>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

using namespace Velmo;

TEST(ViewLifetime, TheCoreOutlivesItsViewAndGoesOnOffScreen) {
    // Settings saved by an earlier run must not change this one.
    QSettings().clear();
    Initialize("");
    bool initialized = false;
    auto view = std::make_unique<QtGlintGLView>([&] { initialized = true; }, nullptr);
    view->resize(200, 150);
    view->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get(), 60'000));
    // An exposed window need not have run the view's callback yet, so this waits for that as well.
    ASSERT_TRUE(QTest::qWaitFor([&] { return initialized; }, 60'000));
    EXPECT_TRUE(Graphics::IsOnScreen());
    view.reset();

    // The view was only the core's window: the core runs on, ticks and draws its changes without it.
    EXPECT_TRUE(IsAppInitialized());
    EXPECT_FALSE(Graphics::IsOnScreen());
    Gryph::ObjectID body = Gryph::INVALID_ID;
    ASSERT_TRUE(Gryph::APIAddBox(0, {0, 0, 0}, {1, 2, 3}, body));
    Graphics::UpdateRenderer(0);
    HandleTimerTick(0.05f);
    Gryph::Measurement measurement;
    ASSERT_TRUE(Gryph::APIMeasureReadOnly(0, Gryph::INVALID_ID, measurement));
    // The box measures 1 * 2 * 3 = 6, so the edit made without a view has reached the model.
    EXPECT_DOUBLE_EQ(measurement.volume, 6);
    Terminate();
}
