#include "ui/view/tools/TypeAheadDialog.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTimer>
#include <QWindow>

#include <chrono>

namespace {

/// How long a closed dialog waits at the most for the window system to say that it has unmapped the window.
constexpr std::chrono::milliseconds kUnmapWait{500};

} // namespace

int TypeAheadDialog::exec() {
    QEventLoop loop;
    connect(this, &QDialog::finished, &loop, &QEventLoop::quit);
    if (windowHandle())
        windowHandle()->removeEventFilter(this);
    running = true;
    qApp->installEventFilter(this);
    show();
    loop.exec(QEventLoop::DialogExec);
    // Keys that the window system sent to this window before it unmapped it may not have been read yet, when the key
    // that closed the dialog started a long operation: they come before the news of the unmapping, which leaves the
    // window unexposed.
    if (windowHandle() && windowHandle()->isExposed()) {
        QEventLoop closing;
        unmapping = &closing;
        QTimer::singleShot(kUnmapWait, &closing, &QEventLoop::quit);
        closing.exec(QEventLoop::DialogExec);
        unmapping = nullptr;
    }
    qApp->removeEventFilter(this);
    running = false;
    // On a busy machine the window system may take longer still, so the closed window hands on what reaches it.
    if (windowHandle())
        windowHandle()->installEventFilter(this);

    for (const auto& [window, key] : std::exchange(lateKeys, {}))
        if (window)
            QCoreApplication::postEvent(window, new QKeyEvent(*key));
    return result();
}

void TypeAheadDialog::done(int result) {
    if (QWidget* parent = parentWidget(); parent && isVisible())
        parent->window()->activateWindow();
    QDialog::done(result);
}

bool TypeAheadDialog::TakenByPopup(const QWindow& window, const QEvent& event) {
    const bool isKey = event.type() == QEvent::ShortcutOverride || event.type() == QEvent::KeyPress ||
                       event.type() == QEvent::KeyRelease;
    if (window.type() != Qt::Popup || !isKey)
        return false;
    const int key = static_cast<const QKeyEvent&>(event).key();
    if (QApplication::activePopupWidget()) {
        // A popup of the dialog's own, such as the list of a menu, takes its keys while it shows. It may act on one
        // before the key itself arrives, as the list does on the Return that chooses an item, and close.
        keyTakenByPopup =
            event.type() == QEvent::ShortcutOverride ? std::optional(std::pair(&window, key)) : std::nullopt;
        return false;
    }
    // That key then reaches the closed popup's window, which would hand it to the dialog and press its OK.
    const bool taken = keyTakenByPopup == std::pair(&window, key);
    if (taken && event.type() == QEvent::KeyRelease)
        keyTakenByPopup.reset();
    return taken;
}

bool TypeAheadDialog::eventFilter(QObject* watched, QEvent* event) {
    // All input passes through a QWindow on its way to a widget.
    if (!watched->isWindowType())
        return QDialog::eventFilter(watched, event);
    if (TakenByPopup(*static_cast<QWindow*>(watched), *event))
        return true;
    if (QApplication::activePopupWidget())
        return QDialog::eventFilter(watched, event);
    if (watched == windowHandle()) {
        if (event->type() == QEvent::Expose && unmapping)
            // Looked at once the event has been handled, and the window knows whether it is still exposed.
            QMetaObject::invokeMethod(
                this,
                [this] {
                    if (unmapping && !windowHandle()->isExposed())
                        unmapping->quit();
                },
                Qt::QueuedConnection);
        // The window system sends keys to this window until it has seen it close, which is late when the key that
        // closed it started a long operation. They are meant for the window beneath.
        const bool late = !isVisible() && parentWidget() &&
                          (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease);
        if (late && running)
            lateKeys.emplace_back(parentWidget()->window()->windowHandle(),
                                  std::make_shared<QKeyEvent>(*static_cast<QKeyEvent*>(event)));
        else if (late)
            QCoreApplication::postEvent(parentWidget()->window()->windowHandle(),
                                        new QKeyEvent(*static_cast<QKeyEvent*>(event)));
        return late || QDialog::eventFilter(watched, event);
    }

    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        if (isVisible())
            QCoreApplication::sendEvent(focusWidget() ? focusWidget() : this, event);
        else
            lateKeys.emplace_back(watched, std::make_shared<QKeyEvent>(*static_cast<QKeyEvent*>(event)));
        return true;
    case QEvent::ShortcutOverride: event->accept(); return true;
    case QEvent::Close: event->ignore(); return true;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::TouchBegin:
    case QEvent::Drop: return isVisible();
    default: return QDialog::eventFilter(watched, event);
    }
}
