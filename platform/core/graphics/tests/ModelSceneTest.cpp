#include "core/graphics/ModelScene.h"
#include "core/cameras/Cameras.h"
#include "core/cameras/Navigation.h"
#include "core/document/Model.h"
#include "core/graphics/ElementGeometry.h"
#include "core/graphics/Graphics.h"
#include "core/graphics/Highlight.h"
#include "core/selection/Selection.h"
#include "gryph/Attributes.h"
#include "gryph/Gryph.h"
#include "gryph/Meshes.h"
#include "gryph/model/Placements.h"
#include "gryph/model/Transaction.h"
#include "gryph/operations/Operations.h"
#include "gryph/storage/Transfer.h"
#include "testing/CoreFixture.h"

#include <glm/geometric.hpp>

#include <numbers>

using namespace Velmo;
using namespace Gryph;

namespace {

class ModelSceneTest : public CoreFixture {
protected:
    static ObjectID AddBox(double x) {
        ObjectID body{};
        EXPECT_TRUE(APIAddBox(0, {x, 0, 0}, {x + 1, 1, 1}, body).IsGood());
        return body;
    }

    /// A row of boxes, one at every `step` along x.
    static ObjectIDs AddBoxes(int count, double step) {
        ObjectIDs boxes;
        for (int i = 0; i < count; ++i)
            boxes.push_back(AddBox(i * step));
        return boxes;
    }

    /// Paints the objects with a new material, "Brick".
    static ObjectID PaintBrick(const ObjectIDs& objects) {
        ObjectID brick{};
        EXPECT_TRUE(APICreateMaterial(0, {"Brick"}, {}, brick).IsGood());
        EXPECT_TRUE(APISetObjectsMaterial(0, objects, brick).IsGood());
        return brick;
    }

    /// Groups a box and places it at x = 0, 10 and 20.
    static ObjectIDs AddInstances() {
        ObjectID group{};
        ObjectIDs instances;
        const std::vector places{Transf3d{}, Transf3d::translation({10, 0, 0}), Transf3d::translation({20, 0, 0})};
        EXPECT_TRUE(APICreateGroup(0, {AddBox(0)}, group, places, INVALID_ID, &instances).IsGood());
        return instances;
    }

    const std::map<GN::Scene::NodeID, GN::Node>& Nodes() {
        model.CatchUp();
        return scene.GetNodes();
    }

    double RightEnd() { return Nodes().empty() ? 0 : scene.GetBounds().max.x; }

    /// Each triangle, edge, smooth edge, leaking edge and point as the places of its corners in the world, to a
    /// hundredth of an inch, in order. The last three are told apart by a place of their own after their corners.
    using Shape = std::vector<std::vector<std::array<double, 3>>>;
    static Shape ShapeOf(const std::vector<Graphics::Drawn>& drawn) {
        Shape shape;
        for (const auto& [geometry, offset] : drawn) {
            const auto place = [&](const glm::vec3& position) {
                const glm::dvec3 world = geometry->origin + offset + glm::dvec3(position);
                return std::array{std::round(world.x * 1200), std::round(world.y * 1200), std::round(world.z * 1200)};
            };
            for (const GN::Surface& surface : geometry->surfaces)
                for (std::size_t i = 0; i < surface.indices.size(); i += 3) {
                    auto& corners = shape.emplace_back();
                    for (std::size_t corner = i; corner < i + 3; ++corner)
                        corners.push_back(place(geometry->vertices.at(surface.indices[corner]).position));
                    std::ranges::sort(corners);
                }
            for (const GN::Edge& edge : geometry->edges)
                shape.push_back({place(geometry->vertices.at(edge.start).position),
                                 place(geometry->vertices.at(edge.end).position)});
            for (const GN::SmoothEdge& edge : geometry->smoothEdges)
                shape.push_back({place(edge.start), place(edge.end), {-1, -1, -1}});
            for (const GN::Edge& edge : geometry->leakingEdges)
                shape.push_back({place(geometry->vertices.at(edge.start).position),
                                 place(geometry->vertices.at(edge.end).position),
                                 {-2, -2, -2}});
            for (const glm::vec3& point : geometry->points)
                shape.push_back({place(point), {-3, -3, -3}});
        }
        std::ranges::sort(shape);
        return shape;
    }
    Shape DrawnShape() {
        Nodes();
        return ShapeOf(model.GatherAll(0));
    }
    /// The texture coordinates, unless not `uvs`, and ids of the corners, by their places in the world, in order; plain
    /// ones where a geometry holds no looks.
    static std::vector<std::array<double, 6>> MappingOf(const std::vector<Graphics::Drawn>& all, bool uvs = true) {
        std::vector<std::array<double, 6>> mapping;
        for (const auto& [geometry, offset] : all) {
            EXPECT_TRUE(geometry->looks.empty() || geometry->looks.size() == geometry->vertices.size());
            for (std::size_t i = 0; i < geometry->vertices.size(); ++i) {
                const glm::dvec3 world = geometry->origin + offset + glm::dvec3(geometry->vertices[i].position);
                GN::VertexLook look = geometry->looks.empty() ? GN::VertexLook{} : geometry->looks[i];
                if (!uvs)
                    look.uv = {};
                mapping.push_back({std::round(world.x * 1200), std::round(world.y * 1200), std::round(world.z * 1200),
                                   std::round(look.uv.x * 1000), std::round(look.uv.y * 1000), double(look.id)});
            }
        }
        std::ranges::sort(mapping);
        return mapping;
    }
    /// The edges that have colours of their own, as the places of their ends in the world and their colours, in order.
    static std::vector<std::array<double, 7>> ColoredEdgesOf(const std::vector<Graphics::Drawn>& all) {
        std::vector<std::array<double, 7>> colored;
        for (const auto& [geometry, offset] : all) {
            EXPECT_TRUE(geometry->edgeColors.empty() || geometry->edgeColors.size() == geometry->edges.size());
            for (std::size_t i = 0; i < geometry->edgeColors.size(); ++i) {
                if (geometry->edgeColors[i].a == 0)
                    continue;
                const auto place = [&](std::uint32_t vertex) {
                    return geometry->origin + offset + glm::dvec3(geometry->vertices.at(vertex).position);
                };
                std::array ends{place(geometry->edges[i].start), place(geometry->edges[i].end)};
                std::ranges::sort(ends, {}, [](const glm::dvec3& p) { return std::array{p.x, p.y, p.z}; });
                const glm::u8vec4 color = geometry->edgeColors[i];
                colored.push_back({std::round(ends[0].x * 1200), std::round(ends[0].y * 1200),
                                   std::round(ends[0].z * 1200), std::round(ends[1].x * 1200),
                                   std::round(ends[1].y * 1200), std::round(ends[1].z * 1200),
                                   double(color.r << 16 | color.g << 8 | color.b)});
            }
        }
        std::ranges::sort(colored);
        return colored;
    }
    /// How many nodes hold the looks of their vertices.
    std::size_t NodesWithLooks() {
        return std::ranges::count_if(Nodes(), [](const auto& entry) { return !entry.second.geometry->looks.empty(); });
    }
    /// What a scene built afresh from the model draws.
    static std::vector<Graphics::Drawn> Fresh(HistoryID history = 0) {
        GN::Scene freshScene;
        Graphics::ModelScene fresh(freshScene);
        fresh.CatchUp();
        return fresh.GatherAll(history);
    }

