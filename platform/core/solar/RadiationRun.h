#pragma once

#include "core/solar/Radiation.h"
#include "core/solar/SampleMesh.h"
#include "gryph/picking/OcclusionScene.h"

#include <atomic>
#include <chrono>
#include <future>

namespace Velmo::Analysis::Solar {

/// The radiation on each sample of a mesh.
struct RadiationMap {
    SampleMesh mesh;
    std::vector<Radiation> values;
};

/// Works out a RadiationMap on all cores, against the model as it is now. Destroying it stops the work.
class RadiationRun {
public:
    RadiationRun(SampleMesh mesh, Sky sky);
    ~RadiationRun();

    /// From 0 to 1.
    float GetProgress() const;
    /// Whether the work is done, or gets done in that time.
    bool WaitFor(std::chrono::duration<double> time) const;
    /// Only when it is done.
    RadiationMap TakeResult() { return std::move(map); }

private:
    void Work();

    RadiationMap map;
    const Sky sky;
    const Gryph::OcclusionScene obstacles;
    const size_t sampleCount;
    std::atomic<size_t> nextSample = 0;
    /// Last, so that the workers end before what they use.
    std::vector<std::future<void>> workers;
};

} // namespace Velmo::Analysis::Solar
