#include "core/solar/RadiationRun.h"

#include "gryph/model/Model.h"

#include <algorithm>
#include <thread>

namespace Velmo::Analysis::Solar {

RadiationRun::RadiationRun(SampleMesh mesh, Sky yearOfSky)
    : map{std::move(mesh)}, sky(std::move(yearOfSky)), obstacles(Gryph::CurrentModel().Root()),
      sampleCount(map.mesh.samples.size()) {
    map.values.resize(sampleCount);
    // One core is left to the window.
    for (unsigned i = 1; i < std::max(std::thread::hardware_concurrency(), 2u); ++i)
        workers.push_back(std::async(std::launch::async, [this] { Work(); }));
}

RadiationRun::~RadiationRun() {
    nextSample = sampleCount;
}

float RadiationRun::GetProgress() const {
    const size_t taken = nextSample;
    return taken < sampleCount ? static_cast<float>(taken) / static_cast<float>(sampleCount) : 1;
}

bool RadiationRun::WaitFor(std::chrono::duration<double> time) const {
    const auto deadline = std::chrono::steady_clock::now() + time;
    return std::ranges::all_of(
        workers, [&](const auto& worker) { return worker.wait_until(deadline) == std::future_status::ready; });
}

void RadiationRun::Work() {
    for (size_t i = nextSample++; i < sampleCount; i = nextSample++) {
        const SampleMesh::Sample& sample = map.mesh.samples[i];
        const auto probe = std::ranges::find_if(
            sample.probes, [&](const Gryph::Point3d& point) { return !obstacles.IsInside(point, sample.normal); });
        if (probe == sample.probes.end())
            map.values[i].buried = true;
        else
            map.values[i] = sky.Irradiate(*probe, sample.normal, obstacles);
    }
}

} // namespace Velmo::Analysis::Solar
