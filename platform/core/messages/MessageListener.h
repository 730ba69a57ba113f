#pragma once

#include "core/messages/Message.h"

#include <functional>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

namespace Velmo {

class MessageListener;

/// The message bus. Subscriptions are made, and messages delivered, on the GUI thread. A listener may subscribe,
/// unsubscribe or die during a broadcast; one that subscribes then hears only later broadcasts.
namespace MessageBroadcaster {

void SubscribeToMessage(MessageListener* listener, const MessageStruct& message);
void UnsubscribeFromMessage(MessageListener* listener, const MessageStruct& message);

/// By name; the result is null when there is no such message.
const MessageStruct* SubscribeToMessage(MessageListener* listener, const std::string& name);
const MessageStruct* UnsubscribeFromMessage(MessageListener* listener, const std::string& name);

/// Every message goes to the listener's all-messages handler, and then not to ReceiveMessage as well.
void SubscribeToAllMessages(MessageListener* listener);
void UnsubscribeFromAll(MessageListener* listener);

/// Delivers at once on the GUI thread, and through its event loop from any other.
void BroadcastMessage(const MessageStruct& message, const MessagePayloadStruct& payload = {});

const MessageStruct* FindMessage(const std::string& name);
std::vector<std::string> GetMessageNames();

} // namespace MessageBroadcaster

/// The base of everything that hears the core's messages: add handlers, or subscribe and override ReceiveMessage.
class MessageListener {
public:
    using Handler = std::function<void(const MessageStruct&, const MessagePayloadStruct&)>;

    MessageListener() = default;
    MessageListener(const MessageListener&) = delete;
    MessageListener& operator=(const MessageListener&) = delete;
    virtual ~MessageListener();

    /// Calls the handler added for the message, if any.
    virtual void ReceiveMessage(const MessageStruct& message, const MessagePayloadStruct& payload);

    /// Subscribes to the message; a second handler for it replaces the first.
    void AddMessageHandler(const MessageStruct& message, const Handler& handler);

    /// The same for a handler that takes the message's payload, or nothing.
    template <class Payload, class Function>
    void On(const Message<Payload>& message, Function function) {
        AddMessageHandler(message, [function](const MessageStruct&, const MessagePayloadStruct& payload) {
            if constexpr (std::is_invocable_v<Function>)
                function();
            else
                function(Message<Payload>::extract(payload));
        });
    }

    /// One handler for several messages whose payloads don't matter.
    void OnAny(std::initializer_list<const MessageStruct*> messages, const std::function<void()>& function);

    Handler allMessagesHandler;

private:
    std::map<const MessageStruct*, Handler> handlers;
};

} // namespace Velmo
