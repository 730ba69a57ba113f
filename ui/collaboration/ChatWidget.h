#pragma once

#include "core/messages/MessageListener.h"

#include <QWidget>

#include <string>

class QLineEditEx;
class QTextEditEx;
class QVBoxLayout;

namespace Velmo::Collaboration {
struct ChatMessage;
}

/// The chat of a collaboration session: the history above a line to type in.
class ChatWidget : public QWidget, public Velmo::MessageListener {
    Q_OBJECT

public:
    explicit ChatWidget(QWidget* parent);
    ~ChatWidget() override;

    void ReceiveMessage(const Velmo::MessageStruct& message, const Velmo::MessagePayloadStruct& payload) override;

    /// The paragraph that shows a message: the sender in bold and in their colour, or a system message in italics.
    static QString FormatMessage(const Velmo::Collaboration::ChatMessage& message);

public slots:
    void ChatEntered();
    void ShowChat(const char* html);

private:
    QTextEditEx* output = nullptr;
    QLineEditEx* input = nullptr;
    QVBoxLayout* layout = nullptr;
};
