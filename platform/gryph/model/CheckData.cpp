// What each type's data must satisfy, whether it comes from a caller or from a file.

#include "gryph/Result.h"
#include "gryph/Validity.h"
#include "gryph/model/Record.h"

#include <algorithm>
#include <numeric>

namespace Gryph {
namespace {

// Comparing with <= also turns away a value that is not a number, as that comparison is then
// false.
void Check(double number) {
    Require(std::abs(number) <= kMaxCoordinate, "A value is too large or not a number.");
}

void Check(const Vector3d& v) {
    for (double coordinate : {v.x, v.y, v.z})
        Check(coordinate);
}

void Check(const Point3d& p) {
    Check(p.asVector());
}

// Chosen over the Vector3d overload for a direction. The squared length may be off by less than
// the tolerance, and a zero vector or one that is not a number does not pass.
void Check(const UnitVector3d& direction) {
    Require(std::abs(direction.lengthSquared() - 1) < kTolerance, "A direction is not usable.");
}

void Check(const Transf3d& transform) {
    Require(transform.isInvertible(), "The transform flattens the objects or is not a number.");
    // The translation takes no part in the test for flattening, so one that is finite but too
    // large is caught here.
    for (double value : transform.values)
        Check(value);
}

void CheckEach(const auto& values) {
    for (const auto& value : values)
        Check(value);
}

void CheckAll(const auto&... values) {
    (Check(values), ...);
}

void CheckRadius(double radius) {
    Require(radius > 0, "A radius must be greater than zero.");
    Check(radius);
}

/// Returns how many there are.
std::size_t CheckPoints(const SharedArray<double>& points) {
    Require(!points.empty() && points.size() % 3 == 0, "A mesh needs points of three coordinates each.");
    CheckEach(points);
    return points.size() / 3;
}

void CheckIndices(const SharedArray<std::uint32_t>& indices, std::size_t points) {
    // An empty list has no maximum, so this comes before the next test. With 4 points the largest
    // index allowed is 3.
    Require(!indices.empty(), "A mesh needs triangles or lines.");
    Require(std::ranges::max(indices.get()) < points, "A mesh index is out of range.");
}

/// For the types of which every value is usable.
void CheckValue(const auto&) {}

// This overload and those below win over the catch-all for their types; a type without one passes
// unchecked.
void CheckValue(const FaceData& d) {
    // A unit normal times a point within the limit can reach √3 times the limit, about 1.73, so
    // the distance may be up to twice as large as a coordinate.
    CheckAll(d.plane.normal, d.plane.distance / 2);
}

void CheckValue(const VertexData& d) {
    Check(d.point);
}

void CheckValue(const CircleData& d) {
    CheckRadius(d.radius);
    CheckAll(d.center, d.xAxis, d.yAxis);
}

void CheckValue(const SplineData& d) {
    CheckEach(d.controlPoints);
    CheckAll(d.startTangent, d.endTangent);
}

template <class Round>
requires std::same_as<Round, CylinderData> || std::same_as<Round, SphereData>
void CheckValue(const Round& d) {
    CheckRadius(d.radius);
    CheckAll(d.center, d.axis, d.xAxis);
}

void CheckValue(const ExtrusionData& d) {
    CheckAll(d.base, d.direction);
    // Overloads are looked up among those declared above this line; one placed further down would
    // be passed over for the catch-all.
    CheckValue(d.profile);
}

void CheckValue(const BlendData& d) {
    CheckRadius(d.radius);
    CheckEach(d.path);
}

void CheckValue(const FaceUVData& d) {
    for (const auto& side : {d.front, d.back})
        if (side)
            CheckEach(side->values);
}

void CheckValue(const AxesData& d) {
    Check(d.transform);
}

void CheckValue(const InstanceData& d) {
    Check(d.transform);
}

void CheckValue(const MaterialData& d) {
    CheckAll(d.scale.x, d.scale.y, d.order);
}

void CheckValue(const LevelData& d) {
    Check(d.elevation);
}

void CheckValue(const LayerData& d) {
    Check(d.order);
}

void CheckValue(const ImageData& d) {
    CheckAll(d.placement, d.opacity, d.order);
}

void CheckValue(const MeshData& d) {
    const std::size_t points = CheckPoints(d.points);
    CheckIndices(d.triangles, points);
    Require(d.triangles.size() % 3 == 0, "A mesh needs three indices for each triangle.");
    // For 4 points, normals need 12 numbers, UVs 8 and colours 4, or none at all.
    const auto fits = [&](const auto& array, std::size_t each) {
        return array.empty() || array.size() == points * each;
    };
    Require(fits(d.normals, 3) && fits(d.uvs, 2) && fits(d.colors, 1),
            "A mesh needs normals, UVs and colours for all of its points or for none.");
    CheckEach(d.normals);
    CheckEach(d.uvs);
}

void CheckValue(const LineMeshData& d) {
    CheckIndices(d.indices, CheckPoints(d.points));
    // Counts of 3 and 2 need 5 indices. The start value makes the sum run in std::size_t, whatever
    // the type of a count.
    Require(std::accumulate(d.counts.begin(), d.counts.end(), std::size_t{0}) == d.indices.size(),
            "A line mesh's counts must add up to its number of indices.");
}

void CheckValue(const PointMeshData& d) {
    CheckPoints(d.points);
}

// Takes the boxed types through a second dispatch. It stands last because its lambda finds the
// overloads declared above it.
void CheckValue(const std::shared_ptr<const BoxedData>& boxed) {
    std::visit([](const auto& data) { CheckValue(data); }, boxed->value);
}

} // namespace

void CheckData(const Record& record) {
    record.data.Visit([](const auto& data) { CheckValue(data); });
}

} // namespace Gryph
