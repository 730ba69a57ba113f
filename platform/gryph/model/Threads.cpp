#include "gryph/model/Threads.h"

#include <atomic>
#include <exception>
#include <system_error>
#include <vector>

namespace Gryph {

void OnThreads(std::size_t threads, std::size_t count, const std::function<void(std::size_t)>& work) {
    std::atomic<std::size_t> next = 0;
    std::atomic<bool> failed = false;
    std::exception_ptr failure;
    const auto run = [&] {
        for (std::size_t i; !failed && (i = next.fetch_add(1, std::memory_order_relaxed)) < count;) {
            try {
                work(i);
            } catch (...) {
                if (!failed.exchange(true))
                    failure = std::current_exception();
            }
        }
    };
    {
        std::vector<std::jthread> helpers;
        try {
            for (std::size_t i = 1; i < std::min(threads, count); ++i)
                helpers.emplace_back(run);
        } catch (const std::system_error&) {
            // The threads that there are do the work.
        }
        run();
    }
    if (failure)
        std::rethrow_exception(failure);
}

} // namespace Gryph
