#include "glint/AppContext.h"
#include "glint/RenderTarget.h"
#include "glint/SketchRenderer20.h"
#include "glint/SkySettings.h"
#include "glint/TextureLoader.h"

#include <QBuffer>
#include <QImage>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include <functional>
#include <memory>

namespace {

constexpr int kSize = 200;
constexpr GN::MaterialID kRed = 7;

bool IsRed(const QColor& c) {
    return c.red() > 100 && c.green() < c.red() / 2 && c.blue() < c.red() / 2;
}
bool IsGreen(const QColor& c) {
    return c.green() > 200 && c.red() < 60 && c.blue() < 60;
}
bool IsDark(const QColor& c) {
    return c.red() + c.green() + c.blue() < 200;
}
bool IsBlue(const QColor& c) {
    return c.blue() > 100 && c.blue() > c.red() + 40 && c.blue() > c.green() + 40;
}
bool IsYellow(const QColor& c) {
    return c.red() > 180 && c.green() > 180 && c.blue() < 100;
}

/// Renders scenes off screen with the renderer that the view uses. The camera looks along +y at a square of 2 by 2
/// feet in the plane y = 0, 10 feet away, so that +x is right and +z up on the picture.
class Passes : public testing::Test {
protected:
    Passes() {
        surface.create();
        gl.create();
        gl.makeCurrent(&surface);
        context.SetScreenSize(kSize, kSize);
        SkySettings::inst().Set({.gradient = false, .background = {0, 1, 0}});
        Scene().SetMaterial(kRed, {.color = {1, 0, 0, 1}});
        Scene().SetCamera({.eye = {0, -10, 0}, .target = {0, 0, 0}, .up = {0, 0, 1}});
    }
    ~Passes() override {
        SkySettings::inst().Set({});
        renderer.ReleaseContext();
    }

    GN::Scene& Scene() { return context.GetContext().GetScene(); }

    /// The square, its corners counter-clockwise from the camera, with or without its outline.
    static std::shared_ptr<GN::Geometry> Square(bool outlined) {
        auto geometry = std::make_shared<GN::Geometry>();
        const glm::vec3 towardsCamera{0, -1, 0};
        for (const auto& [x, z] : {std::pair{-1.f, -1.f}, {1.f, -1.f}, {1.f, 1.f}, {-1.f, 1.f}})
            geometry->vertices.push_back({.position = {x, 0, z}, .normal = towardsCamera});
        geometry->SurfaceFor(kRed, GN::kDefaultMaterial, false).indices = {0, 1, 2, 0, 2, 3};
        if (outlined)
            for (std::uint32_t i = 0; i < 4; ++i)
                geometry->edges.push_back({i, (i + 1) % 4});
        geometry->ComputeBounds();
        return geometry;
    }

    /// The square without its outline, and three lines: its left side, from corner to corner; a blue line between two
    /// vertices of no triangle, beside it at x = 1.5; and its diagonal, in blue. `unused` vertices that no triangle has
    /// come first.
    static std::shared_ptr<GN::Geometry> LinedSquare(std::size_t unused) {
        auto geometry = std::make_shared<GN::Geometry>();
        geometry->vertices.resize(unused, {.position = {0, 5, 0}});
        const auto square = Square(false);
        geometry->Append(*square);
        geometry->vertices.push_back({.position = {1.5, 0, -0.5}});
        geometry->vertices.push_back({.position = {1.5, 0, 0.5}});
        const auto corner = [&](std::uint32_t i) { return static_cast<std::uint32_t>(unused) + i; };
        geometry->edges = {{corner(0), corner(3)}, {corner(4), corner(5)}, {corner(0), corner(2)}};
        const glm::u8vec4 blue{0, 0, 255, 255};
        geometry->edgeColors = {{0, 0, 0, 0}, blue, blue};
        geometry->ComputeBounds();
        return geometry;
    }

    /// Whether a pixel of the colour lies on the row at height z between the two places.
    static bool AnyOnRow(const QImage& picture, double from, double to, double z, bool (*isLike)(const QColor&)) {
        for (double x = from; x <= to; x += 0.01)
            if (isLike(At(picture, x, z)))
                return true;
        return false;
    }

