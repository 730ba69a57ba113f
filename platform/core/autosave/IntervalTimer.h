#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace Velmo {

/// Calls a function at an interval, on a thread of its own, for as long as it lives.
class IntervalTimer {
public:
    IntervalTimer(std::chrono::milliseconds interval, std::function<void()> onDue)
        : thread([interval, onDue = std::move(onDue)](std::stop_token stop) {
              std::mutex mutex;
              std::condition_variable_any wakeUp;
              std::unique_lock lock(mutex);
              while (!wakeUp.wait_for(lock, stop, interval, [&] { return stop.stop_requested(); }))
                  onDue();
          }) {}

private:
    std::jthread thread;
};

} // namespace Velmo
