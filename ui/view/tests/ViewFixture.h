#pragma once

#include "core/app/Application.h"
#include "gryph/Primitives.h"
#include "testing/TestApplication.h"
#include "ui/view/QtGlintGLView.h"

#include <QSettings>
#include <QTest>
#include <gtest/gtest.h>

/// A running core with a 3D view in a window of its own.
class ViewFixture : public testing::Test {
protected:
    static constexpr QSize kSize{400, 300};

    ViewFixture() {
        QSettings().clear();
        Velmo::Initialize("");
        view.resize(kSize);
        view.move(300, 200);
        view.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&view, 60'000));
    }
    // The core outlives a view, as it does in the program, where the run owns it.
    ~ViewFixture() override { Velmo::Terminate(); }

    static Gryph::ObjectID AddBox(const Gryph::Point3d& min, const Gryph::Point3d& max) {
        Gryph::ObjectID body{};
        EXPECT_TRUE(Gryph::APIAddBox(0, min, max, body).IsGood());
        return body;
    }

    QImage Picture() { return view.RenderImage(kSize.width(), kSize.height()); }

    int initializations = 0;
    QtGlintGLView view{[this] { ++initializations; }, nullptr};
};
