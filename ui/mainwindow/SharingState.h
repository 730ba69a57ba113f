#pragma once

#include "core/messages/MessageListener.h"

#include <QPointer>

#include <string>

class QDockWidget;
class QLabel;
class StartCollaborationDialog;

/// The window's share of collaboration sessions.
struct SharingState {
    Velmo::MessageListener listener;
    bool connected = false;
    /// The invitation link of the current session.
    std::string sessionLink;
    /// Open only while a start is being asked for.
    QPointer<StartCollaborationDialog> dialog;
    QPointer<QDockWidget> chatDock;
    QPointer<QDockWidget> usersDock;
    /// In the status bar once a session has connected.
    QPointer<QLabel> statusLabel;
};
