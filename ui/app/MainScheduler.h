#pragma once

#include <pplx/pplxtasks.h>

/// Running the continuations of task chains on the GUI thread.
namespace pplx_ext {

/// Call once on the GUI thread, after the application object exists.
void InitializeMainDispatcher();

/// The scheduler for tasks that touch widgets. Until the dispatcher is initialised it cancels them.
pplx::scheduler_ptr GetMainScheduler();

/// Replaces the main scheduler. The caller keeps ownership.
void SetMainScheduler(pplx::scheduler_interface* scheduler);

} // namespace pplx_ext
