#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace web::utils {

/// Calls a function at intervals, on a thread of its own. The function may stop or restart the timer.
class repeat_timer {
public:
    ~repeat_timer();

    /// Replaces the run under way. The first call comes after one interval.
    void start(std::chrono::milliseconds interval, std::function<void()> callback);

    /// Waits for a call under way, unless it is that call which stops the timer: then the next start, stop or the end
    /// of the timer waits for it.
    void stop();

    bool isRunning() const;

private:
    struct Run;

    /// Asks the run to stop, and answers the runs that the caller waits for once it has let go of the lock.
    std::vector<std::shared_ptr<Run>> Retire(std::shared_ptr<Run> run);

    mutable std::mutex mutex;
    std::shared_ptr<Run> run;
    /// A run that its own callback stopped, still finishing that call.
    std::shared_ptr<Run> ended;
};

} // namespace web::utils
