#pragma once

#include "gryph/Json.h"

#include <any>
#include <string>
#include <type_traits>

namespace Velmo {

struct MessagePayloadStruct {
    std::any value;
};

/// A kind of message. Each is one global object, known by its address and, to scripts, by its name.
class MessageStruct {
public:
    MessageStruct(const MessageStruct&) = delete;
    MessageStruct& operator=(const MessageStruct&) = delete;

    const std::string& GetName() const { return name; }

    /// The payload as scripts and plug-ins get it; null for a message without one.
    json PayloadToJson(const MessagePayloadStruct& payload) const;

protected:
    using JsonConverter = json (*)(const MessagePayloadStruct&);

    MessageStruct(const char* name, JsonConverter toJson);
    ~MessageStruct();
    void Send(std::any value) const;

private:
    std::string name;
    JsonConverter toJson;
};

/// A message that carries a Payload. Declare it `extern const` in its area's header and define it with
/// VELMO_DEFINE_MESSAGE. A broadcast from another thread is delivered later, on the GUI thread.
template <class Payload = void>
class Message : public MessageStruct {
public:
    /// For a payload that has a to_json.
    explicit Message(const char* name)
        : MessageStruct(name, [](const MessagePayloadStruct& payload) { return json(extract(payload)); }) {}

    /// For any other payload.
    Message(const char* name, JsonConverter toJson) : MessageStruct(name, toJson) {}

    static const Payload& extract(const MessagePayloadStruct& payload) {
        return std::any_cast<const Payload&>(payload.value);
    }

    void Broadcast(Payload payload) const { Send(std::move(payload)); }
};

template <>
class Message<void> : public MessageStruct {
public:
    explicit Message(const char* name) : MessageStruct(name, nullptr) {}

    void Broadcast() const { Send({}); }
};

} // namespace Velmo

/// Defines a message that a header declares, under its own identifier. A second argument converts its payload to JSON.
#define VELMO_DEFINE_MESSAGE(message, ...) decltype(message) message(#message __VA_OPT__(, ) __VA_ARGS__)
