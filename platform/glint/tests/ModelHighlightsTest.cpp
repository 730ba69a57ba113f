/*
 * Checks when the model itself takes over a highlight from an overlay. Each case builds a fresh
 * scene with one node and an overlay of the same geometry, then asks ModelHighlights, made from
 * that scene and its style, whether it draws it.
 */
#include "glint/passes/Frame.h"

#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

namespace {

constexpr GN::MaterialID kGlass = 9;

TEST(ModelHighlights, TakeTheGeometriesOfAnOverlayOnTheModelThatANodeDrawsAtAllItsPlacesOverOpaqueSurfaces) {
    auto square = std::make_shared<GN::Geometry>();
    for (const auto& [x, z] : {std::pair{-1.f, -1.f}, {1.f, -1.f}, {1.f, 1.f}})
        square->vertices.push_back({.position = {x, 0, z}, .normal = glm::vec3(0, -1, 0)});
    square->surfaces.push_back({.indices = {0, 1, 2}});
    square->ComputeBounds();
    const glm::dmat4 placed = glm::translate(glm::dmat4(1), {0.5, 0, 0});
    // The defaults describe a highlight that is drawn, so each later case departs from the first
    // in one condition, and that condition alone must turn it down.
    struct Case {
        const char* name;
        std::vector<glm::dmat4> transforms;
        bool onModel = true;
        bool glass = false;
        bool occlusion = false;
        bool drawn = true;
    };
    // The node has a single placement, so in the second case one transform matches it and the
    // other does not, which is enough to refuse the whole geometry.
    for (const Case& c :
         {Case{.name = "at the node's place", .transforms = {placed}},
          Case{.name = "also elsewhere", .transforms = {placed, glm::dmat4(1)}, .drawn = false},
          Case{.name = "elsewhere", .transforms = {glm::dmat4(1)}, .drawn = false},
          Case{.name = "over a node that lets light through", .transforms = {placed}, .glass = true, .drawn = false},
          Case{.name = "under ambient occlusion", .transforms = {placed}, .occlusion = true, .drawn = false},
          Case{.name = "of an overlay that keeps it", .transforms = {placed}, .onModel = false, .drawn = false}}) {
        GN::Scene scene;
        // The alpha of 0.5 makes this material translucent; it matters just where the placement
        // below uses it.
        scene.SetMaterial(kGlass, {.color = {0, 0, 1, 0.5f}});
        scene.SetNode(scene.NewNodeID(), square,
                      std::make_shared<std::vector<GN::Placement>>(std::vector{
                          GN::Placement{.transform = placed, .material = c.glass ? kGlass : GN::kDefaultMaterial}}));
        GN::Style style;
        style.lighting.ambientOcclusion = c.occlusion;
        // Set before the highlights are made, as they are given the scene's style.
        scene.SetStyle(style);
        GN::Overlay overlay{.onModel = c.onModel};
        overlay.geometries.push_back({.geometry = square, .transforms = c.transforms, .fill = {0, 0, 1, 0.5f}});
        scene.SetOverlay("Selection", overlay);
        const GN::ModelHighlights highlights(scene, scene.GetStyle());
        const GN::Overlay& shown = *scene.GetOverlays().at("Selection");
        EXPECT_EQ(highlights.Draws(shown, 0), c.drawn) << c.name;
        // The lookup by geometry must agree with Draws: null exactly where the overlay keeps its
        // highlight.
        EXPECT_EQ(highlights.Of(square.get()) != nullptr, c.drawn) << c.name;
    }
}

} // namespace