    /// A picture whose left half is blue and right half yellow, as a material holds it.
    static GN::EncodedImage HalvedPicture() {
        QImage image(64, 64, QImage::Format_RGB32);
        image.fill(Qt::blue);
        for (int y = 0; y < 64; ++y)
            for (int x = 32; x < 64; ++x)
                image.setPixelColor(x, y, Qt::yellow);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return std::make_shared<const std::vector<char>>(bytes.begin(), bytes.end());
    }

    /// Places the square, moved by this many feet.
    GN::Scene::NodeID Place(const glm::dvec3& offset = {}, bool outlined = false) {
        const GN::Scene::NodeID id = Scene().NewNodeID();
        Scene().SetNode(id, Square(outlined),
                        std::make_shared<std::vector<GN::Placement>>(
                            std::vector{GN::Placement{.transform = glm::translate(glm::dmat4(1), offset)}}));
        return id;
    }

    QImage Picture() {
        QImage picture = GN::RenderToImage(context, renderer);
        EXPECT_EQ(picture.size(), QSize(kSize, kSize));
        return picture;
    }

    /// The picture drawn as on the screen, into a frame buffer of the test's own, where the renderer keeps what it
    /// may from one frame to the next.
    QImage OnScreen() {
        if (!screen)
            screen.emplace(kSize, kSize);
        renderer.Resize(kSize, kSize, screen->handle(), 0, 0, 1);
        context.Update(0);
        context.Render(&renderer, true);
        return screen->toImage();
    }

    /// A blue square of a tenth of the view with its top left at (x, y), in fractions of the view, in an overlay of
    /// this order, drawn `layers` times over.
    static GN::Overlay Patch(int order, double x, double y, std::size_t layers = 1) {
        constexpr double side = 0.1;
        const glm::dvec3 a{x, y, 0}, b{x + side, y, 0}, c{x + side, y + side, 0}, d{x, y + side, 0};
        std::vector<glm::dvec3> points;
        for (std::size_t i = 0; i < layers; ++i)
            points.insert(points.end(), {a, b, c, a, c, d});
        return {
            .triangles = {{.points = std::move(points), .colors = {{0, 0, 1, 1}}, .space = GN::OverlaySpace::Screen}},
            .order = order};
    }
    /// The pixel in the middle of a patch at (x, y).
    static QColor AtPatch(const QImage& picture, double x, double y) {
        return picture.pixelColor(static_cast<int>((x + 0.05) * kSize), static_cast<int>((y + 0.05) * kSize));
    }

    /// The pixel at the point of the plane y = 0.
    static QColor At(const QImage& picture, double x, double z) {
        // The vertical field of view of 0.6 radians shows 10 tan 0.3 feet above and below the centre.
        const double halfHeight = 10 * std::tan(0.3);
        const int column = static_cast<int>(kSize / 2.0 * (1 + x / halfHeight));
        const int row = static_cast<int>(kSize / 2.0 * (1 - z / halfHeight));
        return picture.pixelColor(std::clamp(column, 0, kSize - 1), std::clamp(row, 0, kSize - 1));
    }

