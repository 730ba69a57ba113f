#pragma once

#include "core/messages/MessageListener.h"
#include "ui/common/WebPages.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <string>

class QWebChannel;
class QWebEnginePage;
class QWidget;

/// What a plug-in page sees of the application: the object "VelmoInterface" on its web channel. Through it the page
/// calls script functions and the script API, writes to the consoles, talks to its host and hears core messages as
/// JSON {"msg": name, "payload": ...}.
class PluginInterface : public PluginBackgroundPage, public Velmo::MessageListener {
    Q_OBJECT

public:
    /// A page of its own, which starts loading the address at once; for toolbars' background pages.
    explicit PluginInterface(const std::string& url, std::function<void()> loadFinished = {});
    /// For the page of a view; given null, it makes a page of its own.
    explicit PluginInterface(QWebEnginePage* page);
    ~PluginInterface() override;

    void RunJavaScript(const std::string& script) override;
    void RegisterObject(const QString& name, QObject* object);
    void DeregisterObject(QObject* object);
    /// Opens the developer tools of the page.
    void ShowDevTools(QWidget* parent) override;
    void SetEmitMessageCallback(std::function<void(const QString&)> callback);
    void SetRaiseCallback(std::function<void()> callback);

    /// Evaluates `method(json)` in the script engine and answers the result's JSON text. Both are script text.
    Q_INVOKABLE QString CallMethod(const QString& method, const QString& json);
    /// Runs one call object of the script API.
    Q_INVOKABLE QString CallMethodDirect(const QString& json);
    Q_INVOKABLE void ConsoleLog(const QString& logMsg);
    Q_INVOKABLE void RaiseSelf();
    /// Names the core does not know are ignored.
    Q_INVOKABLE void SubscribeMessage(const QString& messageStr);
    Q_INVOKABLE void SubscribeAllMessages();
    Q_INVOKABLE void UnsubscribeMessage(const QString& messageStr);
    /// Hands the text to the host, such as the toolbar button of a web menu.
    Q_INVOKABLE void EmitMessage(const QString& message);

signals:
    void VelmoMessage(const QString& msg);

private:
    void SetupWebChannel();
    void ForwardMessageToPage(const Velmo::MessageStruct& message, const Velmo::MessagePayloadStruct& payload);

    QPointer<QWebChannel> channel;
    std::unique_ptr<QWebEnginePage> ownedPage;
    /// The view's page goes with the view, on leaving the application.
    QPointer<QWebEnginePage> page;
    std::function<void(const QString&)> emitMessageCallback;
    std::function<void()> loadFinishedCallback;
    std::function<void()> raiseCallback;
};

/// The text of an expression's value in the engine. An error, also one of syntax, becomes the result and goes to the
/// consoles rather than stopping the window in the script debugger: page calls are the plug-ins' business.
QString EvaluateCaught(const std::string& expression);
