/*
 * Derives the world's working axes from the group's axes, rebuilding y as z cross x so that a
 * skewed placement still gives a right-angled frame.
 */
#include "gryph/inference/InferenceEngine.h"

namespace Gryph {

InferenceEngine& InferenceEngine::inst() {
    static InferenceEngine engine;
    return engine;
}

void InferenceEngine::SetLCS(const Transf3d& axes, const Transf3d& toWorld) {
    localAxes = axes;
    const Transf3d placed = toWorld * axes;
    const UnitVector3d z = placed.transformNormal(UnitVector3d::kZ);
    const UnitVector3d x = placed.axis(0);
    worldAxes = Transf3d::frame(placed.origin(), x, z.cross(x), z);
}

} // namespace Gryph
