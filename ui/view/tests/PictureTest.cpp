/*
 * Builds small models, draws them in the fixture's view and judges the result by single pixels or
 * by comparing whole pictures. Points are given in model coordinates and projected through the
 * current camera, so the camera has to be the one that the picture was taken with. After a change
 * of the view direction a timer tick is handled before the picture is taken. Most expectations are
 * relative, against a picture from just before the change, so they do not depend on stored images.
 */
#include "core/axes/Axes.h"
#include "core/cameras/Cameras.h"
#include "core/cameras/View.h"
#include "core/graphics/Graphics.h"
#include "core/graphics/Overlay.h"
#include "core/graphics/RenderMaterial.h"
#include "core/levels/Levels.h"
#include "core/sections/SectionPlanes.h"
#include "core/selection/Selection.h"
#include "core/styles/SectionStyle.h"
#include "core/styles/VisualStyles.h"
#include "core/sun/SunAndLocation.h"
#include "glint/AppContext.h"
#include "gryph/Gryph.h"
#include "ui/view/ColorConversion.h"
#include "ui/view/tests/ViewFixture.h"

#include <QBuffer>

using namespace Velmo;
using namespace Gryph;

namespace {

// Pure colours keep their other channels near zero under shading, which is what IsRed and IsGreen
// rely on.
constexpr Color kRed{255, 0, 0};
constexpr Color kGreen{0, 255, 0};

// Adds to the view fixture what these tests share: painting, cutting, a two-coloured texture and
// reading a colour at a point of the model.
class PictureTest : public ViewFixture {
protected:
    // Makes a new material on every call and returns its id, for tests that change the material
    // afterwards. A failure is reported but does not stop the test.
    static ObjectID Paint(ObjectID object, const MaterialData& data, const std::vector<TextureData>& textures = {}) {
        ObjectID material{};
        EXPECT_TRUE(APICreateMaterial(0, data, textures, material).IsGood());
        EXPECT_TRUE(APISetObjectsMaterial(0, {object}, material).IsGood());
        return material;
    }

    /// Cuts away all above this height.
    static void CutAt(double height) {
        // The size of 1 limits the plane's frame and not its cut: a box 20 wide is cut right
        // through. A small frame stays out of the way of the pixels that are read.
        ObjectID plane{};
        EXPECT_TRUE(SectionPlanes::Add(Transf3d::translation({0, 0, height}), 1, plane).IsGood());
    }

    /// A picture whose left half has one colour and whose right half has the other.
    static TextureData Halves(QColor left, QColor right, const char* role = "") {
        // Column i % 16 and row i / 16 walk through all pixels, and columns 0 to 7 get the left
        // colour. PNG is lossless, so the colours come back exactly.
        QImage image(16, 16, QImage::Format_RGB32);
        for (int i = 0; i < 16 * 16; ++i)
            image.setPixelColor(i % 16, i / 16, i % 16 < 8 ? left : right);
        QBuffer file;
        image.save(&file, "PNG");
        return {std::vector<char>(file.data().begin(), file.data().end()), "", role};
    }

    // WorldToScreen gives fractions of the view, so one point can be read from pictures of
    // different sizes: 0.5 is column 2000 of a picture 4000 wide. The camera is the current one,
    // whenever the picture was taken.
    static QColor ColorAt(const QImage& picture, const Point3d& point) {
        const Point2d screen = Cameras::WorldToScreen(point);
        return picture.pixelColor(screen.x * picture.width(), screen.y * picture.height());
    }
    // Draws a new picture on each call, so it sees changes made since the last one. To compare
    // several points of one state, take the picture once.
    QColor ColorAt(const Point3d& point) { return ColorAt(Picture(), point); }

    // Shading may darken the colour down to 120. The limit on the other two channels together
    // keeps out greys and whites: (130, 130, 130) has 260 there.
    static bool IsRed(const QColor& c) { return c.red() > 120 && c.green() + c.blue() < 40; }
    static bool IsGreen(const QColor& c) { return c.green() > 120 && c.red() + c.blue() < 40; }

