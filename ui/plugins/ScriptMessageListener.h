#pragma once

#include "core/messages/MessageListener.h"

#include <QObject>
#include <QScriptValue>

class QScriptContext;
class QScriptEngine;

/// Hands core messages to a script: for each subscribed name, the function stored on the listener under that name
/// is called with the payload, with the listener as `this`. The engine owns it.
class ScriptMessageListener : public QObject, public Velmo::MessageListener {
    Q_OBJECT

public:
    explicit ScriptMessageListener(QScriptEngine* engine);
    ~ScriptMessageListener() override;

    /// The native function `Velmo.Messaging.NewMessageListener`.
    static QScriptValue NewMessageListener(QScriptContext* context, QScriptEngine* engine);

    /// Names the core does not know are ignored.
    Q_INVOKABLE void SubscribeMessage(const QString& messageStr);
    Q_INVOKABLE void UnsubscribeMessage(const QString& messageStr);

private:
    void CallScriptCallback(const Velmo::MessageStruct& message, const Velmo::MessagePayloadStruct& payload);

    QScriptValue selfValue;
    QScriptEngine* engine;
};

/// Gives the engine `Velmo.Messaging.NewMessageListener`.
void InstallMessageListenerFactory(QScriptEngine& engine);
