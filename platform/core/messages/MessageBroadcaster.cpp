/*
 * Keeps the registry of messages and the lists of who listens to what, and carries each broadcast
 * to its listeners. Messages enter the registry when they are constructed and leave it when
 * destroyed. A broadcast on the GUI thread is delivered before the call returns; one from another
 * thread is posted there first. The state has no lock, so subscribing, unsubscribing and
 * delivering belong on the GUI thread.
 */
#include "core/messages/GuiThread.h"
#include "core/messages/MessageListener.h"

#include <algorithm>
#include <memory>

namespace Velmo {
namespace {

/// Shared with the broadcasts under way, which skip it once its listener is null.
struct Subscription {
    MessageListener* listener;
};
using Subscriptions = std::vector<std::shared_ptr<Subscription>>;

// A list in `byMessage` comes into being the first time its message is looked up, so a message
// without listeners needs no special case.
struct Bus {
    std::map<std::string, const MessageStruct*> messages;
    std::map<const MessageStruct*, Subscriptions> byMessage;
    Subscriptions toAll;
};

/// Never destroyed, so that static listeners and messages may end in any order.
Bus& TheBus() {
    // Made on first use, because messages are global objects in several source files and the order
    // in which those are constructed is not fixed.
    static auto& bus = *new Bus;
    return bus;
}

bool Contains(const Subscriptions& subscriptions, const MessageListener* listener) {
    return std::ranges::any_of(subscriptions, [&](const auto& entry) { return entry->listener == listener; });
}

// A second subscription of the same listener is ignored, so it hears a message once however often
// it subscribes.
void Add(Subscriptions& subscriptions, MessageListener* listener) {
    if (!Contains(subscriptions, listener))
        subscriptions.push_back(std::make_shared<Subscription>(listener));
}

void Remove(Subscriptions& subscriptions, const MessageListener* listener) {
    // The entries are set to null before they are erased. A delivery under way works on a copy of
    // the list that shares these entries, and the null is how it learns that the listener may be
    // gone.
    for (const auto& subscription : subscriptions)
        if (subscription->listener == listener)
            subscription->listener = nullptr;
    std::erase_if(subscriptions, [](const auto& subscription) { return !subscription->listener; });
}

// Goes through copies of both lists, since a handler may change the originals. A listener added
// meanwhile is not in the copies and hears only the next broadcast. One that is in `toAll` is
// passed over in the first loop, so it gets the message once, through allMessagesHandler.
void Deliver(const MessageStruct& message, const MessagePayloadStruct& payload) {
    const Subscriptions toAll = TheBus().toAll;
    for (const auto& subscription : Subscriptions(TheBus().byMessage[&message]))
        if (subscription->listener && !Contains(toAll, subscription->listener))
            subscription->listener->ReceiveMessage(message, payload);
    for (const auto& subscription : toAll)
        if (subscription->listener && subscription->listener->allMessagesHandler)
            MessageListener::Handler(subscription->listener->allMessagesHandler)(message, payload);
}

} // namespace

MessageStruct::MessageStruct(const char* name, JsonConverter toJson) : name(name), toJson(toJson) {
    // Names have to be unique: a second message with the same name would take over this entry.
    TheBus().messages[name] = this;
}

MessageStruct::~MessageStruct() {
    TheBus().messages.erase(name);
    TheBus().byMessage.erase(this);
}

json MessageStruct::PayloadToJson(const MessagePayloadStruct& payload) const {
    // A message without a payload has no converter, and its JSON is null.
    return toJson && payload.value.has_value() ? toJson(payload) : json();
}

void MessageStruct::Send(std::any value) const {
    MessageBroadcaster::BroadcastMessage(*this, {std::move(value)});
}

namespace MessageBroadcaster {

void SubscribeToMessage(MessageListener* listener, const MessageStruct& message) {
    Add(TheBus().byMessage[&message], listener);
}

void UnsubscribeFromMessage(MessageListener* listener, const MessageStruct& message) {
    Remove(TheBus().byMessage[&message], listener);
}

const MessageStruct* SubscribeToMessage(MessageListener* listener, const std::string& name) {
    const MessageStruct* message = FindMessage(name);
    if (message)
        SubscribeToMessage(listener, *message);
    return message;
}

const MessageStruct* UnsubscribeFromMessage(MessageListener* listener, const std::string& name) {
    const MessageStruct* message = FindMessage(name);
    if (message)
        UnsubscribeFromMessage(listener, *message);
    return message;
}

void SubscribeToAllMessages(MessageListener* listener) {
    Add(TheBus().toAll, listener);
}

void UnsubscribeFromAll(MessageListener* listener) {
    Remove(TheBus().toAll, listener);
    for (auto& [message, subscriptions] : TheBus().byMessage)
        Remove(subscriptions, listener);
}

void BroadcastMessage(const MessageStruct& message, const MessagePayloadStruct& payload) {
    if (IsGuiThread())
        Deliver(message, payload);
    else
        PostToGuiThread([&message, payload] { Deliver(message, payload); });
}

const MessageStruct* FindMessage(const std::string& name) {
    const auto found = TheBus().messages.find(name);
    return found == TheBus().messages.end() ? nullptr : found->second;
}

// The names come out sorted, as the map is ordered by them.
std::vector<std::string> GetMessageNames() {
    std::vector<std::string> names;
    for (const auto& [name, message] : TheBus().messages)
        names.push_back(name);
    return names;
}

} // namespace MessageBroadcaster
} // namespace Velmo
