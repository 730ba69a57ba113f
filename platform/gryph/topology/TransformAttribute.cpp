/*
 * Carries geometric attributes along when their object is transformed. TransformAttribute picks
 * the data type, and MovedRecord applies the matching Moved overload to a copy of the record.
 * Overloads for shapes that a transform can distort out of their kind return an optional, and an
 * empty one becomes a null record.
 */
#include "gryph/topology/BodyShape.h"

namespace Gryph {
namespace {

/// The factor by which circles in the plane of two directions grow; none if they become ellipses.
std::optional<double> CircleScale(const Transf3d& transform, const Vector3d& xAxis, const Vector3d& yAxis) {
    // The axes must be perpendicular unit vectors, as the length of the moved x axis is taken as
    // the factor. Scaling by (2, 2, 5) gives 2 for the x and y axes, but none for x and z, where
    // the lengths differ by a ratio of 2.5. The dot product catches shears that keep the lengths
    // equal.
    const Vector3d x = transform * xAxis, y = transform * yAxis;
    const double scale = x.length();
    if (std::abs(y.length() / scale - 1) > kTolerance || std::abs(x.dot(y)) > kTolerance * scale * scale)
        return std::nullopt;
    return scale;
}

std::vector<Point3d> Moved(std::vector<Point3d> points, const Transf3d& t) {
    for (Point3d& point : points)
        point = t * point;
    return points;
}

SplineData Moved(const SplineData& d, const Transf3d& t) {
    return {Moved(d.controlPoints, t), d.closed, t * d.startTangent, t * d.endTangent};
}

std::optional<CircleData> Moved(const CircleData& d, const Transf3d& t) {
    const auto scale = CircleScale(t, d.xAxis, d.yAxis);
    if (!scale)
        return std::nullopt;
    return CircleData{d.radius * *scale, t * d.center, t * d.xAxis, t * d.yAxis};
}

// The second direction across the cylinder is derived from the axis. Stretching along the axis is
// allowed, but the moved axis must stay perpendicular to the moved cross-section. A shear that
// tilts it gives none, though the circle itself keeps its size.
std::optional<CylinderData> Moved(const CylinderData& d, const Transf3d& t) {
    const auto scale = CircleScale(t, d.xAxis, d.axis.cross(d.xAxis));
    const UnitVector3d axis = t * d.axis;
    if (!scale || !axis.isParallelTo(t.transformNormal(d.axis)))
        return std::nullopt;
    return CylinderData{d.radius * *scale, t * d.center, axis, t * d.xAxis};
}

std::optional<SphereData> Moved(const SphereData& d, const Transf3d& t) {
    // Under uniform scaling all directions grow alike, so the length of one transformed axis
    // serves as the factor for the radius.
    if (!t.isUniform())
        return std::nullopt;
    return SphereData{d.radius * t.axis(0).length(), t * d.center, t * d.axis, t * d.xAxis};
}

ExtrusionData Moved(const ExtrusionData& d, const Transf3d& t) {
    return {t * d.base, t * d.direction, Moved(d.profile, t)};
}

std::optional<BlendData> Moved(const BlendData& d, const Transf3d& t) {
    if (!t.isUniform())
        return std::nullopt;
    return BlendData{d.radius * t.axis(0).length(), Moved(d.path, t)};
}

// Puts the inverse in front of the old mapping: a moved point first returns to its old place and
// then gets its old coordinates, so the texture moves with the face.
FaceUVData Moved(FaceUVData d, const Transf3d& t) {
    for (std::optional<Transf3d>* side : {&d.front, &d.back})
        if (*side)
            *side = **side * t.invert();
    return d;
}

template <class Data>
RecordPtr MovedRecord(Record record, const Transf3d& transform) {
    // Overloads that can't fail return plain data, which converts to a filled optional here.
    const std::optional<Data> data = Moved(record.As<Data>(), transform);
    if (!data)
        return nullptr;
    record.Set(*data);
    return AllocateRecord(std::move(record));
}

} // namespace

// Null means that the result has no form of the same type, so callers must check for it. Types not
// listed come back as the same pointer, not a copy.
RecordPtr TransformAttribute(const RecordPtr& attribute, const Transf3d& transform) {
    switch (attribute->type) {
    case nObjectType::Circle: return MovedRecord<CircleData>(*attribute, transform);
    case nObjectType::Spline: return MovedRecord<SplineData>(*attribute, transform);
    case nObjectType::Cylinder: return MovedRecord<CylinderData>(*attribute, transform);
    case nObjectType::Sphere: return MovedRecord<SphereData>(*attribute, transform);
    case nObjectType::Extrusion: return MovedRecord<ExtrusionData>(*attribute, transform);
    case nObjectType::Blend: return MovedRecord<BlendData>(*attribute, transform);
    case nObjectType::FaceUV: return MovedRecord<FaceUVData>(*attribute, transform);
    default: return attribute;
    }
}

} // namespace Gryph
