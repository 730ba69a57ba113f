#include "gryph/model/Threads.h"

#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <system_error>
#include <vector>

namespace Gryph {
namespace {

/// One call's numbers, which its own thread and the helpers that join it take in turn.
struct Job {
    const std::function<void(std::size_t)>& work;
    const std::size_t count;
    /// How many helpers it still wants, and how many are working on it; both under the helpers' lock.
    std::size_t wanted;
    std::size_t working = 0;
    std::atomic<std::size_t> next = 0;
    std::atomic<bool> failed = false;
    std::exception_ptr failure;

    void Run() {
        for (std::size_t i;
             !failed.load(std::memory_order_relaxed) && (i = next.fetch_add(1, std::memory_order_relaxed)) < count;) {
            try {
                work(i);
            } catch (...) {
                if (!failed.exchange(true))
                    failure = std::current_exception();
            }
        }
    }
};

/// Threads that wait for work and keep it: starting a thread costs tens of microseconds, and a large edit's steps
/// ask for all cores dozens of times. Never destroyed, since a helper may still be waiting when the program ends.
class Helpers {
public:
    static Helpers& Instance() {
        static Helpers& helpers = *new Helpers;
        return helpers;
    }

    /// Runs the job with up to `wanted` helpers besides the calling thread, which works on it too, and returns once
    /// every number has been worked on and no helper is still at it.
    void Run(Job& job) {
        {
            std::unique_lock guard(lock);
            // Helpers that come when it is done find no number left, and leave.
            while (threads - busy < job.wanted && Start())
                ;
            jobs.push_back(&job);
        }
        ready.notify_all();
        job.Run();
        std::unique_lock guard(lock);
        std::erase(jobs, &job);
        done.wait(guard, [&] { return job.working == 0; });
    }

private:
    /// Starts one more helper: false where the system gives no more.
    bool Start() {
        try {
            std::thread(&Helpers::Serve, this).detach();
            ++threads;
            return true;
        } catch (const std::system_error&) {
            return false;
        }
    }

    void Serve() {
        std::unique_lock guard(lock);
        for (;;) {
            ready.wait(guard, [&] { return !jobs.empty(); });
            Job& job = *jobs.front();
            if (--job.wanted == 0)
                jobs.erase(jobs.begin());
            ++job.working;
            ++busy;
            guard.unlock();
            job.Run();
            guard.lock();
            --busy;
            if (--job.working == 0)
                done.notify_all();
        }
    }

    std::mutex lock;
    std::condition_variable ready, done;
    /// The jobs that want more helpers, oldest first.
    std::vector<Job*> jobs;
    std::size_t threads = 0, busy = 0;
};

} // namespace

void OnThreads(std::size_t threads, std::size_t count, const std::function<void(std::size_t)>& work) {
    const std::size_t helpers = std::min(threads, count);
    Job job{work, count, helpers > 0 ? helpers - 1 : 0};
    if (job.wanted == 0)
        job.Run();
    else
        Helpers::Instance().Run(job);
    if (job.failure)
        std::rethrow_exception(job.failure);
}

} // namespace Gryph
