/*
 * Keeps curve and surface attributes in line with the facets that share them. Refitting groups the
 * edges and faces of a draft by shared attribute, compares where their vertices were with where
 * they are now, and gives the whole group one transformed, resized or unchanged record, or takes
 * the attribute away. Sharing itself carries meaning, so dropping ids and marking rims also hand
 * one record to a whole group. Refitting needs vertex numbers that still match those of the
 * earlier positions.
 */
#include "gryph/operations/draft/Shapes.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace Gryph::Modelling {
namespace {

struct Step {
    Point3d from;
    Point3d to;
};

/// The edges or faces that share a curve or surface.
struct Holders {
    std::vector<Origin*> origins;
    std::set<int> vertices;
};

bool IsShape(const RecordPtr& attribute) {
    return IsCurveOrSurface(attribute->type);
}

/// By how much all points have moved away from a centre, if alike. `radial` gives a point's offset from it.
template <class Radial>
std::optional<double> CommonGrowth(const std::vector<Step>& steps, Radial&& radial) {
    // The point farthest from the centre sets the ratio, since rounding weighs least there. If it
    // goes from offset 2 to offset 3, the ratio is 1.5, and a point at offset 1 must end at 1.5 in
    // the same direction. `steps` must not be empty.
    const Step& outermost =
        *std::ranges::max_element(steps, {}, [&](const Step& s) { return radial(s.from).length(); });
    const double ratio = radial(outermost.to).length() / radial(outermost.from).length();
    const auto fits = [&](const Step& step) { return (radial(step.to) - radial(step.from) * ratio).isNull(); };
    // A ratio near zero means that the points have collapsed onto the centre, which leaves no
    // radius to keep.
    return ratio > kTolerance && std::ranges::all_of(steps, fits) ? std::optional(ratio) : std::nullopt;
}

auto OffsetFrom(const Line3d& axis) {
    return [axis](const Point3d& point) { return point - axis.project(point); };
}

template <class Data>
RecordPtr Grown(const RecordPtr& shape, Data data, std::optional<double> ratio) {
    if (!ratio)
        return nullptr;
    // A change within tolerance leaves the stored radius exactly as it was. Radius 10 with ratio
    // 1.2 changes by 2 and becomes 12.
    if (std::abs(*ratio - 1) * data.radius > kTolerance)
        data.radius *= *ratio;
    return WithData(*shape, data);
}

// Movement along the axis only shifts the centre, and growth is measured square to the axis, so a
// circle can rise and widen at once. It is lost when its points end at different heights or drift
// sideways.
RecordPtr RefitCircle(const RecordPtr& shape, CircleData circle, const std::vector<Step>& steps) {
    const Line3d axis{circle.center, circle.xAxis.cross(circle.yAxis)};
    const double rise = axis.parameterOf(steps.front().to);
    const auto level = [&](const Step& step) { return std::abs(axis.parameterOf(step.to) - rise) <= kTolerance; };
    circle.center = axis.pointAt(rise);
    return std::ranges::all_of(steps, level) ? Grown(shape, circle, CommonGrowth(steps, OffsetFrom(axis))) : nullptr;
}

// Growth about a cylinder's axis ignores movement along it, so lengthening a cylinder keeps its
// radius. Types without a branch here yield null, which makes `RefitShapes` drop the attribute.
RecordPtr Refit(const RecordPtr& shape, const std::vector<Step>& steps) {
    if (const auto* circle = shape->TryAs<CircleData>())
        return RefitCircle(shape, *circle, steps);
    if (const auto* cylinder = shape->TryAs<CylinderData>())
        return Grown(shape, *cylinder, CommonGrowth(steps, OffsetFrom({cylinder->center, cylinder->axis})));
    if (const auto* sphere = shape->TryAs<SphereData>())
        return Grown(shape, *sphere, CommonGrowth(steps, [&](const Point3d& p) { return p - sphere->center; }));
    if (const auto* extrusion = shape->TryAs<ExtrusionData>()) {
        const UnitVector3d along = extrusion->direction;
        // Points that slide along the direction of extrusion stay on the surface, so the same
        // record still serves.
        const auto slides = [&](const Step& step) { return (step.to - step.from).cross(along).isNull(); };
        return std::ranges::all_of(steps, slides) ? shape : nullptr;
    }
    return nullptr;
}

std::map<RecordPtr, Holders> FindHolders(Draft& draft) {
    // The stored pointers lead into the draft and hold only while no edge or face is added or
    // removed.
    std::map<RecordPtr, Holders> shapes;
    for (auto& [key, edge] : draft.edges)
        if (const RecordPtr curve = ShapeOf(edge.origin)) {
            shapes[curve].origins.push_back(&edge.origin);
            shapes[curve].vertices.insert({key.a, key.b});
        }
    for (DraftFace& face : draft.faces)
        if (const RecordPtr surface = ShapeOf(face.origin)) {
            shapes[surface].origins.push_back(&face.origin);
            ForEachSide(face, [&](int from, int) { shapes[surface].vertices.insert(from); });
        }
    return shapes;
}

} // namespace

RecordPtr ShapeOf(const Origin& origin) {
    const auto found = std::ranges::find_if(origin.attributes, IsShape);
    return found == origin.attributes.end() ? nullptr : *found;
}