    GN::Scene scene;
    Graphics::ModelScene model{scene};
};

TEST_F(ModelSceneTest, BoxesShareBatchesAndAnEditReplacesOnlyItsOwn) {
    const ObjectIDs boxes = AddBoxes(600, 0.1);
    const auto before = Nodes();
    ASSERT_EQ(before.size(), 3u);

    ASSERT_TRUE(APITransformObjects(0, {boxes.back()}, Transf3d::translation({0, 0, 5})).IsGood());
    const auto isKept = [&](const auto& entry) { return before.at(entry.first).geometry == entry.second.geometry; };
    EXPECT_EQ(std::ranges::count_if(Nodes(), isKept), 2);
    EXPECT_EQ(scene.GetBounds().max.z, 6);
    // The first batch holds the first 250 boxes; once they are all gone, so is its node.
    ASSERT_TRUE(APIDeleteObjects(0, ObjectIDs(boxes.begin(), boxes.begin() + 250)).IsGood());
    EXPECT_EQ(Nodes().size(), 2u);
    EXPECT_EQ(DrawnShape(), ShapeOf(Fresh()));
}

TEST_F(ModelSceneTest, EditedBatchesDrawWhatAFreshSceneDraws) {
    const ObjectIDs boxes = AddBoxes(700, 1.5);
    Nodes();
    ObjectIDs moved(boxes.begin() + 100, boxes.begin() + 130);
    ASSERT_TRUE(APITransformObjects(0, moved, Transf3d::translation({0, 3, 0})).IsGood());
    ASSERT_TRUE(APIDeleteObjects(0, {boxes[0], boxes[250], boxes[699]}).IsGood());
    ObjectID wide{};
    ASSERT_TRUE(APIAddBox(0, {0, 0, 5}, {40, 2, 6}, wide).IsGood());
    const Shape edited = DrawnShape();

    GN::Scene freshScene;
    Graphics::ModelScene fresh(freshScene);
    fresh.CatchUp();
    EXPECT_EQ(edited, ShapeOf(fresh.GatherAll(0)));
    EXPECT_EQ(edited.size(), (700 - 3 + 1) * (12 + 12u));

    // Some of the elements of a batch are drawn from a copy of their parts.
    const ObjectIDs some{boxes[101], boxes[300], wide};
    EXPECT_EQ(ShapeOf(model.Gather(0, some)), ShapeOf(fresh.Gather(0, some)));
    EXPECT_EQ(ShapeOf(model.Gather(0, some)).size(), 3 * 24u);
    const auto extent = model.MeasureElement({0, boxes[101]});
    ASSERT_TRUE(extent);
    EXPECT_LT(glm::distance(extent->bounds.min, glm::dvec3(151.5, 3, 0)), 1e-4);
    EXPECT_EQ(extent->vertexCount, fresh.MeasureElement({0, boxes[101]})->vertexCount);
    EXPECT_FALSE(model.MeasureElement({0, boxes[0]}));
}

/// Elements that come in order, as those of an opened model or a paste, fill their batch by adding to what it merged
/// last: each is drawn as it was built, a batch is bounded by what it holds and made the size it needs, and what the
/// scene was handed stays as it was while more come.
TEST_F(ModelSceneTest, ElementsThatComeInOrderFillTheirBatchAndLeaveWhatTheSceneHoldsAsItWas) {
    ObjectIDs boxes = AddBoxes(300, 0.1);
    Nodes();
    std::vector<std::pair<std::shared_ptr<const GN::Geometry>, Shape>> held;
    for (const auto& [id, node] : scene.GetNodes())
        held.emplace_back(node.geometry, ShapeOf({{node.geometry}}));
    // The last batch has room for many more, which it takes in several merges.
    for (int i = 0; i < 200; ++i) {
        ObjectID box{};
        ASSERT_TRUE(APIAddBox(0, {40 + 0.1 * i, 2, 0}, {41 + 0.1 * i, 3, 1.0 + i % 5}, box).IsGood());
        boxes.push_back(box);
    }
    EXPECT_EQ(DrawnShape(), ShapeOf(Fresh()));
    for (const auto& [geometry, shape] : held)
        EXPECT_EQ(ShapeOf({{geometry}}), shape);
    for (const auto& [id, node] : scene.GetNodes()) {
        GN::Geometry bounded = *node.geometry;
        bounded.ComputeBounds();
        EXPECT_LT(glm::distance(node.geometry->bounds.min, bounded.bounds.min), 1e-5);
        EXPECT_LT(glm::distance(node.geometry->bounds.max, bounded.bounds.max), 1e-5);
        EXPECT_EQ(node.geometry->vertices.capacity(), node.geometry->vertices.size());
    }
    const History& root = CurrentModel().Root();
    for (const ObjectID box : boxes)
        ASSERT_EQ(ShapeOf(model.Gather(0, {box})),
                  ShapeOf({{std::make_shared<GN::Geometry>(Graphics::BuildGeometry(root, root.Get(box)))}}));
}

TEST_F(ModelSceneTest, WhatOnlyMovedIsDrawnWhereItWent) {
    const ObjectIDs boxes = AddBoxes(300, 1.5);
    const ObjectID brick = PaintBrick({boxes[0], boxes[1]});
    Nodes();
    const DeltaID made = CurrentModel().Root().ActiveDelta();
    const ObjectIDs some(boxes.begin(), boxes.begin() + 200);
    ASSERT_TRUE(APITransformObjects(0, some, Transf3d::translation({0.25, 40, 3})).IsGood());
    EXPECT_EQ(DrawnShape(), ShapeOf(Fresh()));
    const DeltaID moved = CurrentModel().Root().ActiveDelta();
    CurrentModel().RollTo(0, made);
    EXPECT_EQ(DrawnShape(), ShapeOf(Fresh()));
    CurrentModel().RollTo(0, moved);
    EXPECT_EQ(DrawnShape(), ShapeOf(Fresh()));
    // A turn is no shift, and a move and an edit together are built again.
    ASSERT_TRUE(APITransformObjects(0, {boxes[2]}, Transf3d::rotation({{0, 0, 0}, {0, 0, 1}}, 0.5)).IsGood());
    {
        Transaction both;
        ASSERT_TRUE(APITransformObjects(0, {boxes[3], boxes[4]}, Transf3d::translation({0, 0, 9})).IsGood());
        ASSERT_TRUE(APIDeleteObject(0, boxes[4]).IsGood());
        both.Commit();
    }
    EXPECT_EQ(DrawnShape(), ShapeOf(Fresh()));
    EXPECT_EQ(DrawnShape().size(), 299 * 24u);
    // A picture on the material of moved boxes maps onto them where they are.
    ASSERT_TRUE(APISetMaterialData(0, brick, {"Brick"}, {{.bytes = {'p', 'n', 'g'}}}).IsGood());
    Nodes();
    EXPECT_EQ(MappingOf(model.GatherAll(0)), MappingOf(Fresh()));
}

TEST_F(ModelSceneTest, BatchesThatMoveWhollyKeepTheirGeometry) {
    const ObjectIDs boxes = AddBoxes(600, 0.1);
    const ObjectID brick = PaintBrick({boxes[0]});
    const auto before = Nodes();
    const DeltaID made = CurrentModel().Root().ActiveDelta();
    const auto isKept = [&](const auto& entry) { return before.at(entry.first).geometry == entry.second.geometry; };
    ASSERT_TRUE(APITransformObjects(0, boxes, Transf3d::translation({0.25, 40, 3})).IsGood());
    EXPECT_EQ(std::ranges::count_if(Nodes(), isKept), 3);
    EXPECT_EQ(DrawnShape(), ShapeOf(Fresh()));
    EXPECT_DOUBLE_EQ(scene.GetBounds().max.z, 4);
    const DeltaID moved = CurrentModel().Root().ActiveDelta();
    CurrentModel().RollTo(0, made);
    EXPECT_EQ(DrawnShape(), ShapeOf(Fresh()));
    CurrentModel().RollTo(0, moved);
    EXPECT_EQ(std::ranges::count_if(Nodes(), isKept), 3);
    EXPECT_EQ(DrawnShape(), ShapeOf(Fresh()));

    // What is highlighted of a moved batch is where it is drawn, and an edit in it keeps the rest in place.
    GN::Scene freshScene;
    Graphics::ModelScene fresh(freshScene);
    fresh.CatchUp();
    const ObjectIDs some{boxes[1], boxes[599]};
    EXPECT_EQ(ShapeOf(model.Gather(0, some)), ShapeOf(fresh.Gather(0, some)));
    EXPECT_EQ(ShapeOf(model.Gather(0, boxes)), ShapeOf(fresh.Gather(0, boxes)));
    ASSERT_TRUE(APITransformObjects(0, {boxes[2]}, Transf3d::translation({0, 0, 9})).IsGood());
    ASSERT_TRUE(APIDeleteObject(0, boxes[3]).IsGood());
    EXPECT_EQ(std::ranges::count_if(Nodes(), isKept), 2);
    EXPECT_EQ(DrawnShape(), ShapeOf(Fresh()));
    const auto extent = model.MeasureElement({0, boxes[1]});
    ASSERT_TRUE(extent);
    EXPECT_LT(glm::distance(extent->bounds.min, glm::dvec3(0.35, 40, 3)), 1e-4);
    // A picture on the material maps onto the moved boxes where they are.
    ASSERT_TRUE(APISetMaterialData(0, brick, {"Brick"}, {{.bytes = {'p', 'n', 'g'}}}).IsGood());
    Nodes();
    EXPECT_EQ(MappingOf(model.GatherAll(0)), MappingOf(Fresh()));
}

TEST_F(ModelSceneTest, MovesThatTheViewCatchesUpWithTogetherAddUp) {
    const ObjectIDs boxes = AddBoxes(600, 0.1);
    const ObjectIDs some(boxes.begin() + 100, boxes.begin() + 350);
    const auto before = Nodes();
    const auto kept = [&] {
        return std::ranges::count_if(Nodes(), [&](const auto& entry) {
            return before.contains(entry.first) && before.at(entry.first).geometry == entry.second.geometry;
        });
    };
    const auto move = [](const ObjectIDs& objects, const Vector3d& by) {
        EXPECT_TRUE(APITransformObjects(0, objects, Transf3d::translation(by)).IsGood());
    };
    const DeltaID made = CurrentModel().Root().ActiveDelta();
    // Batches that all moves take along keep their geometry.
    move(boxes, {0, 40, 0});
    move(boxes, {0, 0, 2});
    EXPECT_EQ(kept(), std::ssize(before));
    EXPECT_EQ(DrawnShape(), ShapeOf(Fresh()));
    move(boxes, {1, 0, 0});
    move(some, {0.5, 0, 0});
    move({boxes[0]}, {0, 0, -2});
    EXPECT_EQ(DrawnShape(), ShapeOf(Fresh()));
    const DeltaID moved = CurrentModel().Root().ActiveDelta();
    move(some, {0, 3, 0});
    move(boxes, {-1, 0, 0});
    CurrentModel().RollTo(0, moved);
    EXPECT_EQ(DrawnShape(), ShapeOf(Fresh()));
    CurrentModel().RollTo(0, made);
    move(some, {0, 0, 1});
    EXPECT_EQ(DrawnShape(), ShapeOf(Fresh()));
}

/// What is turned or scaled alike is drawn as a fresh scene would draw it: where the transform keeps the shapes of
/// faces, the batches are turned as they are, and keep their nodes although they leave their cells; a stretch or a
/// mirror, which does not, has them built again. A curved side's corners keep normals that round it where it went.
TEST_F(ModelSceneTest, WhatOnlyTurnedOrScaledIsDrawnAsAFreshSceneDrawsIt) {
    const ObjectIDs boxes = AddBoxes(600, 0.1);
    ObjectID cylinder{};
    ASSERT_TRUE(APIAddCylinder(0, {3, 600, 0}, 1, 2, 12, cylinder).IsGood());
    ObjectIDs all = boxes;
    all.push_back(cylinder);
    const ObjectIDs some(boxes.begin() + 100, boxes.begin() + 350);
    // The corners of curved surfaces, by their places to a hundredth of an inch, with their normals.
    const auto curvedOf = [](const std::vector<Graphics::Drawn>& drawn) {
        std::multimap<std::array<double, 3>, glm::vec3> corners;
        for (const auto& [geometry, offset] : drawn)
            for (const GN::Surface& surface : geometry->surfaces)
                if (!surface.planar)
                    for (std::size_t i = 0; i < surface.indices.size(); ++i) {
                        const GN::Vertex& vertex = geometry->vertices.at(surface.indices[i]);
                        const glm::dvec3 world = geometry->origin + offset + glm::dvec3(vertex.position);
                        corners.emplace(std::array{std::round(world.x * 1200), std::round(world.y * 1200),
                                                   std::round(world.z * 1200)},
                                        vertex.normal.Unpacked());
                    }
        return corners;
    };
    const auto drawsAsFresh = [&](const std::string& after) {
        EXPECT_EQ(DrawnShape(), ShapeOf(Fresh())) << after;
        const auto curved = curvedOf(model.GatherAll(0)), fresh = curvedOf(Fresh());
        ASSERT_EQ(curved.size(), fresh.size()) << after;
        ASSERT_FALSE(curved.empty());
        for (const auto& [place, normal] : curved) {
            const auto [first, end] = fresh.equal_range(place);
            ASSERT_NE(first, end) << after;
            EXPECT_TRUE(std::any_of(first, end, [&](const auto& other) {
                return glm::distance(other.second, normal) < 4e-3f;
            })) << after;
        }
    };
    const auto nodeIds = [&] {
        std::set<GN::Scene::NodeID> ids;
        for (const auto& [id, node] : Nodes())
            ids.insert(id);
        return ids;
    };
    constexpr double kQuarter = std::numbers::pi / 2;
    struct Case {
        const char* name;
        Transf3d transform;
        bool keepsShapes;
    };
    // Each far enough from the elements to take them into other cells.
    const std::vector<Case> cases{
        {"a quarter turn", Transf3d::rotation({{1000, 0.25, 0}, {0, 0, 1}}, kQuarter), true},
        {"a half turn about a slanted axis", Transf3d::rotation({{0, 1000, 0}, {1, 1, 0}}, std::numbers::pi), true},
        {"a scale", Transf3d::scaling({-1000, 0, 0}, 1.5), true},
        {"a turn and a scale",
         Transf3d::rotation({{0, 0, 0}, {1, 0, 0}}, kQuarter) * Transf3d::scaling({-2000, 0, 0}, 2), true},
        {"a stretch", Transf3d::scaling({-1000, 0, 0}, {2, 1, 1}), false},
        {"a mirror", Transf3d::mirroring(Plane::through({-1000, 0, 0}, UnitVector3d(Vector3d{1, 0, 0}))), false},
    };
    drawsAsFresh("made");
    const DeltaID made = CurrentModel().Root().ActiveDelta();
    for (const auto& [name, transform, keepsShapes] : cases) {
        const std::set<GN::Scene::NodeID> before = nodeIds();
        ASSERT_TRUE(APITransformObjects(0, all, transform).IsGood()) << name;
        EXPECT_EQ(nodeIds() == before, keepsShapes) << name;
        drawsAsFresh(name);
        const DeltaID done = CurrentModel().Root().ActiveDelta();
        CurrentModel().RollTo(0, made);
        drawsAsFresh(std::string(name) + ", undone");
        CurrentModel().RollTo(0, done);
        drawsAsFresh(std::string(name) + ", redone");
        // Some of the boxes, and then all of them moved as well, before the view catches up.
        ASSERT_TRUE(APITransformObjects(0, some, transform).IsGood()) << name;
        drawsAsFresh(std::string(name) + ", then some");
        ASSERT_TRUE(APITransformObjects(0, some, transform).IsGood()) << name;
        ASSERT_TRUE(APITransformObjects(0, all, Transf3d::translation({0.5, 0, 0})).IsGood()) << name;
        drawsAsFresh(std::string(name) + ", then some and a move of all");
        CurrentModel().RollTo(0, made);
        drawsAsFresh(std::string(name) + ", all undone");
    }
}

TEST_F(ModelSceneTest, BatchesHoldTheLooksOfTheirVerticesOnlyWhileTheirDrawingReadsThem) {
    const ObjectIDs boxes = AddBoxes(600, 0.1);
    const ObjectID brick = PaintBrick({boxes[0], boxes[1]});
    ASSERT_EQ(Nodes().size(), 3u);
    EXPECT_EQ(NodesWithLooks(), 0u);

    // A picture on the material of two boxes: their batch is built again with texture coordinates.
    ASSERT_TRUE(APISetMaterialData(0, brick, {"Brick"}, {{.bytes = {'p', 'n', 'g'}}}).IsGood());
    EXPECT_EQ(NodesWithLooks(), 1u);
    EXPECT_EQ(MappingOf(model.GatherAll(0)), MappingOf(Fresh()));
    // One moves, one turns, and a box without looks joins them.
    ASSERT_TRUE(APITransformObjects(0, {boxes[0]}, Transf3d::translation({0, 0.5, 0})).IsGood());
    ASSERT_TRUE(APITransformObjects(0, {boxes[1]}, Transf3d::rotation({{0.6, 0.5, 0}, {0, 0, 1}}, 0.5)).IsGood());
    ASSERT_TRUE(APITransformObjects(0, {boxes[599]}, Transf3d::rotation({{0, 0, 0}, {0, 0, 1}}, M_PI)).IsGood());
    EXPECT_EQ(NodesWithLooks(), 1u);
    EXPECT_EQ(MappingOf(model.GatherAll(0)), MappingOf(Fresh()));

    // The id view reads the ids of all surfaces, which stay with boxes that only move.
    Graphics::DebugSetShowIds(true);
    EXPECT_EQ(NodesWithLooks(), 3u);
    EXPECT_EQ(MappingOf(model.GatherAll(0)), MappingOf(Fresh()));
    ASSERT_TRUE(APITransformObjects(0, {boxes[300]}, Transf3d::translation({0, 0, 2})).IsGood());
    Nodes();
    EXPECT_EQ(MappingOf(model.GatherAll(0), false), MappingOf(Fresh(), false));
    Graphics::DebugSetShowIds(false);
}

TEST_F(ModelSceneTest, PlaneFacesShareTheirCornersWhereNoLooksAreReadAndCurvedOnesKeepTheirNormals) {
    const ObjectID box = AddBox(0);
    ObjectID cylinder{};
    ASSERT_TRUE(APIAddCylinder(0, {3, 0, 0}, 1, 2, 12, cylinder).IsGood());
    const History& root = CurrentModel().Root();
    const auto built = [&](ObjectID element) {
        return Graphics::Drawn{std::make_shared<GN::Geometry>(Graphics::BuildGeometry(root, root.Get(element)))};
    };
    const auto drawn = [&](ObjectID element) {
        Nodes();
        const std::vector<Graphics::Drawn> all = model.Gather(0, {element});
        EXPECT_EQ(all.size(), 1u);
        return all.front().geometry;
    };
    // The box's six faces meet at its 8 corners; it draws the triangles and edges that it was built with.
    EXPECT_EQ(built(box).geometry->vertices.size(), 24u);
    const auto boxShown = drawn(box);
    EXPECT_EQ(boxShown->vertices.size(), 8u);
    EXPECT_TRUE(std::ranges::all_of(boxShown->surfaces, &GN::Surface::planar));
    EXPECT_EQ(ShapeOf(model.Gather(0, {box})), ShapeOf({built(box)}));
    // The corners of the cylinder's side keep the normals that round it, rather than join those of its caps.
    const auto cylinderShown = drawn(cylinder);
    const auto side = std::ranges::find(cylinderShown->surfaces, false, &GN::Surface::planar);
    ASSERT_NE(side, cylinderShown->surfaces.end());
    for (const std::uint32_t index : side->indices)
        EXPECT_NEAR(cylinderShown->vertices[index].normal.Unpacked().z, 0, 1e-3);
    EXPECT_EQ(ShapeOf(model.Gather(0, {cylinder})), ShapeOf({built(cylinder)}));

    // Once a picture is on the box, its faces need corners of their own again.
    const ObjectID brick = PaintBrick({box});
    ASSERT_TRUE(APISetMaterialData(0, brick, {"Brick"}, {{.bytes = {'p', 'n', 'g'}}}).IsGood());
    EXPECT_EQ(drawn(box)->vertices.size(), 24u);
    EXPECT_EQ(ShapeOf(model.Gather(0, {box})), ShapeOf({built(box)}));
}

TEST_F(ModelSceneTest, APictureOnTheMaterialOfAnInstanceMapsOntoItsGroupWhereItIs) {
    const ObjectIDs instances = AddInstances();
    ASSERT_EQ(Nodes().size(), 1u);
    EXPECT_EQ(NodesWithLooks(), 0u);
    ObjectID brick{};
    ASSERT_TRUE(APICreateMaterial(0, {"Brick"}, {{.bytes = {'p', 'n', 'g'}}}, brick).IsGood());
    ASSERT_TRUE(APISetObjectsMaterial(0, {instances[1]}, brick).IsGood());
    EXPECT_EQ(NodesWithLooks(), 1u);
    // A box of the group that moves has its texture coordinates built again where it went.
    const History& definition = *DefinitionOf(CurrentModel().Root(), instances[1]);
    const ObjectID box = definition.Elements().front();
    ASSERT_TRUE(APITransformObjects(definition.Id(), {box}, Transf3d::translation({0, 0, 0.5})).IsGood());
    Nodes();
    EXPECT_EQ(MappingOf(model.GatherAll(definition.Id())), MappingOf(Fresh(definition.Id())));
}

TEST_F(ModelSceneTest, EdgesKeepTheirColoursThroughMergesAndMoves) {
    const ObjectIDs boxes = AddBoxes(600, 0.1);
    const ObjectIDs edges = CurrentModel().Root().AllOfType(nObjectType::Edge);
    ASSERT_EQ(edges.size(), 600 * 12u);
    ASSERT_TRUE(APISetEdgeStyle(0, {edges[100], edges[5000]}, Color{255, 0, 0, 255}).IsGood());
    Nodes();
    EXPECT_EQ(ColoredEdgesOf(model.GatherAll(0)), ColoredEdgesOf(Fresh()));
    EXPECT_EQ(ColoredEdgesOf(model.GatherAll(0)).size(), 2u);
    // Boxes without coloured edges leave or join the batches of those with them, and those with them move.
    ASSERT_TRUE(APIDeleteObject(0, boxes[3]).IsGood());
    ASSERT_TRUE(APITransformObjects(0, {boxes[599]}, Transf3d::rotation({{0, 0, 0}, {0, 0, 1}}, M_PI)).IsGood());
    ASSERT_TRUE(APITransformObjects(0, {boxes[8], boxes[416]}, Transf3d::translation({0, 0, 2})).IsGood());
    Nodes();
    EXPECT_EQ(ColoredEdgesOf(model.GatherAll(0)), ColoredEdgesOf(Fresh()));
    EXPECT_EQ(ColoredEdgesOf(model.GatherAll(0)).size(), 2u);
    EXPECT_EQ(DrawnShape(), ShapeOf(Fresh()));
}

TEST_F(ModelSceneTest, ManyElementsBuiltTogetherAreEachDrawnAsItselfThroughGroupingPastingUndoAndRedo) {
    // Enough boxes to be built together, of heights that tell them apart; every third is on a hidden layer, so that
    // elements to build alternate with others.
    ObjectID layer{};
    ASSERT_TRUE(APICreateLayer(0, {"Hidden"}, layer).IsGood());
    ObjectIDs boxes, hidden;
    const auto top = [](std::size_t i) { return glm::dvec3(2.0 * i + 1, 1, 1 + i % 7); };
    for (std::size_t i = 0; i < 900; ++i) {
        ObjectID box{};
        ASSERT_TRUE(APIAddBox(0, {2.0 * i, 0, 0}, {top(i).x, top(i).y, top(i).z}, box).IsGood());
        boxes.push_back(box);
        if (i % 3 == 2)
            hidden.push_back(box);
    }
    ASSERT_TRUE(APISetObjectsLayer(0, hidden, layer).IsGood());
    ASSERT_TRUE(APISetLayerData(0, layer, {"Hidden", false}).IsGood());
    // Each of the elements, in the order of the boxes, is drawn in the history as its box moved by the offset, and
    // not in the other history.
    const auto drawsEachAsItself = [&](const ObjectIDs& elements, HistoryID history, HistoryID other,
                                       const glm::dvec3& offset) {
        Nodes();
        for (std::size_t i = 0; i < elements.size(); ++i) {
            EXPECT_FALSE(model.Draws({other, elements[i]})) << i;
            const auto extent = model.MeasureElement({history, elements[i]});
            ASSERT_EQ(extent.has_value(), i % 3 != 2) << i;
            if (extent)
                EXPECT_LT(glm::distance(extent->bounds.max, top(i) + offset), 1e-4) << i;
        }
        EXPECT_EQ(ShapeOf(model.GatherAll(history)), ShapeOf(Fresh(history)));
    };
    drawsEachAsItself(boxes, 0, INVALID_ID, {});

    const DeltaID before = CurrentModel().Root().ActiveDelta();
    ObjectID group{};
    ASSERT_TRUE(APICreateGroup(0, boxes, group, {}, INVALID_ID).IsGood());
    const DeltaID after = CurrentModel().Root().ActiveDelta();
    const HistoryID definition = CurrentModel().Root().DataOf<GroupData>(group).history;
    drawsEachAsItself(boxes, definition, 0, {});
    CurrentModel().RollTo(0, before);
    drawsEachAsItself(boxes, 0, definition, {});
    CurrentModel().RollTo(0, after);
    drawsEachAsItself(boxes, definition, 0, {});

    // A paste of copies of them beside them, and its undo.
    CurrentModel().RollTo(0, before);
    GroupInstancePaths paths;
    for (const ObjectID box : boxes)
        paths.push_back({{0, box}});
    std::unique_ptr<Gryph::Model> copied;
    ASSERT_TRUE(ExtractObjects(CurrentModel(), paths, copied).IsGood());
    ObjectIDs pasted;
    ASSERT_TRUE(MergeModel(*copied, 0, {.transform = Transf3d::translation({0, 5, 0})}, pasted).IsGood());
    ASSERT_EQ(pasted.size(), boxes.size());
    drawsEachAsItself(pasted, 0, INVALID_ID, {0, 5, 0});
    drawsEachAsItself(boxes, 0, INVALID_ID, {});
    CurrentModel().RollTo(0, before);
    drawsEachAsItself(boxes, 0, INVALID_ID, {});
    for (const ObjectID copy : pasted)
        EXPECT_FALSE(model.Draws({0, copy}));
}

TEST_F(ModelSceneTest, SmoothEdgesLeakingEdgesAndPointsOfTheFewElementsThatHaveThemFollowThemThroughEdits) {
    // An open mesh, which has smooth and leaking edges, and a cloud of points, in the batches of boxes.
    const ObjectIDs boxes = AddBoxes(400, 1.5);
    ObjectID mesh{}, cloud{};
    ASSERT_TRUE(APICreateMesh(0, {{3, 2, 0, 4, 2, 0, 3, 3, 0, 3, 2, 1}, {0, 2, 1, 0, 1, 3, 1, 2, 3}}, mesh).IsGood());
    ASSERT_TRUE(APICreatePointMesh(0, {{200, 3, 0, 201, 3, 2}}, cloud).IsGood());
    // The cloud's points are its extent, and all that it draws.
    const auto drawsAsFresh = [&](const char* after, const glm::dvec3& cloudAt) {
        const Shape drawn = DrawnShape();
        EXPECT_EQ(drawn, ShapeOf(Fresh())) << after;
        EXPECT_EQ(std::ranges::count_if(drawn, [](const auto& item) { return item.back()[0] < 0; }), 3 + 3 + 2)
            << after;
        GN::Scene freshScene;
        Graphics::ModelScene fresh(freshScene);
        fresh.CatchUp();
        const ObjectIDs some{boxes[1], mesh, cloud, boxes[399]};
        EXPECT_EQ(ShapeOf(model.Gather(0, some)), ShapeOf(fresh.Gather(0, some))) << after;
        for (const ObjectID element : {mesh, cloud}) {
            const auto extent = model.MeasureElement({0, element});
            ASSERT_TRUE(extent) << after;
            EXPECT_EQ(extent->vertexCount, fresh.MeasureElement({0, element})->vertexCount) << after;
            EXPECT_EQ(extent->bounds.min, fresh.MeasureElement({0, element})->bounds.min) << after;
            EXPECT_EQ(extent->bounds.max, fresh.MeasureElement({0, element})->bounds.max) << after;
        }
        const auto extent = model.MeasureElement({0, cloud});
        EXPECT_LT(glm::distance(extent->bounds.min, cloudAt), 1e-4) << after;
        EXPECT_LT(glm::distance(extent->bounds.max, cloudAt + glm::dvec3(1, 0, 2)), 1e-4) << after;
        EXPECT_EQ(extent->vertexCount, 2u) << after;
    };
    drawsAsFresh("made", {200, 3, 0});
    const DeltaID made = CurrentModel().Root().ActiveDelta();
    // Moved with some of their neighbours, and on their own; then their neighbours go, and their batches are merged.
    ASSERT_TRUE(APITransformObjects(0, {boxes[0], mesh, boxes[133], cloud}, Transf3d::translation({0, 7, 1})).IsGood());
    drawsAsFresh("moved with boxes", {200, 10, 1});
    ASSERT_TRUE(APITransformObjects(0, {cloud}, Transf3d::translation({-150, 0, 0})).IsGood());
    drawsAsFresh("moved alone", {50, 10, 1});
    ASSERT_TRUE(APIDeleteObjects(0, {boxes[2], boxes[134], boxes[200]}).IsGood());
    drawsAsFresh("neighbours deleted", {50, 10, 1});
    const DeltaID edited = CurrentModel().Root().ActiveDelta();
    CurrentModel().RollTo(0, made);
    drawsAsFresh("undone", {200, 3, 0});
    CurrentModel().RollTo(0, edited);
    drawsAsFresh("redone", {50, 10, 1});
}

TEST_F(ModelSceneTest, InstancesShareTheirGeometry) {
    const ObjectIDs instances = AddInstances();
    ASSERT_EQ(Nodes().size(), 1u);
    const GN::Node before = Nodes().begin()->second;
    EXPECT_EQ(before.placements->size(), 3u);

    ASSERT_TRUE(APITransformObjects(0, {instances[0]}, Transf3d::translation({50, 0, 0})).IsGood());
    EXPECT_EQ(RightEnd(), 51);
    EXPECT_EQ(Nodes().begin()->second.geometry, before.geometry);
    ASSERT_TRUE(APIDeleteObjects(0, instances).IsGood());
    EXPECT_TRUE(Nodes().empty());
}

TEST_F(ModelSceneTest, CountsWhatWaitsToBeBuiltBeforeCatchingUp) {
    const ObjectIDs boxes = AddBoxes(5, 2);
    AddInstances();
    // A scene that has drawn nothing, as after a sketch is opened, waits to build every body once: the five boxes and
    // the one of the group, which its three instances share.
    GN::Scene freshScene;
    Graphics::ModelScene fresh(freshScene);
    EXPECT_EQ(fresh.CountPending(), 6u);
    fresh.CatchUp();
    EXPECT_EQ(fresh.CountPending(), 0u);
    // An edit waits with what it touched: here two boxes and the material that they are painted with.
    PaintBrick({boxes[0], boxes[1]});
    EXPECT_EQ(fresh.CountPending(), 3u);
    fresh.CatchUp();
    // So do moves and turns, which are drawn again where the elements went, each element once for each of them.
    ASSERT_TRUE(APITransformObjects(0, boxes, Transf3d::translation({0, 4, 0})).IsGood());
    EXPECT_EQ(fresh.CountPending(), 5u);
    ASSERT_TRUE(APITransformObjects(0, {boxes[0]}, Transf3d::rotation({{0, 0, 0}, {0, 0, 1}}, 1)).IsGood());
    EXPECT_EQ(fresh.CountPending(), 6u);
    fresh.CatchUp();
    EXPECT_EQ(fresh.CountPending(), 0u);
}

TEST_F(ModelSceneTest, TheSurroundingsOfAnEditedGroupAreDimmedOrHidden) {
    const ObjectIDs instances = AddInstances();
    model.SetEditedPath({{0, instances[1]}}, false);
    const auto placements = Nodes().begin()->second.placements;
    EXPECT_EQ(std::ranges::count(*placements, true, &GN::Placement::dimmed), 2);
    model.SetEditedPath({{0, instances[1]}}, true);
    EXPECT_EQ(RightEnd(), 11);
    EXPECT_EQ(scene.GetBounds().min.x, 10);
}

TEST_F(ModelSceneTest, FollowsLayersUndoAndPreviews) {
    const ObjectIDs instances = AddInstances();
    ObjectID layer{};
    ASSERT_TRUE(APICreateLayer(0, {"Far"}, layer).IsGood());
    ASSERT_TRUE(APISetObjectsLayer(0, {AddBox(40), instances[2]}, layer).IsGood());
    EXPECT_EQ(RightEnd(), 41);
    const DeltaID shown = CurrentModel().Root().ActiveDelta();
    ASSERT_TRUE(APISetLayerData(0, layer, {"Far", false}).IsGood());
    EXPECT_EQ(RightEnd(), 11);
    CurrentModel().RollTo(0, shown);
    EXPECT_EQ(RightEnd(), 41);
    {
        Transaction preview(CurrentModel());
        AddBox(90);
        preview.ShowPreview();
        EXPECT_EQ(RightEnd(), 91);
    }
    EXPECT_EQ(RightEnd(), 41);
}

TEST_F(ModelSceneTest, WhatALayerHidesIsNotHighlighted) {
    const ObjectIDs instances = AddInstances();
    const ObjectID body = AddBox(40);
    ObjectIDs faces;
    ASSERT_TRUE(APIGetObjectsByTypeReadOnly(0, body, nObjectType::Face, faces, false).IsGood());
    ObjectID layer{};
    ASSERT_TRUE(APICreateLayer(0, {"Far"}, layer).IsGood());
    ASSERT_TRUE(APISetObjectsLayer(0, {body, instances[2]}, layer).IsGood());
    const History& definition = *DefinitionOf(CurrentModel().Root(), instances[2]);
    // The body, a face of it, a group's copy, and the box inside that copy.
    const GroupInstancePaths hidden{{{0, body}},
                                    {{0, faces.at(0)}},
                                    {{0, instances[2]}},
                                    {{0, instances[2]}, {definition.Id(), definition.Elements().at(0)}}};
    const auto highlighted = [&](const GroupInstancePath& path) {
        Nodes();
        return !Graphics::MakeHighlight(model, {path}, {{0, 90, 255, 255}, 80, true}).GetContent().IsEmpty();
    };
    for (const GroupInstancePath& path : hidden)
        EXPECT_TRUE(highlighted(path));
    ASSERT_TRUE(APISetLayerData(0, layer, {"Far", false}).IsGood());
    for (const GroupInstancePath& path : hidden)
        EXPECT_FALSE(highlighted(path)) << path.ids.size();
    EXPECT_TRUE(highlighted({{0, instances[1]}, {definition.Id(), definition.Elements().at(0)}}));
}

TEST_F(ModelSceneTest, TheSelectionsHighlightIsWhereItsBodiesAreAfterEachChange) {
    const ObjectIDs boxes = AddBoxes(300, 1.5);
    GroupInstancePaths paths;
    for (const ObjectID box : boxes)
        paths.push_back({{0, box}});
    Selection::SetSelections(paths);
    const Graphics::HighlightStyle style{{0, 90, 255, 255}, 80, false};
    Graphics::SelectionHighlight highlight;
    // What the highlight draws, as the places of its corners in the world; and what a new one draws.
    const auto shown = [&](Graphics::Overlay overlay) {
        std::vector<Graphics::Drawn> drawn;
        for (const GN::OverlayGeometry& item : overlay.GetContent().geometries)
            for (const glm::dmat4& placed : item.transforms)
                drawn.push_back({item.geometry, glm::dvec3(placed[3])});
        return ShapeOf(drawn);
    };
    const auto fresh = [&] { return shown(Graphics::MakeHighlight(model, Selection::Selected(), style)); };
    Nodes();
    EXPECT_EQ(shown(highlight.Make(model, style)), fresh());
    EXPECT_EQ(fresh().size(), 300 * 24u);

    const ObjectID layer = [] {
        ObjectID made{};
        EXPECT_TRUE(APICreateLayer(0, {"Far"}, made).IsGood());
        return made;
    }();
    const std::function<void()> changes[] = {
        [&] {
            ASSERT_TRUE(APITransformObjects(0, boxes, Transf3d::translation({0.25, 40, 3})).IsGood());
        },
        [&] { CurrentModel().RollTo(0, CurrentModel().Root().ActiveDelta() - 1); },
        [&] {
            ASSERT_TRUE(APITransformObjects(0, {boxes[7]}, Transf3d::translation({0, 0, 9})).IsGood());
        },
        [&] {
            ASSERT_TRUE(APISetObjectsLayer(0, {boxes[8]}, layer).IsGood());
            ASSERT_TRUE(APISetLayerData(0, layer, {"Far", false}).IsGood());
            AddBox(900);
        },
        [&] { ASSERT_TRUE(APIDeleteObject(0, boxes[9]).IsGood()); },
    };
    // The view's geometry of all the boxes, asked for by the same list each time, as the highlight does.
    const auto gathered = [&] { return ShapeOf(model.Gather(0, boxes)); };
    const auto gatheredAnew = [&] {
        GN::Scene freshScene;
        Graphics::ModelScene anew(freshScene);
        anew.CatchUp();
        return ShapeOf(anew.Gather(0, boxes));
    };
    EXPECT_EQ(gathered(), gatheredAnew());
    for (const auto& change : changes) {
        change();
        Nodes();
        EXPECT_EQ(shown(highlight.Make(model, style)), fresh());
        EXPECT_EQ(gathered(), gatheredAnew());
    }
    EXPECT_EQ(fresh().size(), 298 * 24u);
}

TEST_F(ModelSceneTest, OnlySolidsThatFaceOutwardsAreClosed) {
    const ObjectID body = AddBox(0);
    const auto geometry = [&] { return Nodes().begin()->second.geometry; };
    EXPECT_TRUE(geometry()->surfaces.front().closed);
    EXPECT_EQ(geometry()->leakingEdges.size(), 0u);
    ObjectIDs faces;
    ASSERT_TRUE(APIGetObjectsByTypeReadOnly(0, body, nObjectType::Face, faces, false).IsGood());
    ASSERT_TRUE(APIReverseFaces(0, {faces.at(0)}).IsGood());
    EXPECT_FALSE(geometry()->surfaces.front().closed);
    EXPECT_EQ(geometry()->leakingEdges.size(), 4u) << "the edges of the one reversed face";
    ASSERT_TRUE(APIReverseFaces(0, {body}).IsGood());
    EXPECT_FALSE(geometry()->surfaces.front().closed);

    ObjectID mesh{};
    ASSERT_TRUE(APIDeleteObject(0, body).IsGood());
    ASSERT_TRUE(APICreateMesh(0, {{0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1}, {0, 2, 1, 0, 1, 3, 1, 2, 3}}, mesh).IsGood());
    EXPECT_FALSE(geometry()->surfaces.front().closed);
    EXPECT_EQ(geometry()->leakingEdges.size(), 3u);
    EXPECT_EQ(geometry()->smoothEdges.size(), 3u);
}

TEST_F(ModelSceneTest, TheGridFollowsZoomAndUnits) {
    const MessageLog log;
    EXPECT_EQ(Graphics::GetGridMinorScale(), 1);
    Navigation::Zoom(Cameras::GetCamera().target, 20);
    EXPECT_DOUBLE_EQ(Graphics::GetGridMinorScale(), 1.0 / 12);
    EXPECT_EQ(Graphics::GetGridMajorScale(), 1);
    Velmo::Model::SetUnitTypeCurrent(UnitType::MetricMeter);
    EXPECT_DOUBLE_EQ(Graphics::GetGridMinorScale() * kMetersPerFoot, 0.01);
    EXPECT_EQ(log.Count(kGridScaleChanged), 2);
}

} // namespace
