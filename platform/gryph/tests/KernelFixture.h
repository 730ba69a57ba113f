/*
 * Gives each test a fresh current model and static helpers that build, group, copy, paint and
 * measure objects in it. The helpers keep no state of their own and reach the model through the
 * current one, so they act on whichever model is current when called. A failed call is recorded
 * and the helper goes on, so a test can carry on with an id that was never filled in. After the
 * test body, the root history is checked and each problem found becomes a failure.
 */
#pragma once

#include "gryph/Gryph.h"
#include "gryph/model/Transaction.h"
#include "gryph/topology/BodyShape.h"
#include "gryph/topology/Topology.h"

#include <gtest/gtest.h>

// Comparing the text puts the error message itself in the failure. An ASSERT would not compile in
// the helpers that return a value, since it returns nothing.
#define EXPECT_GOOD(call) EXPECT_EQ((call).GetErrorString(), "")

namespace Gryph {

/// Starts with an empty model, and checks that the test leaves a sound one.
class KernelTest : public testing::Test {
protected:
    static constexpr HistoryID kRoot = Model::kRootHistory;

    KernelTest() { ReplaceCurrentModel(std::make_unique<Model>()); }

    // A derived fixture that overrides this must call it too, or its tests lose the closing check.
    void TearDown() override {
        std::vector<Result> problems;
        EXPECT_GOOD(APICheckHistoryValidityReadOnly(kRoot, problems));
        for (const Result& problem : problems)
            ADD_FAILURE() << problem.GetErrorString();
    }

    static History& Root() { return CurrentModel().Root(); }
    static Transf3d Shift(double x, double y = 0, double z = 0) { return Transf3d::translation({x, y, z}); }

    static ObjectID Box(const Point3d& min = {}, const Point3d& max = {10, 10, 10}, HistoryID history = kRoot) {
        ObjectID body = INVALID_ID;
        EXPECT_GOOD(APIAddBox(history, min, max, body));
        return body;
    }

    /// A 10 ft cube around a 4 ft void.
    static ObjectID HollowCube() {
        const ObjectIDs parts{Box(), Box({3, 3, 3}, {7, 7, 7})};
        BodyShape shape = ReadBody(Root(), parts[0]), cavity = ReadBody(Root(), parts[1]);
        // Reversed loops turn the cavity's faces towards the void, so the joined shape bounds 1000
        // - 64 = 936 cubic feet.
        for (BodyShape::Face& face : cavity.faces)
            std::ranges::reverse(face.loops[0]);
        shape.Append(cavity);
        // Both boxes give way to one shape, and callers rely on it keeping the first box's id.
        EXPECT_GOOD(Edit(kRoot, [&](History& h) { ReplaceBodies(h, parts, {&shape, 1}); }));
        return parts[0];
    }

    /// Returns the one instance.
    static ObjectID Group(const ObjectIDs& objects) {
        ObjectID group;
        ObjectIDs instances;
        EXPECT_GOOD(APICreateGroup(kRoot, objects, group, {}, INVALID_ID, &instances));
        return instances.at(0);
    }

    static HistoryID Definition(ObjectID instance) {
        HistoryID definition = INVALID_ID;
        EXPECT_GOOD(APIGetGroupReferencedHistoryReadOnly(kRoot, instance, definition));
        return definition;
    }

    static ObjectID Copy(ObjectID object, const Transf3d& transform) {
        ObjectIDs copies;
        EXPECT_GOOD(APICopyOrSketchAndTransformObjects(kRoot, kRoot, {object}, copies, transform));
        return copies.at(0);
    }

    static ObjectID Painted(const ObjectIDs& objects, const std::string& name = "Brick") {
        ObjectID material;
        EXPECT_GOOD(APICreateMaterial(kRoot, {name}, {{.bytes = {'p', 'n', 'g'}}}, material));
        EXPECT_GOOD(APISetObjectsMaterial(kRoot, objects, material));
        return material;
    }

    static ObjectID Layered(const ObjectIDs& objects, const LayerData& data = {"Walls"}) {
        ObjectID layer;
        EXPECT_GOOD(APICreateLayer(kRoot, data, layer));
        EXPECT_GOOD(APISetObjectsLayer(kRoot, objects, layer));
        return layer;
    }

    /// Volume 36, with its right angle at the origin.
    static ObjectID Tetrahedron() {
        ObjectID mesh;
        // Each triple of corner indices runs counterclockwise seen from outside; the volume is 6 *
        // 6 * 6 / 6 = 36.
        EXPECT_GOOD(
            APICreateMesh(kRoot, {{0, 0, 0, 6, 0, 0, 0, 6, 0, 0, 0, 6}, {0, 2, 1, 0, 1, 3, 1, 2, 3, 2, 0, 3}}, mesh));
        return mesh;
    }

    static Measurement Measure(ObjectID object = INVALID_ID) {
        Measurement measurement;
        EXPECT_GOOD(APIMeasureReadOnly(kRoot, object, measurement));
        return measurement;
    }

    static std::size_t Count(nObjectType type) { return Root().AllOfType(type).size(); }

    /// Every record of the current model, to compare states by.
    static std::vector<Record> Snapshot() {
        std::vector<Record> records;
        for (HistoryID history : CurrentModel().HistoryIds())
            for (const Record* record : CurrentModel().Get(history).Records())
                records.push_back(*record);
        return records;
    }
};

} // namespace Gryph