void SetShape(Origin& origin, const RecordPtr& shape) {
    const auto found = std::ranges::find_if(origin.attributes, IsShape);
    // This case comes first so that `*found` is not reached at the end of the list.
    if (found == origin.attributes.end() && shape)
        origin.attributes.push_back(shape);
    else if (shape)
        *found = shape;
    else
        std::erase_if(origin.attributes, IsShape);
}

Origin PaintOf(const Origin& origin) {
    Origin paint;
    for (const RecordPtr& attribute : origin.attributes)
        if (const auto* material = attribute->TryAs<MaterialAttributeData>())
            paint.attributes.push_back(MakeAttribute(*material));
    return paint;
}

bool HaveSamePaint(const Origin& one, const Origin& other) {
    // Order does not matter but number does: two equal materials do not match a single one.
    return std::ranges::is_permutation(PaintOf(one).attributes, PaintOf(other).attributes,
                                       [](const RecordPtr& a, const RecordPtr& b) { return a->HasSameData(*b); });
}

Record CopyOf(const Record& attribute) {
    return {attribute.type, attribute.data};
}

void ForgetIds(Draft& draft) {
    // One copy per old record keeps sharing alive: eight facets on one cylinder end up on one
    // copy, not on eight unrelated cylinders.
    std::map<RecordPtr, RecordPtr> copies;
    const auto forget = [&](Origin& origin) {
        origin.id = INVALID_ID;
        for (RecordPtr& attribute : origin.attributes) {
            RecordPtr& copy = copies[attribute];
            if (!copy)
                copy = AllocateRecord(CopyOf(*attribute));
            attribute = copy;
        }
    };
    draft.body = {};
    for (DraftVertex& vertex : draft.vertices)
        forget(vertex.origin);
    for (auto& [key, edge] : draft.edges)
        forget(edge.origin);
    for (DraftFace& face : draft.faces)
        forget(face.origin);
}

void RefitShapes(Draft& draft, const std::vector<DraftVertex>& before, const Transf3d* transform) {
    const auto inStep = [&](int vertex) {
        return transform && draft.At(vertex).isEqual(*transform * before[vertex].point);
    };
    // Such an attribute follows the transform only if the whole outer loop did; otherwise it stays
    // as it is.
    for (DraftFace& face : draft.faces)
        for (RecordPtr& attribute : face.origin.attributes)
            if (attribute->type == nObjectType::FaceUV && std::ranges::all_of(face.loops.front(), inStep))
                attribute = TransformAttribute(attribute, *transform);

    for (const auto& [shape, holders] : FindHolders(draft)) {
        std::vector<Step> steps;
        for (int vertex : holders.vertices)
            steps.push_back({before[vertex].point, draft.At(vertex)});
        // A shape whose vertices all stayed put keeps its record, even if it is of a type that
        // `Refit` would give up on.
        if (std::ranges::all_of(steps, [](const Step& step) { return step.from == step.to; }))
            continue;
        // Transforming a group that moved as a whole also covers moves that `Refit` rejects, such
        // as a cylinder shifted sideways.
        const RecordPtr fitted =
            std::ranges::all_of(holders.vertices, inStep) ? TransformAttribute(shape, *transform) : Refit(shape, steps);
        for (Origin* origin : holders.origins)
            SetShape(*origin, fitted);
    }
}

void MarkRims(Draft& draft) {
    const auto isCylinder = [](const DraftFace& face) { return FindAttribute<CylinderData>(face.origin.attributes); };
    if (std::ranges::none_of(draft.faces, isCylinder))
        return;
    // Keyed by cylinder and end face, so that the edges of one rim share a circle while the two
    // ends of a cylinder get one each.
    std::map<std::pair<const CylinderData*, int>, RecordPtr> circles;
    for (const auto& [key, uses] : draft.Uses()) {
        DraftEdge& edge = draft.edges.at(key);
        if (!edge.active || uses.size() != 2 || ShapeOf(edge.origin))
            continue;
        // If the wall is the second use, `firstIsWall` is false, so the wall is use 1 and the end
        // is use 0. If neither is a cylinder, `cylinder` is null and the edge is skipped.
        const bool firstIsWall = isCylinder(draft.faces[uses[0].face]);
        const CylinderData* cylinder = isCylinder(draft.faces[uses[!firstIsWall].face]);
        const int end = uses[firstIsWall].face;
        if (!cylinder || !cylinder->axis.isParallelTo(draft.faces[end].normal))
            continue;
        RecordPtr& circle = circles[{cylinder, end}];
        // Any vertex of the rim projects to the same centre, because the end face is square to the
        // axis.
        if (!circle)
            circle = MakeAttribute(CircleData{cylinder->radius,
                                              Line3d{cylinder->center, cylinder->axis}.project(draft.At(key.a)),
                                              cylinder->xAxis, cylinder->axis.cross(cylinder->xAxis)});
        SetShape(edge.origin, circle);
    }
}

void SmoothShallowEdges(Draft& draft, const std::function<bool(EdgeKey, const DraftFace&, const DraftFace&)>& rule) {
    constexpr double kShallowAngle = 0.7;
    for (const auto& [key, uses] : draft.Uses()) {
        if (uses.size() != 2)
            continue;
        const DraftFace &one = draft.faces[uses[0].face], &other = draft.faces[uses[1].face];
        // The angle lies between the normals, so coplanar faces measure 0. The flag is set here
        // but never cleared.
        if (one.normal.angleTo(other.normal) < kShallowAngle && rule(key, one, other))
            draft.edges.at(key).smooth = true;
    }
}

} // namespace Gryph::Modelling
