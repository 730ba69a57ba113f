#pragma once

#include <functional>

namespace Velmo {

/// Whether this is the thread that owns the model and the widgets: the one that started the process.
bool IsGuiThread();

/// Runs the work later, from the GUI thread's event loop. It is dropped if there is no application object.
void PostToGuiThread(std::function<void()> work);

} // namespace Velmo
