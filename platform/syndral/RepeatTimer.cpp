#include "syndral/RepeatTimer.h"

#include <condition_variable>
#include <thread>
#include <utility>

namespace web::utils {

struct repeat_timer::Run {
    std::jthread thread;

    ~Run() {
        thread.request_stop();
        if (thread.get_id() == std::this_thread::get_id())
            thread.detach();
    }
};

repeat_timer::~repeat_timer() {
    stop();
}

void repeat_timer::start(std::chrono::milliseconds interval, std::function<void()> callback) {
    auto next = std::make_shared<Run>();
    std::shared_ptr<Run> previous; // ends after the lock is released, as its callback may be waiting for that
    const std::lock_guard lock(mutex);
    next->thread = std::jthread([interval, callback = std::move(callback)](std::stop_token stop) {
        std::mutex idle;
        std::unique_lock idleLock(idle);
        std::condition_variable_any wake;
        while (!wake.wait_for(idleLock, stop, interval, [&] { return stop.stop_requested(); }))
            callback();
    });
    previous = std::exchange(run, std::move(next));
}

void repeat_timer::stop() {
    std::shared_ptr<Run> previous;
    const std::lock_guard lock(mutex);
    previous = std::move(run);
}

bool repeat_timer::isRunning() const {
    const std::lock_guard lock(mutex);
    return run != nullptr;
}

} // namespace web::utils