    /// Something for every style to show on.
    static void BuildSampler() {
        // The ids are not needed, so one variable is overwritten again and again. The painted box
        // is 30 high, so the cut at 20 opens it and gives the section styles something to show.
        ObjectID made{};
        ObjectIDs levels;
        Paint(AddBox({0, 0, 0}, {20, 20, 30}), {.color = kRed});
        EXPECT_TRUE(APICreateGroup(0, {AddBox({20, 5, 0}, {35, 20, 10})}, made).IsGood());
        EXPECT_TRUE(APIAddCylinder(0, {-15, 0, 0}, 6, 12, 24, made).IsGood());
        EXPECT_TRUE(APIAddFaces(0, {{{{10, -20, 0}, {10, -20, 8}, {20, -20, 8}, {20, -20, 0}}}}, made).IsGood());
        EXPECT_TRUE(Levels::AddLevels(0, 2, 0, 10, levels));
        CutAt(20);
    }
};

// The changes are derived from the style's own JSON, so a member added to the style is tried
// without touching this test, provided its kind is one of those handled.
TEST_F(PictureTest, EachStyleChangesThePictureAndRestoringItRestoresThePicture) {
    BuildSampler();
    // These are switched on because the colour of a plane, for example, can only make a difference
    // while the plane is drawn.
    const json base = VisualStyle{.flags = 64 | 512, .shadows = true, .groundPlane = true, .workPlane = true};
    std::vector<json> changes;
    // Booleans are flipped, arrays are taken for colours, and floats are divided by 3. A float
    // that is 0 here would stay 0 and fail the test, so a new one needs a base value that shows.
    // Integers fall through; the flags are handled below.
    for (const auto& [name, value] : base.items()) {
        if (value.is_boolean())
            changes.push_back({{name, !value.get<bool>()}});
        else if (value.is_array())
            changes.push_back({{name, Color{200, 40, 160}}});
        else if (value.is_number_float())
            changes.push_back({{name, value.get<float>() / 3}});
    }
    // XOR flips one bit and keeps the others. From the base of 576, flag 64 is switched off and
    // gives 512, while flag 1 is switched on and gives 577.
    for (const unsigned flag : {1, 2, 4, 8, 16, 32, 64, 128, 256, 512, 2048})
        changes.push_back({{"flags", base["flags"].get<unsigned>() ^ flag}});

    VisualStyles::SetStyle(base);
    const QImage original = Picture();
    for (const json& change : changes) {
        // Each change is laid over a fresh copy of the base, so two changes are never in force
        // together.
        json style = base;
        style.update(change);
        VisualStyles::SetStyle(style);
        EXPECT_FALSE(Picture() == original) << change;
        // Going back after each change catches anything that a style leaves behind in the
        // renderer, which would otherwise spoil the comparisons after it.
        VisualStyles::SetStyle(base);
        EXPECT_TRUE(Picture() == original) << change;
    }
}

TEST_F(PictureTest, HighlightsAndDeveloperViewsShow) {
    const ObjectID box = AddBox({0, 0, 0}, {20, 20, 20});
    // The steps build on one another and their order matters: switching off the preselection
    // highlight can show only because the step before preselected the box.
    const std::function<void()> steps[] = {
        [&] {
            Selection::SetPreSelections({{{0, box}}});
        },
        [] { VisualStyles::SetHighlightPreselect(false); },
        [&] {
            Selection::SetSelections({{{0, box}}});
        },
        [] { Graphics::DebugSetShowIds(true); },
        [] { Graphics::HighlightAllChildren(true); },
        [] { Graphics::HideHighlightedFaces(true); },
        [&] { view.SetTouchMode(true); },
    };
    for (const auto& step : steps) {
        // Taken anew for each step, so a step is compared with the one before it and not with the
        // start. The number in a failure is the step's index.
        const QImage before = Picture();
        step();
        EXPECT_FALSE(Picture() == before) << &step - steps;
    }
}

// Two boxes of the same material may be drawn together, and the tint must still follow the
// selection body by body.
TEST_F(PictureTest, ASelectionTintsItsOwnBodiesAndNoneBesideThemInTheirBatch) {
    const ObjectID left = AddBox({0, 0, 0}, {10, 10, 10});
    const ObjectID right = AddBox({20, 0, 0}, {30, 10, 10});
    const Point3d tops[] = {{5, 5, 10}, {25, 5, 10}};
    const QImage plain = Picture();
    // Each case pairs a selection with whether the left and the right top should differ from the
    // plain picture. The empty selection comes last, to show that the tint goes away again.
    const std::pair<GroupInstancePaths, std::array<bool, 2>> cases[] = {
        {{{{0, left}}}, {true, false}},
        {{{{0, right}}}, {false, true}},
        {{{{0, left}}, {{0, right}}}, {true, true}},
        {{}, {false, false}},
    };
    for (const auto& [selection, tinted] : cases) {
        Selection::SetSelections(selection);
        const QImage picture = Picture();
        for (int i = 0; i < 2; ++i)
            EXPECT_EQ(ColorAt(picture, tops[i]) != ColorAt(plain, tops[i]), tinted[i]) << selection.size() << " " << i;
    }
}

// Preselection and selection are told apart by colour on the plane's frame, and both must leave no
// trace once cleared.
TEST_F(PictureTest, ASectionPlaneUnderThePointerOrSelectedShowsItOnItsFrame) {
    ObjectID plane{};
    ASSERT_TRUE(SectionPlanes::Add(Transf3d::translation({0, 0, 5}), 20, plane).IsGood());
    // The frame is a square of side 20 around the origin at height 5, so x = 10 lies on its edge.
    const Point3d onFrame{10, 0, 5};
    const QColor plain = ColorAt(onFrame);
    const GroupInstancePaths picked{{{0, plane}}};

    Selection::SetPreSelections(picked);
    EXPECT_NE(ColorAt(onFrame), plain);
    // Cleared first, so that the colour read next comes from the selection alone.
    Selection::ClearPreSelections();
    Selection::SetSelections(picked);
    const QColor selected = ColorAt(onFrame);
    EXPECT_GT(selected.blue(), selected.red()) << selected.name().toStdString();
    Selection::ClearSelections();
    EXPECT_EQ(ColorAt(onFrame), plain);
}

TEST_F(PictureTest, TheSunEditorsCompassLettersAreHiddenByTheModel) {
    Paint(AddBox({-5, -5, 0}, {5, 5, 10}), {.color = kRed});
    SunAndLocation::SetLocationDateTime({40, -105, 12, 21, 6, 2026});
    // The letters lie on the axes, which are drawn over the model.
    VisualStyle style = VisualStyles::GetStyle();
    style.axes = false;
    VisualStyles::SetStyle(style);
    View::SetViewDirection(View::ViewDirection::Front);
    // The new view direction takes effect at the tick. Both the picture and the projection of the
    // letter depend on it.
    HandleTimerTick(1);
    const QImage without = Picture();
    SunAndLocation::SetSunEditorEnabled(true);
    const GN::Overlay* editor = Graphics::FindOverlay("SunEditor");
    ASSERT_TRUE(editor);
    // The letter's place is taken from the overlay itself, so the test does not repeat how the
    // compass is laid out.
    const auto north = std::ranges::find(editor->labels, std::string("N"), &GN::OverlayLabel::text);
    ASSERT_NE(north, editor->labels.end());
    // North lies on the horizon behind the box, seen from the south.
    const Point3d behind{north->position.x, north->position.y, north->position.z};
    // Makes sure that the box really covers this spot. If it did not, the equality below would say
    // nothing about hiding.
    EXPECT_TRUE(IsRed(ColorAt(without, behind)));
    EXPECT_EQ(ColorAt(behind), ColorAt(without, behind));
}

// The fill belongs to closed bodies: a cut through the cube leaves an area, a cut through the
// sheet only a line.
TEST_F(PictureTest, ACutCubeShowsThePocheColorAndAnOpenSheetDoesNot) {
    AddBox({0, 0, 0}, {20, 20, 20});
    ObjectID sheet{};
    ASSERT_TRUE(APIAddFaces(0, {{{{30, 0, 0}, {30, 0, 20}, {45, 0, 20}, {45, 0, 0}}}}, sheet).IsGood());
    CutAt(10);
    SectionPlanes::SetPocheColor(kGreen);
    // The point lies in the cut face at height 10. The colour must match exactly, so the fill
    // takes no shading.
    EXPECT_EQ(ColorAt({10, 10, 10}), GryphColorToQColor(kGreen));
    EXPECT_FALSE(IsGreen(ColorAt({38, 0, 5})));
    SectionPlanes::EnablePocheColor(false);
    EXPECT_FALSE(IsGreen(ColorAt({10, 10, 10})));
}

TEST_F(PictureTest, TexturesHaveTheirRealSizeAndCutoutsShowWhatIsBehind) {
    const MaterialData data{.scale = {10, 10}};
    const ObjectID material = Paint(AddBox({0, 0, 0}, {20, 20, 10}), data, {Halves(Qt::red, Qt::green)});
    View::SetViewDirection(View::ViewDirection::Top);
    HandleTimerTick(1);
    // The texture repeats every 10 units with red in the first five: x = 2.5 is red and 7.5 green,
    // then 12.5 and 17.5 repeat them. A texture stretched over the whole face would fail at 7.5.
    for (const double x : {2.5, 12.5}) {
        EXPECT_TRUE(IsRed(ColorAt({x, 10, 10})));
        EXPECT_TRUE(IsGreen(ColorAt({x + 5, 10, 10})));
    }

    const QImage saved = Picture();
    // This box lies inside the painted one, one unit below its top, so it can be seen only through
    // a hole in that top.
    Paint(AddBox({1, 1, 8}, {19, 19, 9}), {.color = kGreen});
    // Black cuts away and white stays. So x = 12.5, in the black half of the second repeat, shows
    // the green box, and 17.5 keeps the live red.
    Graphics::SetLiveMaterial(material, {.color = kRed, .scale = {10, 10}},
                              {Halves(Qt::black, Qt::white, Graphics::kCutoutRole)});
    EXPECT_TRUE(IsGreen(ColorAt({12.5, 10, 10})));
    EXPECT_TRUE(IsRed(ColorAt({17.5, 10, 10})));
    // The live material only covers the stored one, so clearing it brings back the first texture
    // without setting it again.
    Graphics::ClearLiveMaterial(material);
    EXPECT_EQ(ColorAt({12.5, 10, 10}), ColorAt(saved, {12.5, 10, 10}));
}

TEST_F(PictureTest, EachPropertyOfAMaterialShows) {
    ObjectID ball{};
    ASSERT_TRUE(APIAddSphere(0, {8, 8, 8}, 20, 24, ball).IsGood());
    const ObjectID material = Paint(ball, {.color = kRed});
    const QImage plain = Picture();
    // Each look differs from plain red in one respect, so a changed picture can be put down to
    // that one. The bump picture comes with a scale, which sets the size of its repeat.
    const std::pair<MaterialData, std::vector<TextureData>> looks[] = {
        {{.color = {255, 0, 0, 128}}, {}},
        {{.color = kRed, .parameters = {{"g", "0.5"}}}, {}},
        {{.color = kRed, .parameters = {{"r0", "0.5"}}}, {}},
        {{.color = kRed, .parameters = {{"r90", "0.5"}}}, {}},
        {{.color = kRed, .scale = {10, 10}}, {Halves(Qt::black, Qt::white, Graphics::kBumpRole)}},
    };
    for (const auto& look : looks) {
        // The same material is overwritten each time, so the looks replace each other and do not
        // add up.
        ASSERT_TRUE(APISetMaterialData(0, material, look.first, look.second).IsGood());
        EXPECT_FALSE(Picture() == plain) << &look - looks;
    }
}

// Mirroring reverses the order of a face's corners, which by itself would make its front look like
// a back.
TEST_F(PictureTest, AMirroredInstanceShowsItsFrontsInItsOwnMaterial) {
    ObjectID group{};
    ObjectIDs instances;
    // One instance stays in place and the other is mirrored at x = 0, so the box from 5 to 20
    // appears again from -20 to -5. Only the mirrored one is painted.
    const std::vector mirror{Transf3d{}, Transf3d::mirroring({UnitVector3d::kX, 0})};
    ASSERT_TRUE(APICreateGroup(0, {AddBox({5, 0, 0}, {20, 20, 10})}, group, mirror, INVALID_ID, &instances).IsGood());
    Paint(instances[1], {.color = kGreen});
    // With back faces marked, a front taken for a back would show in the marking and not in the
    // instance's green.
    VisualStyles::SetRenderSettingFlags(SolidRendererFlags::IdentifyBackFaces, true);
    EXPECT_TRUE(IsGreen(ColorAt({-12, 10, 10})));
    EXPECT_EQ(ColorAt({-12, 10, 10}).green(), ColorAt({12, 10, 10}).green());
}

TEST_F(PictureTest, ImagesLieInTheirOrderBehindFacesOfTheSamePlane) {
    const Transf3d place = Transf3d::scaling({}, Vector3d{40, 40, 1});
    ObjectID made{};
    // The image with the higher order is made first, so the order decides what is on top and not
    // the sequence of creation.
    ASSERT_TRUE(APICreateImage(0, {.placement = place, .order = 2}, Halves(Qt::red, Qt::green), made).IsGood());
    ASSERT_TRUE(APICreateImage(0, {.placement = place, .order = 1}, Halves(Qt::blue, Qt::blue), made).IsGood());
    ASSERT_TRUE(APIAddFaces(0, {{{{2, 2, 0}, {18, 2, 0}, {18, 12, 0}, {2, 12, 0}}}}, made).IsGood());
    EXPECT_EQ(ColorAt({10, 28, 0}), QColor(Qt::red));
    EXPECT_EQ(ColorAt({30, 28, 0}), QColor(Qt::green));
    // The face covers the left, red half of the upper image, which has no blue. Much blue here
    // therefore means that the face won although all three lie at height 0.
    EXPECT_GT(ColorAt({10, 7, 0}).blue(), 200);
}

// The work plane and the front wall share y = 0, where equal depths could let either of them win.
TEST_F(PictureTest, TheWorkPlaneShowsOnAFaceThatItLiesIn) {
    AddBox({0, 0, 0}, {20, 20, 20});
    ASSERT_TRUE(Axes::SetWorkingAxes(Transf3d::frame({0, 0, 0}, UnitVector3d(0, -1, 0))).IsGood());
    VisualStyles::SetStyle({.grid = false, .workPlane = true, .workPlaneColor = kGreen});
    const QColor wall = ColorAt({10, 0, 10});
    // The plane is blended with the wall behind it, so the test asks for a clear lead of green and
    // not for the pure colour.
    EXPECT_GT(wall.green(), wall.red() + 80);
}

TEST_F(PictureTest, TheModelHidesOverlaysUnlessTheyAreOnTop) {
    AddBox({0, 0, 0}, {20, 20, 20});
    // At y = 0 the triangle lies on the box's front wall and has to show. At y = 1 it is inside
    // the box: hidden in World, seen through the wall in WorldOnTop.
    const std::tuple<double, Graphics::Space, bool> cases[] = {
        {0, Graphics::Space::World, true}, {1, Graphics::Space::World, false}, {1, Graphics::Space::WorldOnTop, true}};
    for (const auto& [y, space, shows] : cases) {
        Graphics::Overlay overlay;
        overlay.AddTriangles({{2, y, 2}, {18, y, 2}, {10, y, 18}}, kRed, space);
        // The same name replaces the overlay of the case before. Otherwise the triangle at y = 0
        // would still cover the point that should be hidden.
        Graphics::SetOverlay("Test", overlay);
        EXPECT_EQ(IsRed(ColorAt({10, y, 7})), shows) << y;
    }
}

TEST_F(PictureTest, ALargeRenderIsUprightAndLeavesTheViewAsItWas) {
    // Green below and red above make a picture that is upside down visible as swapped colours.
    Paint(AddBox({0, 0, 0}, {20, 20, 10}), {.color = kGreen});
    Paint(AddBox({0, 0, 20}, {20, 20, 30}), {.color = kRed});
    const Camera camera = Cameras::GetCamera();
    const QImage onScreen = view.grabFramebuffer();

    const QImage picture = view.RenderImage(4000, 3000);
    ASSERT_EQ(picture.size(), QSize(4000, 3000));
    EXPECT_TRUE(IsGreen(ColorAt(picture, {10, 0, 5})));
    EXPECT_TRUE(IsRed(ColorAt(picture, {10, 0, 25})));
    // A large render needs another size for a while. The camera, the screen size and the next
    // frame must show nothing of it.
    EXPECT_EQ(Cameras::GetCamera(), camera);
    EXPECT_EQ(Graphics::GetScreenWidth(), kSize.width());
    EXPECT_TRUE(view.grabFramebuffer() == onScreen);
    // One pixel more than the largest texture is refused with a null image, not cut or scaled
    // down.
    EXPECT_TRUE(view.RenderImage(Graphics::GetMaximumTextureSize() + 1, 10).isNull());
}

TEST_F(PictureTest, APreparedPictureShowsTheModelAsItWasPreparedAndIsTheRenderedOne) {
    Paint(AddBox({0, 0, 0}, {20, 20, 10}), {.color = kGreen});
    const QSize small = kSize / 2;
    // Preparing reads the model, and the returned function draws later from what was read.
    const std::function<QImage()> draw = view.PrepareImage(small.width(), small.height());
    const QImage rendered = view.RenderImage(small.width(), small.height());
    // Meanwhile another thread could be reading the model, which the picture does not read again.
    Paint(AddBox({0, -10, 0}, {20, -1, 10}), {.color = kRed});
    const QImage prepared = draw();
    EXPECT_TRUE(prepared == rendered);
    EXPECT_TRUE(IsGreen(ColorAt(prepared, {10, 0, 5})));
    // The red box stands in front of the green one. A fresh render shows it, which proves that the
    // prepared picture would have shown it too had it read the model again.
    EXPECT_TRUE(IsRed(ColorAt(view.RenderImage(small.width(), small.height()), {10, -10, 5})));
}

TEST_F(PictureTest, SurvivesANewContext) {
    Paint(AddBox({0, 0, 0}, {20, 20, 20}), {}, {Halves(Qt::red, Qt::green)});
    const QImage before = Picture();
    QWidget window;
    // A widget that moves into another window gets a new graphics context, so buffers and textures
    // have to be made again there.
    view.setParent(&window);
    view.show();
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, 60'000));
    EXPECT_TRUE(Picture() == before);
    EXPECT_EQ(initializations, 1);
    // The view belongs to the fixture. Left inside the window, it would be deleted as a child when
    // the window goes out of scope.
    view.setParent(nullptr);
}

TEST_F(PictureTest, AnIdleViewDrawsNoFrame) {
    const GN::AppContext& context = view.GetAppContext();
    // Counts the frames drawn during six timer ticks, since the ticks are where a needless redraw
    // would come from. The listener is declared after its counter and so is destroyed before it.
    const auto framesDuringTicks = [&] {
        const std::uint64_t before = context.GetFrameCount();
        int ticks = 0;
        MessageListener listener;
        listener.On(kTimerTicked, [&] { ++ticks; });
        EXPECT_TRUE(WaitFor([&] { return ticks >= 6; }));
        return context.GetFrameCount() - before;
    };
    // Lets the frames still due from setting up be drawn. Their number does not matter.
    framesDuringTicks();
    AddBox({0, 0, 0}, {20, 20, 20});
    // A change must cause a frame, and the next round must be still again, so the view neither
    // misses an edit nor keeps redrawing after it.
    EXPECT_GT(framesDuringTicks(), 0u);
    EXPECT_EQ(framesDuringTicks(), 0u);
    // A picture off screen, such as a file's thumbnail, leaves the screen's as it was.
    EXPECT_FALSE(view.RenderImage(kSize.width() / 2, kSize.height() / 3).isNull());
    EXPECT_EQ(framesDuringTicks(), 0u);
}

} // namespace
