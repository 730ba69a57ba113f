#include "core/messages/GuiThread.h"

#include "core/system/QtHandOver.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>

#include <unistd.h>

namespace Velmo {
namespace {

/// Work posted to the GUI thread. It is made whole before Qt is given it, and read only once the GUI thread has it.
class PostedWork final : public QEvent {
public:
    static inline const Type kType = static_cast<Type>(registerEventType());

    explicit PostedWork(std::function<void()> work) : QEvent(kType), work(std::move(work)) {}

    const std::function<void()> work;
};

/// Runs the posted work on the GUI thread.
class PostedWorkRunner final : public QObject {
public:
    bool event(QEvent* event) override {
        if (event->type() != PostedWork::kType)
            return QObject::event(event);
        QtHandOver::Take();
        static_cast<PostedWork*>(event)->work();
        return true;
    }
};

} // namespace

bool IsGuiThread() {
    thread_local const bool isFirstThread = gettid() == getpid();
    return isFirstThread;
}

void PostToGuiThread(std::function<void()> work) {
    QCoreApplication* application = QCoreApplication::instance();
    if (!application)
        return;
    // It lives as long as the process, on the thread of the first application, which is the GUI thread. Made on
    // another thread, it is moved there at once.
    static PostedWorkRunner* const runner = [application] {
        auto* made = new PostedWorkRunner;
        made->moveToThread(application->thread());
        return made;
    }();
    auto* posted = new PostedWork(std::move(work));
    QtHandOver::Give();
    // Qt owns the event from here, and deletes it unrun if the application ends first.
    QCoreApplication::postEvent(runner, posted);
}

void PostToGuiThread(QObject* receiver, std::function<void()> work) {
    PostToGuiThread([receiver = QPointer(receiver), work = std::move(work)] {
        if (receiver)
            work();
    });
}

} // namespace Velmo