    QOffscreenSurface surface;
    QOpenGLContext gl;
    GN::AppContext context;
    GN::SketchRenderer20 renderer{GN::TextureLoader::Create()};
    std::optional<QOpenGLFramebufferObject> screen;
};

TEST_F(Passes, TheBackdropFillsWhatNoSurfaceCovers) {
    QImage picture = Picture();
    ASSERT_FALSE(picture.isNull());
    for (const auto& [x, z] : {std::pair{0.0, 0.0}, {-2.5, 2.5}, {2.5, -2.5}})
        EXPECT_TRUE(IsGreen(At(picture, x, z))) << x << ", " << z;

    SkySettings::inst().Set({.gradient = false, .background = {0, 0, 1}});
    picture = Picture();
    EXPECT_GT(At(picture, 0, 0).blue(), 200);
    EXPECT_LT(At(picture, 0, 0).green(), 60);
}

TEST_F(Passes, SurfacesShowWhereTheyAreAndFollowTheirPlacement) {
    const GN::Scene::NodeID square = Place();
    QImage picture = Picture();
    EXPECT_TRUE(IsRed(At(picture, 0, 0)));
    EXPECT_TRUE(IsRed(At(picture, 0.8, 0.8)));
    EXPECT_TRUE(IsGreen(At(picture, 1.5, 0)));
    EXPECT_TRUE(IsGreen(At(picture, 0, -1.5)));

    Scene().RemoveNode(square);
    Place({2, 0, 0});
    picture = Picture();
    EXPECT_TRUE(IsGreen(At(picture, 0, 0)));
    EXPECT_TRUE(IsRed(At(picture, 2, 0)));
    EXPECT_TRUE(IsRed(At(picture, 2.8, 0.8)));
}

TEST_F(Passes, EdgesAreDrawnOverTheirSurfacesAndStyleHidesThem) {
    Place({}, true);
    const auto darkNearLeftSide = [](const QImage& picture) {
        // The left side lies at x = -1; a line of a pixel or two falls within a few columns of it.
        for (double x = -1.05; x <= -0.95; x += 0.01)
            if (IsDark(At(picture, x, 0)))
                return true;
        return false;
    };
    QImage picture = Picture();
    EXPECT_TRUE(darkNearLeftSide(picture));
    EXPECT_TRUE(IsRed(At(picture, 0, 0)));

    GN::Style style = Scene().GetStyle();
    style.edges.visible = false;
    Scene().SetStyle(style);
    picture = Picture();
    EXPECT_FALSE(darkNearLeftSide(picture));
}

TEST_F(Passes, LinesShowTheirOwnColoursWhetherOrNotTheyEndAtCornersAndHighlightsTheirs) {
    // With more than 65,536 vertices before them, the ends of the lines are counted in 32 bits.
    for (const std::size_t unused : {std::size_t(0), std::size_t(70'000)}) {
        SCOPED_TRACE(unused);
        const auto geometry = LinedSquare(unused);
        const GN::Scene::NodeID node = Scene().NewNodeID();
        Scene().SetNode(node, geometry, std::make_shared<std::vector<GN::Placement>>(1));
        QImage picture = Picture();
        EXPECT_TRUE(AnyOnRow(picture, -1.05, -0.95, 0, IsDark));
        EXPECT_TRUE(AnyOnRow(picture, 1.45, 1.55, 0, IsBlue));
        EXPECT_TRUE(AnyOnRow(picture, 0.25, 0.35, 0.3, IsBlue));
        EXPECT_TRUE(IsRed(At(picture, 0.5, -0.3)));
        EXPECT_TRUE(IsGreen(At(picture, 1.7, 0)));

        GN::Overlay highlight;
        highlight.geometries.push_back(
            {.geometry = geometry, .transforms = {glm::dmat4(1)}, .edgeColor = {1, 1, 0, 1}, .edgeWidth = 2});
        Scene().SetOverlay("highlight", highlight);
        picture = Picture();
        EXPECT_TRUE(AnyOnRow(picture, 1.45, 1.55, 0, IsYellow));
        EXPECT_FALSE(AnyOnRow(picture, 1.45, 1.55, 0, IsBlue));
        EXPECT_TRUE(AnyOnRow(picture, -1.05, -0.95, 0, IsYellow));
        Scene().SetOverlay("highlight", {});
        Scene().RemoveNode(node);
    }
}

TEST_F(Passes, APictureThatAMaterialGetsAfterTheSurfaceWasDrawnLiesWhereItsCoordinatesSay) {
    // The square's own material, or that of its placement.
    for (const bool placed : {false, true}) {
        SCOPED_TRACE(placed);
        Scene().SetMaterial(kRed, {.color = {1, 0, 0, 1}});
        auto geometry = Square(false);
        for (const GN::Vertex& vertex : geometry->vertices)
            geometry->looks.push_back({.uv = {(vertex.position.x + 1) / 2, (vertex.position.z + 1) / 2, 0, 0}});
        if (placed)
            geometry->surfaces.front().front = GN::kDefaultMaterial;
        const GN::Scene::NodeID node = Scene().NewNodeID();
        Scene().SetNode(node, geometry,
                        std::make_shared<std::vector<GN::Placement>>(
                            std::vector{GN::Placement{.material = placed ? kRed : GN::kDefaultMaterial}}));
        EXPECT_TRUE(IsRed(At(Picture(), 0.5, 0)));

        Scene().SetMaterial(kRed, {.color = {1, 1, 1, 1}, .texture = HalvedPicture()});
        const QImage picture = Picture();
        EXPECT_TRUE(IsBlue(At(picture, -0.5, 0)));
        const QColor right = At(picture, 0.5, 0);
        EXPECT_TRUE(right.red() > right.blue() + 80 && right.green() > right.blue() + 80) << right.name().toStdString();
        Scene().RemoveNode(node);
    }
}

TEST_F(Passes, ASectionPlaneCutsAwayWhatLiesOnItsFarSide) {
    Place();
    GN::Style style = Scene().GetStyle();
    style.sections.planes = {{-1, 0, 0, 0}}; // keeps x <= 0
    Scene().SetStyle(style);
    const QImage picture = Picture();
    EXPECT_TRUE(IsRed(At(picture, -0.5, 0)));
    EXPECT_TRUE(IsGreen(At(picture, 0.5, 0)));
}

TEST_F(Passes, OverlaysBelowTheToolsShowWithTheModelUntilTheyOrTheModelChange) {
    // Settled overlays, of a negative order, that draw much are kept in a picture with the model, and those that draw
    // little are drawn again at each frame; the others are drawn over them.
    for (const auto& [name, layers] : {std::pair{"drawn at each frame", 1}, {"kept with the model", 6'000}}) {
        SCOPED_TRACE(name);
        const GN::Scene::NodeID square = Place();
        Scene().SetOverlay("Settled", Patch(-1, 0.1, 0.1, layers));
        Scene().SetOverlay("Tool", Patch(0, 0.7, 0.1));
        QImage picture = OnScreen();
        EXPECT_TRUE(IsBlue(AtPatch(picture, 0.1, 0.1)));
        EXPECT_TRUE(IsBlue(AtPatch(picture, 0.7, 0.1)));
        EXPECT_TRUE(IsRed(At(picture, 0, 0)));

        // The tool's overlay leaves nothing behind where it was.
        Scene().SetOverlay("Tool", Patch(0, 0.7, 0.7));
        picture = OnScreen();
        EXPECT_TRUE(IsBlue(AtPatch(picture, 0.1, 0.1)));
        EXPECT_TRUE(IsGreen(AtPatch(picture, 0.7, 0.1)));
        EXPECT_TRUE(IsBlue(AtPatch(picture, 0.7, 0.7)));

        // Nor does a settled overlay that moves, that comes to draw less or more, or goes.
        Scene().SetOverlay("Settled", Patch(-1, 0.1, 0.7, layers));
        picture = OnScreen();
        EXPECT_TRUE(IsGreen(AtPatch(picture, 0.1, 0.1)));
        EXPECT_TRUE(IsBlue(AtPatch(picture, 0.1, 0.7)));
        Scene().SetOverlay("Settled", Patch(-1, 0.4, 0.7, 7'001 - layers));
        picture = OnScreen();
        EXPECT_TRUE(IsGreen(AtPatch(picture, 0.1, 0.7)));
        EXPECT_TRUE(IsBlue(AtPatch(picture, 0.4, 0.7)));
        Scene().SetOverlay("Settled", {});
        picture = OnScreen();
        EXPECT_TRUE(IsGreen(AtPatch(picture, 0.4, 0.7)));

        // A change to the model shows under a settled overlay that stayed.
        Scene().SetOverlay("Settled", Patch(-1, 0.1, 0.1, layers));
        OnScreen();
        Scene().RemoveNode(square);
        picture = OnScreen();
        EXPECT_TRUE(IsGreen(At(picture, 0, 0)));
        EXPECT_TRUE(IsBlue(AtPatch(picture, 0.1, 0.1)));
        EXPECT_TRUE(IsBlue(AtPatch(picture, 0.7, 0.7)));
        Scene().SetOverlay("Tool", {});
        Scene().SetOverlay("Settled", {});
    }
}

TEST_F(Passes, AnOverlayGeometryIsDrawnWhereverItsPlacesReachIntoThePicture) {
    // The half height of the picture is 10 tan 0.3, about 3.1 feet, at the square.
    struct Case {
        const char* name;
        glm::dvec3 origin;
        glm::dvec3 offset;
        double x; ///< Where on the plane y = 0 its middle row is red.
    };
    for (const Case& c : {Case{"in the middle", {}, {}, 0}, Case{"across the left side", {}, {-3.5, 0, 0}, -2.8},
                          Case{"of a far origin, placed back in view", {100, 0, 0}, {-100, 0, 0}, 0}}) {
        std::shared_ptr<GN::Geometry> geometry = Square(false);
        geometry->origin = c.origin;
        GN::Overlay overlay;
        overlay.geometries.push_back(
            {.geometry = geometry,
             .transforms = {glm::translate(glm::dmat4(1), c.offset), glm::translate(glm::dmat4(1), {50, 0, 0})},
             .fill = {1, 0, 0, 1},
             .edgeColor = {0, 0, 0, 0},
             .space = GN::OverlaySpace::WorldOnTop});
        Scene().SetOverlay("Tool", std::move(overlay));
        const QImage picture = OnScreen();
        EXPECT_TRUE(IsRed(At(picture, c.x, 0))) << c.name;
    }
}

TEST_F(Passes, AnOverlayInTheWorldIsHiddenWhereTheModelLiesInFrontOfItUnlessItIsOnTop) {
    // Each kind of item, blue and a third of a foot wide, at places behind the red square, in front of it and beside
    // it, in one overlay, so that items that the model hides and items that it does not follow each other.
    Place();
    struct Spot {
        const char* name;
        glm::dvec3 at;
        GN::OverlaySpace space;
        bool shown;
    };
    const Spot places[] = {{"behind the model", {-0.5, 1, 0.5}, GN::OverlaySpace::World, false},
                           {"behind the model, on top", {0.5, 1, 0.5}, GN::OverlaySpace::WorldOnTop, true},
                           {"in front of the model", {-0.5, -1, -0.5}, GN::OverlaySpace::World, true},
                           {"behind nothing", {2.2, 1, 0}, GN::OverlaySpace::World, true}};
    const GN::Color blue{0, 0, 1, 1};
    const auto placed = [](const glm::dvec3& at) {
        return glm::scale(glm::translate(glm::dmat4(1), at), {0.15, 1, 0.15});
    };
    auto line = std::make_shared<GN::Geometry>();
    line->vertices = {{.position = {-1, 0, 0}}, {.position = {1, 0, 0}}};
    line->edges = {{0, 1}};
    line->ComputeBounds();
    using Add = std::function<void(GN::Overlay&, const Spot&)>;
    const std::pair<const char*, Add> kinds[] = {
        {"triangles",
         [&](GN::Overlay& overlay, const Spot& place) {
             const glm::dvec3 a = place.at + glm::dvec3(-0.15, 0, -0.15), c = place.at + glm::dvec3(0.15, 0, 0.15);
             const glm::dvec3 b{c.x, a.y, a.z}, d{a.x, a.y, c.z};
             overlay.triangles.push_back({.points = {a, b, c, a, c, d}, .colors = {blue}, .space = place.space});
         }},
        {"lines",
         [&](GN::Overlay& overlay, const Spot& place) {
             overlay.lines.push_back({.points = {place.at - glm::dvec3(0.15, 0, 0), place.at + glm::dvec3(0.15, 0, 0)},
                                      .color = blue,
                                      .width = 6,
                                      .space = place.space});
         }},
        {"markers",
         [&](GN::Overlay& overlay, const Spot& place) {
             overlay.markers.push_back({.position = place.at, .color = blue, .size = 9, .space = place.space});
         }},
        {"a geometry's surfaces",
         [&](GN::Overlay& overlay, const Spot& place) {
             overlay.geometries.push_back({.geometry = Square(false),
                                           .transforms = {placed(place.at)},
                                           .fill = blue,
                                           .edgeColor = {0, 0, 0, 0},
                                           .space = place.space});
         }},
        {"a geometry's edges",
         [&](GN::Overlay& overlay, const Spot& place) {
             overlay.geometries.push_back({.geometry = line,
                                           .transforms = {placed(place.at)},
                                           .fill = {0, 0, 0, 0},
                                           .edgeColor = blue,
                                           .edgeWidth = 6,
                                           .space = place.space});
         }},
    };
    for (const auto& [kind, add] : kinds) {
        GN::Overlay overlay;
        for (const Spot& place : places)
            add(overlay, place);
        Scene().SetOverlay("Tool", std::move(overlay));
        const QImage picture = OnScreen();
        for (const Spot& place : places) {
            // Where the place is seen on the plane of the square, 10 feet from the eye.
            const double toPlane = 10 / (10 + place.at.y);
            const QColor seen = At(picture, place.at.x * toPlane, place.at.z * toPlane);
            EXPECT_TRUE(place.shown ? IsBlue(seen) : IsRed(seen)) << kind << " " << place.name;
        }
    }
}

TEST_F(Passes, APlaneSurfaceIsShadedByItsTrianglesWhateverNormalsItsVerticesHold) {
    // The square turned a little about z and x, so that the sun and the lamp light it unevenly.
    const auto turned = std::make_shared<std::vector<GN::Placement>>(std::vector{GN::Placement{
        .transform = glm::rotate(glm::rotate(glm::dmat4(1), 0.5, glm::dvec3(0, 0, 1)), 0.3, glm::dvec3(1, 0, 0))}});
    const auto colorOf = [&](bool planar, const glm::vec3& normal) {
        const auto square = Square(false);
        for (GN::Vertex& vertex : square->vertices)
            vertex.normal = normal;
        square->surfaces.front().planar = planar;
        const GN::Scene::NodeID node = Scene().NewNodeID();
        Scene().SetNode(node, square, turned);
        const QColor color = At(Picture(), 0, 0);
        Scene().RemoveNode(node);
        return color;
    };
    const glm::vec3 facing{0, -1, 0};
    const QColor lit = colorOf(false, facing);
    EXPECT_TRUE(IsRed(lit));
    for (const glm::vec3& wrong : {glm::vec3(1, 0, 0), glm::vec3(0, 0, 1), -facing}) {
        const QColor shaded = colorOf(true, wrong);
        EXPECT_LE(std::abs(shaded.red() - lit.red()) + std::abs(shaded.green() - lit.green()) +
                      std::abs(shaded.blue() - lit.blue()),
                  3);
    }
    // Where the surface is not plane, its vertices' normals are what shades it.
    EXPECT_NE(colorOf(false, {0, 0, 1}), lit);
}

TEST_F(Passes, EachSurfaceOfAGeometryShowsItsOwnTrianglesInTheModelAndInAnOverlay) {
    // The square in red and another beside it, at x = 2, in blue: two surfaces of one geometry. With more than 65,536
    // vertices before the blue one's, its indices are held in 32 bits and the red one's still in 16.
    constexpr GN::MaterialID kBlue = 8;
    Scene().SetMaterial(kBlue, {.color = {0, 0, 1, 1}});
    for (const std::uint32_t unused : {0u, 70'000u}) {
        SCOPED_TRACE(unused);
        auto geometry = Square(false);
        geometry->vertices.resize(4 + unused, {.position = {0, 5, 0}});
        for (std::uint32_t i = 0; i < 4; ++i)
            geometry->vertices.push_back({.position = geometry->vertices[i].position + glm::vec3(2, 0, 0),
                                          .normal = geometry->vertices[i].normal});
        const std::uint32_t blue = 4 + unused;
        geometry->SurfaceFor(kBlue, GN::kDefaultMaterial, false).indices = {blue, blue + 1, blue + 2,
                                                                            blue, blue + 2, blue + 3};
        EXPECT_EQ(geometry->surfaces.back().indices.IsWide(), unused > 0);
        EXPECT_FALSE(geometry->surfaces.front().indices.IsWide());
        geometry->ComputeBounds();
        const auto once = std::make_shared<std::vector<GN::Placement>>(std::vector{GN::Placement{}});
        const GN::Scene::NodeID node = Scene().NewNodeID();
        Scene().SetNode(node, geometry, once);
        QImage picture = OnScreen();
        EXPECT_TRUE(IsRed(At(picture, 0, 0)));
        EXPECT_TRUE(IsBlue(At(picture, 2, 0)));

        GN::Overlay overlay;
        overlay.geometries.push_back({.geometry = geometry,
                                      .transforms = {glm::dmat4(1)},
                                      .fill = {1, 1, 0, 1},
                                      .edgeColor = {0, 0, 0, 0},
                                      .space = GN::OverlaySpace::WorldOnTop});
        Scene().SetOverlay("Tool", std::move(overlay));
        picture = OnScreen();
        EXPECT_TRUE(IsYellow(At(picture, 0, 0)));
        EXPECT_TRUE(IsYellow(At(picture, 2, 0)));
        Scene().SetOverlay("Tool", {});
        Scene().RemoveNode(node);
    }
}

TEST_F(Passes, AHighlightThatTheModelDrawsLooksAsItsOverlayWouldAndGoesWithIt) {
    const auto square = Square(true);
    const glm::dmat4 placed = glm::translate(glm::dmat4(1), {0.5, 0, 0});
    // The model's highlight (ModelHighlights) looks as the overlay's does: the square tinted blue and its outline in
    // the highlight's colour. Without it, the model is as it was.
    Scene().SetNode(Scene().NewNodeID(), square,
                    std::make_shared<std::vector<GN::Placement>>(std::vector{GN::Placement{.transform = placed}}));
    const QImage plain = OnScreen();
    QImage overlaid;
    for (const bool onModel : {false, true}) {
        GN::Overlay overlay{.cutBySections = true, .onModel = onModel, .order = -1};
        overlay.geometries.push_back({.geometry = square,
                                      .transforms = {placed},
                                      .fill = {0, 0, 1, 0.5f},
                                      .edgeColor = {1, 1, 0, 1},
                                      .edgeWidth = 2});
        Scene().SetOverlay("Selection", overlay);
        const QImage picture = OnScreen();
        EXPECT_TRUE(AnyOnRow(picture, -0.55, -0.45, 0, IsYellow)) << onModel;
        const QColor inside = At(picture, 0.5, 0);
        EXPECT_GT(inside.blue(), At(plain, 0.5, 0).blue() + 60) << onModel;
        if (!onModel) {
            overlaid = picture;
            continue;
        }
        for (const double x : {-0.5, 0.5, 1.5})
            for (const double z : {-1.0, 0.0, 0.4}) {
                const QColor was = At(overlaid, x, z), is = At(picture, x, z);
                EXPECT_LE(std::abs(was.red() - is.red()) + std::abs(was.green() - is.green()) +
                              std::abs(was.blue() - is.blue()),
                          9)
                    << x << ", " << z << ": " << was.name().toStdString() << " then " << is.name().toStdString();
            }
    }
    Scene().SetOverlay("Selection", {});
    const QImage after = OnScreen();
    EXPECT_EQ(At(after, 0.5, 0), At(plain, 0.5, 0));
    EXPECT_FALSE(AnyOnRow(after, -0.55, -0.45, 0, IsYellow));
}

TEST_F(Passes, AFrameOfManyPrimitivesThatAreRasterisedInTurnShowsThemAll) {
    // 25,000 outlined squares in one geometry, whose triangles and then edges are each enough to be handed over to be
    // rasterised as they are drawn, in two frames. All but the last are specks in the middle; the last, drawn after
    // the hand-overs, lies whole to the left.
    constexpr int kCount = 25'000;
    auto many = std::make_shared<GN::Geometry>();
    const auto square = Square(true);
    for (int i = 0; i < kCount; ++i)
        many->Append(*square);
    for (std::size_t i = 0; i < many->vertices.size(); ++i)
        many->vertices[i].position = i + 4 < many->vertices.size() ? many->vertices[i].position * 1e-3f
                                                                   : many->vertices[i].position - glm::vec3(2.2f, 0, 0);
    many->ComputeBounds();
    Scene().SetNode(Scene().NewNodeID(), many,
                    std::make_shared<std::vector<GN::Placement>>(std::vector{GN::Placement{}}));
    for (int frame = 0; frame < 2; ++frame) {
        const QImage picture = Picture();
        EXPECT_TRUE(IsRed(At(picture, -2.2, 0.5))) << frame;
        EXPECT_TRUE(AnyOnRow(picture, -1.3, -1.1, 0.5, IsDark)) << frame;
        EXPECT_TRUE(IsGreen(At(picture, 0.5, 0.5))) << frame;
    }
}

TEST_F(Passes, AFrameThatRehearsesTheOverlaysOnScreenOrOffShowsNothingButTheScene) {
    // Such a frame draws each kind of overlay once, in the middle of the view, where it must leave no pixel behind:
    // the picture of an empty scene is the backdrop alone.
    const auto allBackdrop = [](const QImage& picture) {
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                if (!IsGreen(picture.pixelColor(x, y)))
                    return false;
        return true;
    };
    renderer.RehearseOverlays();
    EXPECT_TRUE(allBackdrop(OnScreen())) << "on screen";
    GN::SketchRenderer20 capturing{GN::TextureLoader::Create()};
    capturing.RehearseOverlays();
    EXPECT_TRUE(allBackdrop(GN::RenderToImage(context, capturing))) << "off screen";
    capturing.ReleaseContext();
}

} // namespace
