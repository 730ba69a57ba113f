#include "core/messages/GuiThread.h"

#include <QCoreApplication>

#include <unistd.h>

namespace Velmo {

bool IsGuiThread() {
    thread_local const bool isFirstThread = gettid() == getpid();
    return isFirstThread;
}

void PostToGuiThread(std::function<void()> work) {
    if (QCoreApplication* application = QCoreApplication::instance())
        QMetaObject::invokeMethod(application, std::move(work), Qt::QueuedConnection);
}

} // namespace Velmo
