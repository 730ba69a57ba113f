#pragma once

#include <QCoreApplication>

#include <functional>

namespace Velmo::Utils {

/// Runs the function from the GUI thread's event loop. Callable from any thread; dropped once the application is gone.
/// Capture widgets as QPointer, made on the GUI thread.
inline void PostToGuiThread(std::function<void()> function) {
    if (QCoreApplication* application = QCoreApplication::instance())
        QMetaObject::invokeMethod(application, std::move(function), Qt::QueuedConnection);
}

} // namespace Velmo::Utils
