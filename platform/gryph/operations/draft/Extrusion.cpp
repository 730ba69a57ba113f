/*
 * Sweeps edges of a draft along a vector into four-sided faces, and closes the sweep of one face
 * into a solid. Edges find their far ends through one map from near to far vertex, so neighbouring
 * sides meet in a single edge, and edges along one curve share its swept surface. Prism uses the
 * returned map to lay the far end over the sides.
 */
#include "gryph/operations/draft/Extrusion.h"

#include "gryph/operations/draft/Shapes.h"

namespace Gryph::Modelling {
namespace {

RecordPtr SurfaceSweptBy(const RecordPtr& curve, const Vector3d& direction) {
    if (const auto* spline = curve->TryAs<SplineData>())
        return MakeAttribute(ExtrusionData{spline->controlPoints.front(), direction, *spline});
    const CircleData& circle = curve->As<CircleData>();
    const UnitVector3d axis = circle.xAxis.cross(circle.yAxis);
    // A circle gives a cylinder only when swept along its axis; for a slanted sweep the surface is
    // null.
    if (!axis.isParallelTo(direction))
        return nullptr;
    return MakeAttribute(CylinderData{circle.radius, circle.center, axis, circle.xAxis});
}

/// What the edges along one curve leave behind.
struct SweptCurve {
    RecordPtr surface;
    RecordPtr farCurve;
};

SweptCurve Sweep(const RecordPtr& curve, const Vector3d& direction) {
    const RecordPtr moved = TransformAttribute(curve, Transf3d::translation(direction));
    return {SurfaceSweptBy(curve, direction), AllocateRecord(CopyOf(*moved))};
}

} // namespace

std::map<int, int> AddSweptFaces(Draft& draft, const std::vector<HalfEdge>& edges, const Vector3d& direction,
                                 const Origin& paint) {
    std::map<int, int> farVertices;
    const auto farVertex = [&](int near) {
        // The size is read before the vertex is pushed, so it is the index that vertex gets: 8 in
        // a draft of 8.
        const auto [entry, isNew] = farVertices.try_emplace(near, draft.vertices.size());
        if (isNew)
            draft.vertices.push_back(
                {draft.At(near) + direction, draft.vertices[near].origin.StandIn(), draft.vertices[near].smooth});
        return entry->second;
    };

    std::map<RecordPtr, SweptCurve> swept;
    std::map<int, RecordPtr> curveAt;
    for (const auto& [from, to] : edges) {
        const Origin near = draft.edges.at({from, to}).origin;
        const RecordPtr curve = ShapeOf(near);
        if (curve && !swept.contains(curve))
            swept[curve] = Sweep(curve, direction);
        Origin origin = paint;
        SetShape(origin, swept[curve].surface);
        // Both far vertices are entered before the face can be refused, so Prism finds every
        // corner in the map.
        const int farFrom = farVertex(from), farTo = farVertex(to);
        if (!draft.AddFace({{from, to, farTo, farFrom}}, origin))
            continue;
        SetShape(draft.edges.at({farFrom, farTo}).origin = near.StandIn(), swept[curve].farCurve);
        for (int end : {from, to}) {
            // Two sides that meet at a vertex share the edge to its far vertex. The first leaves
            // it sharp; the second smooths it if the vertex is smooth or both run along one curve.
            const auto [seen, isFirst] = curveAt.try_emplace(end, curve);
            const bool smooth = !isFirst && (draft.vertices[end].smooth || (curve && seen->second == curve));
            draft.edges.at({end, farVertices[end]}).smooth = smooth;
        }
    }
    return farVertices;
}

Draft Prism(const Draft& draft, int face, double distance) {
    Draft prism = draft.Subset({face});
    DraftFace base = prism.faces.front(), cap = base;
    prism.faces.clear();
    std::vector<HalfEdge> sides;
    ForEachSide(base, [&](int from, int to) { sides.push_back({from, to}); });
    const Origin paint = PaintOf(base.origin);
    const std::map<int, int> farVertices = AddSweptFaces(prism, sides, base.normal * distance, paint);

    for (Loop& loop : cap.loops)
        for (int& vertex : loop)
            vertex = farVertices.at(vertex);
    SetShape(cap.origin, nullptr);
    base.origin = paint;
    // The sides run along the base's edges in the base's own direction, so it has to turn for the
    // two to agree.
    Reverse(base);
    prism.faces.push_back(std::move(cap));
    prism.faces.push_back(std::move(base));
    // A negative distance puts the cap behind the base, where all the faces would point inward.
    if (distance < 0)
        Reverse(prism);
    return prism;
}

} // namespace Gryph::Modelling
