#pragma once

#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <map>

class QProgressDialog;

/// What the main window is telling the user. GUI thread only: requests from other threads arrive by queued signals.
struct NotificationState {
    /// The balloons that are showing, by notification id.
    std::map<std::uint64_t, QPointer<QWidget>> balloons;
    /// The active tool's next step, for the status bar.
    QString toolHint;
    QProgressDialog* downloadProgress = nullptr;
};
