#pragma once

#include <functional>

class QObject;

namespace Velmo {

/// Whether this is the thread that owns the model and the widgets: the one that started the process.
bool IsGuiThread();

/// Runs the work later, from the GUI thread's event loop. It is dropped if there is no application object.
void PostToGuiThread(std::function<void()> work);
/// The same, unless `receiver` is gone by then. The caller keeps it from going while this is called.
void PostToGuiThread(QObject* receiver, std::function<void()> work);

} // namespace Velmo
