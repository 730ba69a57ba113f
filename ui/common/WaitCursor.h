#pragma once

#include <QCursor>
#include <QGuiApplication>

#include <utility>

namespace Velmo::Utils {

/// Shows the wait cursor until it is restored or goes out of scope.
class WaitCursor {
public:
    WaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { Restore(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

    void Restore() {
        if (std::exchange(active, false))
            QGuiApplication::restoreOverrideCursor();
    }

private:
    bool active = true;
};

} // namespace Velmo::Utils
