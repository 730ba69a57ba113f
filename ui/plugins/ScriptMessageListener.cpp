#include "ui/plugins/ScriptMessageListener.h"

#include <QScriptEngine>

using namespace Velmo;

namespace {

/// Calls a listener's function with the parsed payload. The error of a listener is caught here, so that it ends
/// only that delivery and does not stop the debugger.
constexpr char kDeliver[] =
    "(function (callback, self, payload) { try { callback.call(self, JSON.parse(payload)); } catch (error) {} })";

} // namespace

ScriptMessageListener::ScriptMessageListener(QScriptEngine* engine) : engine(engine) {
    setObjectName("ScriptMessageListener");
}

ScriptMessageListener::~ScriptMessageListener() {
    MessageBroadcaster::UnsubscribeFromAll(this);
}

QScriptValue ScriptMessageListener::NewMessageListener(QScriptContext*, QScriptEngine* engine) {
    auto* listener = new ScriptMessageListener(engine);
    listener->selfValue = engine->newQObject(listener, QScriptEngine::ScriptOwnership);
    return listener->selfValue;
}

void ScriptMessageListener::SubscribeMessage(const QString& messageStr) {
    if (const MessageStruct* message = MessageBroadcaster::FindMessage(messageStr.toStdString())) {
        AddMessageHandler(*message, [this](const MessageStruct& message, const MessagePayloadStruct& payload) {
            CallScriptCallback(message, payload);
        });
    }
}

void ScriptMessageListener::UnsubscribeMessage(const QString& messageStr) {
    MessageBroadcaster::UnsubscribeFromMessage(this, messageStr.toStdString());
}

void ScriptMessageListener::CallScriptCallback(const MessageStruct& message, const MessagePayloadStruct& payload) {
    if (!engine)
        return;
    QScriptValue callback = selfValue.property(QString::fromStdString(message.GetName()));
    if (!callback.isFunction())
        return;
    // The payload reaches JSON.parse as a string value, so no character of it can run as script.
    const std::string text = message.PayloadToJson(payload).dump(-1, ' ', false, json::error_handler_t::replace);
    QScriptValue deliver = engine->evaluate(kDeliver, QString(), 1);
    deliver.call(QScriptValue(), {callback, selfValue, QScriptValue(QString::fromStdString(text))});
}

void InstallMessageListenerFactory(QScriptEngine& engine) {
    QScriptValue velmo = engine.globalObject().property("Velmo");
    QScriptValue messaging = velmo.property("Messaging");
    if (!messaging.isObject()) {
        messaging = engine.newObject();
        velmo.setProperty("Messaging", messaging);
    }
    messaging.setProperty("NewMessageListener", engine.newFunction(ScriptMessageListener::NewMessageListener, 0));
}
