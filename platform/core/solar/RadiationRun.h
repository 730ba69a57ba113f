#pragma once

#include "core/solar/Radiation.h"
#include "core/solar/SampleMesh.h"
#include "gryph/picking/OcclusionScene.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace Velmo::Analysis::Solar {

/// The radiation on each sample of a mesh.
struct RadiationMap {
    SampleMesh mesh;
    std::vector<Radiation> values;
};

/// Works out a RadiationMap on the shared thread pool, all its threads but one, against the model as it is now.
/// Destroying it stops the work: a task that is still running ends after its sample, and one still queued ends at once.
class RadiationRun {
public:
    RadiationRun(SampleMesh mesh, Sky sky);
    ~RadiationRun();

    /// From 0 to 1.
    float GetProgress() const;
    /// Whether the work is done, or gets done in that time.
    bool WaitFor(std::chrono::duration<double> time) const;
    /// Only when it is done.
    RadiationMap TakeResult();

private:
    /// What the run's tasks work on. Each task holds it, so that it lasts as long as the last of them.
    struct Work {
        Work(SampleMesh mesh, Sky sky);
        /// Takes samples until none is left, then counts itself out.
        void Run();

        RadiationMap map;
        const Sky sky;
        const Gryph::OcclusionScene obstacles;
        const size_t sampleCount;
        std::atomic<size_t> nextSample = 0;
        std::mutex mutex;
        std::condition_variable ended;
        int running = 0; ///< tasks given to the pool that have not ended
    };

    std::shared_ptr<Work> work;
};

} // namespace Velmo::Analysis::Solar
