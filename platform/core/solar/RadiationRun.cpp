/*
 * Spreads the samples of a mesh over pool threads. The tasks share one Work and draw sample
 * numbers from its atomic counter, so each writes its own elements of `values` without a lock. The
 * mutex guards the count of running tasks, on which WaitFor sleeps until the last one ends.
 */
#include "core/solar/RadiationRun.h"

#include "core/system/QtHandOver.h"
#include "gryph/model/Model.h"

#include <QThreadPool>

#include <algorithm>

namespace Velmo::Analysis::Solar {

// `sampleCount` reads `map`, which must stay declared before it. `values` gets its full size here,
// as tasks write into it at once.
RadiationRun::Work::Work(SampleMesh mesh, Sky yearOfSky)
    : map{std::move(mesh)}, sky(std::move(yearOfSky)), obstacles(Gryph::CurrentModel().Root()),
      sampleCount(map.mesh.samples.size()) {
    map.values.resize(sampleCount);
}

void RadiationRun::Work::Run() {
    for (size_t i = nextSample++; i < sampleCount; i = nextSample++) {
        const SampleMesh::Sample& sample = map.mesh.samples[i];
        const auto probe = std::ranges::find_if(
            sample.probes, [&](const Gryph::Point3d& point) { return !obstacles.IsInside(point, sample.normal); });
        if (probe == sample.probes.end())
            map.values[i].buried = true;
        else
            map.values[i] = sky.Irradiate(*probe, sample.normal, obstacles);
    }
    // Counting out under the lock also makes the values written above visible to the thread that
    // waits.
    const std::scoped_lock lock(mutex);
    if (--running == 0)
        ended.notify_all();
}

RadiationRun::RadiationRun(SampleMesh mesh, Sky sky) : work(std::make_shared<Work>(std::move(mesh), std::move(sky))) {
    QThreadPool* pool = QThreadPool::globalInstance();
    // One thread is left to the window, and to the pool's other work.
    const int tasks = std::max(pool->maxThreadCount() - 1, 1);
    // Set before the first start, or a quick task would count itself out of a number not yet
    // there.
    work->running = tasks;
    for (int task = 0; task < tasks; ++task)
        QtHandOver::Start(*pool, [work = work] { work->Run(); });
}

RadiationRun::~RadiationRun() {
    // Does not wait: the tasks find no sample left, and their shared pointers keep the work alive
    // until then.
    work->nextSample = work->sampleCount;
}

// Counts samples taken, not finished, so it can reach 1 shortly before WaitFor returns true.
float RadiationRun::GetProgress() const {
    const size_t taken = work->nextSample;
    return taken < work->sampleCount ? static_cast<float>(taken) / static_cast<float>(work->sampleCount) : 1;
}

bool RadiationRun::WaitFor(std::chrono::duration<double> time) const {
    std::unique_lock lock(work->mutex);
    return work->ended.wait_for(lock, time, [this] { return work->running == 0; });
}

RadiationMap RadiationRun::TakeResult() {
    return std::move(work->map);
}

} // namespace Velmo::Analysis::Solar
