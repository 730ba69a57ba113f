/*
 * Gathers the triangles of displayed bodies and meshes into one Embree scene and casts rays
 * against it. The constructor visits the placements, adds each shape with its transform applied,
 * and builds the scene once all are in; after that only queries run. Each query shifts its ray by
 * the same origin as the points and keeps the ray and its context on its own stack. With no points
 * added, every query answers false.
 */
#include "gryph/picking/OcclusionScene.h"

#include "gryph/display/Tessellation.h"
#include "gryph/model/Placements.h"
#include "gryph/picking/Embree.h"

namespace Gryph {

struct OcclusionScene::Engine {
    std::unique_ptr<RTCSceneTy, void (*)(RTCScene)> scene{rtcNewScene(EmbreeDevice()), rtcReleaseScene};
    /// Embree has single precision, so coordinates are taken from a point in the model, wherever that lies.
    std::optional<Point3d> origin;
    // Three floats to a point and three indices to a triangle, for all shapes together. Embree
    // reads both in place, so neither may change once Build has handed them over.
    std::vector<float> points;
    std::vector<std::uint32_t> indices;

    void Add(const Tessellation& shape, const Transf3d& transform) {
        // A shape's indices count from its own first point: after 8 points, its 0, 1, 2 become 8,
        // 9, 10.
        const std::uint32_t first = points.size() / 3;
        for (const Point3d& local : shape.points) {
            const Point3d point = transform * local;
            origin = origin.value_or(point);
            for (int axis = 0; axis < 3; ++axis)
                points.push_back(float((point - *origin)[axis]));
        }
        for (std::uint32_t index : shape.indices)
            indices.push_back(first + index);
        // Anticlockwise seen from outside, under a mirror too, so that a face knows its front.
        if (transform.isMirror())
            for (std::size_t i = indices.size() - shape.indices.size(); i < indices.size(); i += 3)
                std::swap(indices[i + 1], indices[i + 2]);
    }

    Vector3d Corner(std::uint32_t triangle, int corner) const {
        const std::size_t point = 3 * std::size_t(indices[3 * triangle + corner]);
        return {points[point], points[point + 1], points[point + 2]};
    }

    // With the direction normalized, maxDistance and the hit distance are lengths in the model's
    // units.
    RTCRayHit MakeRay(const Point3d& origin, const Vector3d& direction, double maxDistance) const {
        const Vector3d from = origin - *this->origin, along = direction.normalized();
        RTCRayHit query{};
        query.ray = {float(from.x),
                     float(from.y),
                     float(from.z),
                     0,
                     float(along.x),
                     float(along.y),
                     float(along.z),
                     0,
                     float(maxDistance),
                     ~0u,
                     0,
                     0};
        // A miss leaves this field untouched, so it must say "nothing" beforehand.
        query.hit.geomID = RTC_INVALID_GEOMETRY_ID;
        return query;
    }

    void Build() {
        const std::size_t pointCount = points.size() / 3;
        // Embree reads four numbers at a time.
        points.push_back(0);
        indices.push_back(0);
        if (pointCount > 0) {
            const RTCGeometry mesh = rtcNewGeometry(EmbreeDevice(), RTC_GEOMETRY_TYPE_TRIANGLE);
            rtcSetSharedGeometryBuffer(mesh, RTC_BUFFER_TYPE_VERTEX, 0, RTC_FORMAT_FLOAT3, points.data(), 0,
                                       3 * sizeof(float), pointCount);
            // The padding index does not make a triangle, as the division drops it: 12 indices and
            // the padding give 13 / 3 = 4.
            rtcSetSharedGeometryBuffer(mesh, RTC_BUFFER_TYPE_INDEX, 0, RTC_FORMAT_UINT3, indices.data(), 0,
                                       3 * sizeof(std::uint32_t), indices.size() / 3);
            rtcCommitGeometry(mesh);
            rtcAttachGeometry(scene.get(), mesh);
            rtcReleaseGeometry(mesh);
        }
        rtcSetSceneFlags(scene.get(), RTC_SCENE_FLAG_ROBUST);
        rtcCommitScene(scene.get());
    }
};

OcclusionScene::OcclusionScene(const History& history, const std::function<bool(const GroupInstancePath&)>& accept)
    : engine(std::make_unique<Engine>()) {
    // Keeps a group's shapes while its instances are visited, so that a body placed 50 times is
    // tessellated once.
    std::map<const Record*, Tessellation> shapes;
    VisitPlacements(history, [&](const Placement& at) {
        if (!IsDisplayed(at.history, at.element) || (accept && !accept(at.path)))
            return false;
        if (at.element.type == nObjectType::Body || at.element.type == nObjectType::Mesh) {
            const auto [shape, isNew] = shapes.try_emplace(&at.element);
            if (isNew)
                shape->second = Tessellate(at.history, at.element.id, TessellationDetail::ShapeOnly);
            engine->Add(shape->second, at.transform);
            // Only what lies in a group comes round again.
            if (&at.history == &history)
                shapes.erase(shape);
        }
        return true;
    });
    engine->Build();
}

// Defined here because destroying the pointer needs the complete Engine.
OcclusionScene::~OcclusionScene() = default;

bool OcclusionScene::IsOccluded(const Point3d& origin, const Vector3d& direction, double maxDistance) const {
    // No origin means that no point was added. The negated comparison also turns away a NaN
    // distance.
    if (!engine->origin || !origin.isFinite() || !direction.isFinite() || !(maxDistance > 0))
        return false;
    RTCRay ray = engine->MakeRay(origin, direction, maxDistance).ray;
    RTCIntersectContext context;
    rtcInitIntersectContext(&context);
    rtcOccluded1(engine->scene.get(), &context, &ray);
    // Embree marks an occluded ray by setting tfar to minus infinity.
    return ray.tfar < 0;
}

bool OcclusionScene::IsInside(const Point3d& point, const Vector3d& direction) const {
    if (!engine->origin || !point.isFinite() || !direction.isFinite() || direction.isNull())
        return false;
    RTCRayHit query = engine->MakeRay(point, direction, HUGE_VAL);
    RTCIntersectContext context;
    rtcInitIntersectContext(&context);
    rtcIntersect1(engine->scene.get(), &context, &query);
    if (query.hit.geomID == RTC_INVALID_GEOMETRY_ID)
        return false;
    // The scene has a single mesh, so primID counts triangles straight through `indices`.
    const Vector3d a = engine->Corner(query.hit.primID, 0);
    const Vector3d front = (engine->Corner(query.hit.primID, 1) - a).cross(engine->Corner(query.hit.primID, 2) - a);
    // From a cube's centre along +x, the face met has the normal +x and the product is positive:
    // inside. From outside, the same ray meets the face with the normal -x first, and it is
    // negative.
    return front.dot(direction) > 0;
}

} // namespace Gryph
