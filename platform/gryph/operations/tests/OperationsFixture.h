/*
 * Gives tests a fresh current model, one-line builders, lookups by point and measurements. The
 * helpers are static and work on the root history of the current model, which is the state they
 * share, so an id is good only until the next Reset. The builders go through the public API calls
 * and hand back the new ids, and the lookups then find elements again by where they lie, whatever
 * id an edit left them.
 */
#pragma once

#include "gryph/Gryph.h"
#include "gryph/model/Model.h"
#include "gryph/operations/Operations.h"
#include "gryph/topology/Topology.h"

#include <gtest/gtest.h>

// Comparing the error text instead of a flag makes a failure print the reason. A failed ASSERT
// returns from the function it stands in, so this fits only functions and lambdas that return
// void.
#define ASSERT_GOOD(call) ASSERT_EQ((call).GetErrorString(), "")

namespace Gryph {

/// An empty model, short ways to build and measure in it, and a validity check at the end of each test.
class OperationsFixture : public testing::Test {
protected:
    static constexpr HistoryID kRoot = Model::kRootHistory;
    static constexpr Vector3d kUp{0, 0, 1};
    static constexpr Vector3d kEast{1, 0, 0};

    void SetUp() override { Reset(); }
    // Runs even if the test stopped at a failed ASSERT. Only the model that is current at the end
    // is checked; one dropped by a Reset on the way is not.
    void TearDown() override { EXPECT_EQ(Problems(), ""); }

    static void Reset() { ReplaceCurrentModel(std::make_unique<Model>()); }
    static History& Root() { return CurrentModel().Root(); }

    static std::string Problems() {
        std::vector<Result> problems;
        Require(APICheckHistoryValidityReadOnly(kRoot, problems));
        // Only the first problem is reported, though the check may have found several.
        return problems.empty() ? "" : problems.front().GetErrorString();
    }

    static std::vector<Record> Snapshot() {
        // The records are copied, so a snapshot stays as it was while the model changes, and can
        // be compared with the state after an undo.
        std::vector<Record> records;
        for (const Record* record : Root().Records())
            records.push_back(*record);
        return records;
    }

    // Builders use Require because they return a value, which gtest's ASSERT macros do not allow.
    static ObjectID Box(const Point3d& min, const Point3d& max, const Transf3d& placement = {}) {
        ObjectID body = INVALID_ID;
        Require(APIAddBox(kRoot, min, max, body, placement));
        return body;
    }

    static ObjectID Cube() { return Box({0, 0, 0}, {10, 10, 10}); }

    // With 24 sides the volume is radius * radius * height * kUnitCircle and not that of a round
    // cylinder: radius 2 and height 3 give 12 * kUnitCircle, about 37.27.
    static ObjectID Cylinder(const Point3d& base, double radius, double height) {
        ObjectID body = INVALID_ID;
        Require(APIAddCylinder(kRoot, base, radius, height, 24, body));
        return body;
    }

    // May return more edges than there are segments, as a segment is cut where it meets what is
    // already drawn.
    static ObjectIDs Draw(const std::vector<Point3d>& points, bool closed = false) {
        ObjectIDs edges;
        Require(APIAddPolyline(kRoot, points, closed, edges));
        return edges;
    }

    /// Between opposite corners that share one coordinate.
    static ObjectIDs Rectangle(const Point3d& a, const Point3d& b) {
        // Corners of equal height give a level rectangle; the heights are compared exactly.
        if (a.z == b.z)
            return Draw({a, {b.x, a.y, a.z}, b, {a.x, b.y, a.z}}, true);
        // Otherwise it stands upright: (4, 0, 4) and (6, 0, 6) give (4, 0, 4), (6, 0, 4), (6, 0,
        // 6), (4, 0, 6).
        return Draw({a, {b.x, b.y, a.z}, b, {a.x, a.y, b.z}}, true);
    }

    static ObjectIDs Circle(const Point3d& center, double radius) {
        ObjectIDs edges;
        Require(APIAddCircle(kRoot, center, kUp, kEast, radius, 24, edges));
        return edges;
    }

