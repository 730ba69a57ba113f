/*
 * Keeps one handler per message for a listener and has the bus call it through ReceiveMessage.
 */
#include "core/messages/MessageListener.h"

namespace Velmo {

// The members of a derived class are already gone here, so a listener should die on the GUI
// thread, where no delivery can run at the same time.
MessageListener::~MessageListener() {
    MessageBroadcaster::UnsubscribeFromAll(this);
}

void MessageListener::ReceiveMessage(const MessageStruct& message, const MessagePayloadStruct& payload) {
    // The handler is copied because it may replace itself or destroy this listener.
    if (const auto found = handlers.find(&message); found != handlers.end())
        Handler(found->second)(message, payload);
}

void MessageListener::AddMessageHandler(const MessageStruct& message, const Handler& handler) {
    handlers[&message] = handler;
    // Harmless when repeated, as the bus keeps one subscription per listener.
    MessageBroadcaster::SubscribeToMessage(this, message);
}

void MessageListener::OnAny(std::initializer_list<const MessageStruct*> messages,
                            const std::function<void()>& function) {
    for (const MessageStruct* message : messages)
        AddMessageHandler(*message, [function](const MessageStruct&, const MessagePayloadStruct&) { function(); });
}

} // namespace Velmo
