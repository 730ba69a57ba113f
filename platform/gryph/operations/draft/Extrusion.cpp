#include "gryph/operations/draft/Extrusion.h"

#include "gryph/operations/draft/Shapes.h"
#include "gryph/operations/draft/Storage.h"

namespace Gryph::Modelling {
namespace {

RecordPtr SurfaceSweptBy(const RecordPtr& curve, const Vector3d& direction) {
    if (const auto* spline = curve->TryAs<SplineData>())
        return MakeAttribute(ExtrusionData{spline->controlPoints.front(), direction, *spline});
    const CircleData& circle = curve->As<CircleData>();
    const UnitVector3d axis = circle.xAxis.cross(circle.yAxis);
    if (!axis.isParallelTo(direction))
        return nullptr;
    return MakeAttribute(CylinderData{circle.radius, circle.center, axis, circle.xAxis});
}

/// The edges alone, moved, with copies of their attributes.
Draft FarEdges(const Draft& draft, const std::vector<HalfEdge>& edges, const Vector3d& direction) {
    Draft near;
    near.vertices = draft.vertices;
    for (const auto& [from, to] : edges)
        near.edges.insert(*draft.edges.find({from, to}));
    Draft far = Transformed(near, Transf3d::translation(direction));
    ForgetIds(far);
    return far;
}

} // namespace

std::map<int, int> AddSweptFaces(Draft& draft, const std::vector<HalfEdge>& edges, const Vector3d& direction,
                                 const Origin& paint) {
    const Draft far = FarEdges(draft, edges, direction);
    std::map<int, int> farVertices;
    const auto farVertex = [&](int near) {
        const auto [entry, isNew] = farVertices.try_emplace(near, draft.vertices.size());
        if (isNew)
            draft.vertices.push_back({far.At(near), draft.vertices[near].origin.StandIn(), far.vertices[near].smooth});
        return entry->second;
    };

    std::map<RecordPtr, RecordPtr> surfaces;
    std::map<int, RecordPtr> curveAt;
    for (const auto& [from, to] : edges) {
        const Origin near = draft.edges.at({from, to}).origin;
        const RecordPtr curve = ShapeOf(near);
        if (curve && !surfaces.contains(curve))
            surfaces[curve] = SurfaceSweptBy(curve, direction);
        Origin origin = paint;
        SetShape(origin, surfaces[curve]);
        const int farFrom = farVertex(from), farTo = farVertex(to);
        if (!draft.AddFace({{from, to, farTo, farFrom}}, origin))
            continue;
        draft.edges.at({farFrom, farTo}).origin = {near.id, far.edges.at({from, to}).origin.attributes, true};
        for (int end : {from, to}) {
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
    Reverse(base);
    prism.faces.push_back(std::move(cap));
    prism.faces.push_back(std::move(base));
    if (distance < 0)
        Reverse(prism);
    return prism;
}

} // namespace Gryph::Modelling
