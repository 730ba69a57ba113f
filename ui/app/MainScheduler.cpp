/*
 * Lets task chains continue on the GUI thread. The scheduler in use starts as one that cancels
 * each task, until InitializeMainDispatcher swaps in the one that posts to the GUI thread.
 */
#include "ui/app/MainScheduler.h"

#include "core/messages/GuiThread.h"

#include <QCoreApplication>

#include <atomic>

namespace pplx_ext {
namespace {

struct invalidScheduler final : pplx::scheduler_interface {
    void schedule(pplx::TaskProc_t, void*) override { throw pplx::task_canceled("Invalid scheduler"); }
};

struct mainSchedulerInterface final : pplx::scheduler_interface {
    void schedule(pplx::TaskProc_t proc, void* param) override {
        // Without an application object the task is cancelled rather than posted.
        if (!QCoreApplication::instance())
            throw pplx::task_canceled("Main dispatcher isn't initialized");
        Velmo::PostToGuiThread([proc, param] { proc(param); });
    }
};

invalidScheduler beforeStart;
mainSchedulerInterface guiThreadScheduler;
std::atomic<pplx::scheduler_interface*> mainScheduler = &beforeStart;

} // namespace

void InitializeMainDispatcher() {
    SetMainScheduler(&guiThreadScheduler);
}

pplx::scheduler_ptr GetMainScheduler() {
    // A scheduler_ptr made from a raw pointer does not own it, so the static schedulers are not
    // deleted.
    return pplx::scheduler_ptr(mainScheduler.load());
}

void SetMainScheduler(pplx::scheduler_interface* scheduler) {
    mainScheduler = scheduler;
}

} // namespace pplx_ext