    static ObjectIDs All(nObjectType type) { return Root().AllOfType(type); }
    static size_t Bodies() { return All(nObjectType::Body).size(); }
    static size_t Faces() { return All(nObjectType::Face).size(); }
    static size_t Edges() { return All(nObjectType::Edge).size(); }

    static size_t SmoothEdges() {
        return std::ranges::count_if(All(nObjectType::Edge),
                                     [](ObjectID e) { return Root().DataOf<EdgeData>(e).smooth; });
    }

    // Where touching faces share the point, the first in the model's order is returned, so a point
    // well inside one face is the clearer choice. Throwing when there is none lets a test expect
    // that a face is gone.
    static ObjectID FaceAt(const Point3d& point) {
        for (ObjectID face : All(nObjectType::Face)) {
            const Plane& plane = Root().DataOf<FaceData>(face).plane;
            // The plane tells apart faces that lie over each other: for (5, 5, 10) on the cube,
            // the floor spans the same x and y but fails here.
            if (plane.contains(point) && PolygonContains(FacePolygon(Root(), face), plane.normal, point))
                return face;
        }
        throw Error("There is no face at the point.");
    }

    static ObjectID EdgeAt(const Point3d& point) {
        // An edge matches if its nearest point to the given one is that point itself, so any point
        // along it will do. At a corner several edges match and the first is taken.
        for (ObjectID edge : All(nObjectType::Edge))
            if (const auto [start, end] = EdgePoints(Root(), edge); ClosestOnSegment(start, end, point).isEqual(point))
                return edge;
        throw Error("There is no edge at the point.");
    }

    static ObjectID VertexAt(const Point3d& point) {
        for (ObjectID vertex : All(nObjectType::Vertex))
            if (Root().DataOf<VertexData>(vertex).point.isEqual(point))
                return vertex;
        throw Error("There is no vertex at the point.");
    }

    // Without an object it measures the whole model, as IsSolid does.
    static Measurement Measure(ObjectID object = INVALID_ID) {
        Measurement measurement;
        Require(APIMeasureReadOnly(kRoot, object, measurement));
        return measurement;
    }

    // The face is looked up at each call, so a second pull must name a point where the first one
    // left the face: a recess pushed in by 2 from y = 0 is pulled back at y = 2.
    static Result Pull(const Point3d& onFace, double distance) { return APIPullFace(kRoot, FaceAt(onFace), distance); }

    static Result Move(const ObjectIDs& objects, const Vector3d& offset) {
        return APITransformObjects(kRoot, objects, Transf3d::translation(offset));
    }

    static ObjectID Paint(const ObjectIDs& objects) {
        ObjectID material = INVALID_ID;
        Require(APICreateMaterial(kRoot, {"Paint"}, {}, material));
        // The material is created and assigned in two separate calls, so painting is more than one
        // edit.
        Require(APISetObjectsMaterial(kRoot, objects, material));
        return material;
    }

    static ObjectID MaterialOn(ObjectID object) {
        ObjectID material = INVALID_ID;
        Require(APIGetObjectMaterialReadOnly(kRoot, object, material));
        return material;
    }

    /// Whether the model is closed, with this volume and, unless that is 0, this many faces.
    static testing::AssertionResult IsSolid(double volume, size_t faces = 0, double margin = 1e-6) {
        const Measurement measured = Measure();
        // An open model fails even if its volume fits. The margin is absolute, and the faces are
        // counted over all bodies in the model.
        if (measured.closed && std::abs(measured.volume - volume) <= margin && (faces == 0 || Faces() == faces))
            return testing::AssertionSuccess();
        // States what was measured, so that a failed EXPECT_TRUE shows which of the three
        // conditions did not hold.
        return testing::AssertionFailure() << (measured.closed ? "closed" : "open") << ", volume " << measured.volume
                                           << " for " << volume << ", " << Faces() << " faces";
    }

    /// The area of a circle of 24 sides and radius 1.
    static constexpr double kUnitCircle = 3.1058285412302489;
};

} // namespace Gryph
