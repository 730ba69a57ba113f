#include "syndral/RepeatTimer.h"

#include <condition_variable>
#include <thread>
#include <utility>
#include <vector>

namespace web::utils {

/// One run's thread. Its end asks the thread to stop and waits for the call under way.
struct repeat_timer::Run {
    std::jthread thread;

    bool IsCurrentThread() const { return thread.get_id() == std::this_thread::get_id(); }
};

repeat_timer::~repeat_timer() {
    stop();
    // Destroyed by the last call of its own thread, which cannot wait for itself: that thread has nothing left to do
    // but return, and touches nothing of the timer on the way.
    if (ended && ended->IsCurrentThread())
        ended->thread.detach();
}

std::vector<std::shared_ptr<repeat_timer::Run>> repeat_timer::Retire(std::shared_ptr<Run> run) {
    std::vector<std::shared_ptr<Run>> done;
    // A run that ended from its own thread earlier has little left to do; this thread waits for it.
    if (ended && !ended->IsCurrentThread())
        done.push_back(std::move(ended));
    if (!run)
        return done;
    run->thread.request_stop();
    // A callback that stops or restarts its own timer cannot wait for itself, so its run is kept until the next start,
    // stop or end of the timer on another thread waits for it. So no thread outlives the timer.
    if (run->IsCurrentThread())
        ended = std::move(run);
    else
        done.push_back(std::move(run));
    return done;
}

void repeat_timer::start(std::chrono::milliseconds interval, std::function<void()> callback) {
    auto next = std::make_shared<Run>();
    std::vector<std::shared_ptr<Run>> previous; // end after the lock is released, as a callback may be waiting for it
    const std::lock_guard lock(mutex);
    next->thread = std::jthread([interval, callback = std::move(callback)](std::stop_token stop) {
        std::mutex idle;
        std::unique_lock idleLock(idle);
        std::condition_variable_any wake;
        while (!wake.wait_for(idleLock, stop, interval, [&] { return stop.stop_requested(); }))
            callback();
    });
    previous = Retire(std::exchange(run, std::move(next)));
}

void repeat_timer::stop() {
    std::vector<std::shared_ptr<Run>> previous;
    const std::lock_guard lock(mutex);
    previous = Retire(std::move(run));
}

bool repeat_timer::isRunning() const {
    const std::lock_guard lock(mutex);
    return run != nullptr;
}

} // namespace web::utils
