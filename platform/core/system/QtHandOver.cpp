#include "core/system/QtHandOver.h"

#include <QThreadPool>

#if defined(__SANITIZE_THREAD__)
#define VELMO_THREAD_SANITIZED
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define VELMO_THREAD_SANITIZED
#endif
#endif

#ifdef VELMO_THREAD_SANITIZED
#include <sanitizer/tsan_interface.h>
#endif

namespace Velmo::QtHandOver {
namespace {

#ifdef VELMO_THREAD_SANITIZED
/// Stands for all of Qt's queues. Each queue of Qt's is ordered by one lock, so that whatever was handed to it before
/// is seen by a thread that takes from it; one address for all of them orders a little more than each lock does.
char queues;
#endif

} // namespace

void Give() {
#ifdef VELMO_THREAD_SANITIZED
    __tsan_release(&queues);
#endif
}

void Take() {
#ifdef VELMO_THREAD_SANITIZED
    __tsan_acquire(&queues);
#endif
}

void Start(QThreadPool& pool, std::function<void()> work) {
    // The task that Qt holds is made here, before the hand-over, and reads what it wraps only after taking it.
    std::function<void()> task = [work = std::move(work)] {
        Take();
        work();
    };
    Give();
    pool.start(std::move(task));
}

} // namespace Velmo::QtHandOver
