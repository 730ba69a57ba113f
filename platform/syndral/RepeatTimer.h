#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>

namespace web::utils {

/// Calls a function at intervals, on a thread of its own. The function may stop or restart the timer.
class repeat_timer {
public:
    ~repeat_timer();

    /// Replaces the run under way. The first call comes after one interval.
    void start(std::chrono::milliseconds interval, std::function<void()> callback);

    /// Waits for a call under way, unless it is that call which stops the timer.
    void stop();

    bool isRunning() const;

private:
    struct Run;

    mutable std::mutex mutex;
    std::shared_ptr<Run> run;
};

} // namespace web::utils
