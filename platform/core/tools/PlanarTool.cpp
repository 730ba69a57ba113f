/*
 * Settles the plane of a tool while it has one point, by testing candidate planes against that
 * point and the one now under the pointer.
 */
#include "core/tools/PlanarTool.h"

#include "gryph/inference/InferenceEngine.h"
#include "gryph/topology/BodyShape.h"

using namespace Gryph;

namespace Velmo {

void PlanarTool::Survey(Surroundings& surroundings) {
    if (points.size() != 1 || firstPoint.IsInsideFace())
        return;
    InferenceEngine& engine = InferenceEngine::inst();
    const Transf3d axes = engine.GetLCS(true);
    // The empty request finds the target freely, unbound by the plane that is still in question.
    const InputPoint target = engine.Find(surroundings, {});

    // The order ranks the planes, as the first that holds both points wins: the target's face, the
    // current plane, the first point's, then those across the working Z, Y and X axes.
    std::vector<Plane> candidates;
    if (target.face.IsValid())
        candidates.push_back(target.plane);
    if (target.kind >= SnapKind::Edge && target.guides.empty()) {
        candidates.insert(candidates.end(), {plane, firstPoint.plane});
        for (const int axis : {2, 1, 0})
            candidates.push_back(Plane::through(points.front(), axes.axis(axis)));
    }
    const auto holdsBoth = [&](const Plane& candidate) {
        return candidate.contains(points.front(), kFlatnessTolerance) &&
               candidate.contains(target.position, kFlatnessTolerance);
    };
    if (const auto found = std::ranges::find_if(candidates, holdsBoth); found != candidates.end())
        plane = *found;
    else if (Plane::through(axes.origin(), axes.axis(2)).contains(points.front()))
        plane = GetPlaneAt(firstPoint);
}

SnapRequest PlanarTool::GetSnapRequest() const {
    return points.empty() ? SnapRequest{} : SnapRequest{.anchor = points.back(), .plane = plane, .keepToPlane = true};
}

} // namespace Velmo
