#pragma once

#include "gryph/inference/InputPointFinder.h"

namespace Gryph {

/// The state that inference keeps between pointer moves: the working axes, and what the pointer rested on.
class InferenceEngine {
public:
    static InferenceEngine& inst();

    /// The working axes (the local coordinate system): in the world, or else in the group being edited.
    Transf3d GetLCS(bool inWorld) const { return inWorld ? worldAxes : localAxes; }
    /// `toWorld` places the group being edited; its scale and skew are taken out of the world's axes.
    void SetLCS(const Transf3d& axes, const Transf3d& toWorld);

    InputPointFinder& GetInputPointFinder() { return finder; }
    InputPoint Find(const Surroundings& surroundings, const SnapRequest& request) {
        return finder.Find(surroundings, request, worldAxes);
    }

private:
    Transf3d localAxes;
    Transf3d worldAxes;
    InputPointFinder finder;
};

} // namespace Gryph
