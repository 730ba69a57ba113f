#pragma once

#include "core/messages/MessageListener.h"

#include <QTreeWidget>

/// The participants of the session, each in their colour, the local one marked; another's camera can be followed.
class UserAwarenessView : public QTreeWidget, public Velmo::MessageListener {
public:
    explicit UserAwarenessView(QWidget* parent);
    ~UserAwarenessView() override;

    void ReceiveMessage(const Velmo::MessageStruct& message, const Velmo::MessagePayloadStruct& payload) override;

    void UpdateUserList();
    void ShowContextMenu(const QPoint& position);
    void FollowCamera();
};
