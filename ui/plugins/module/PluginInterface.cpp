/*
 * Connects a web page to the application: a web channel publishes this object to the page, calls
 * from the page run in the script engine or the script API, and core messages go back as a signal.
 * Both constructors end in the same channel setup, which needs the page to exist. The page belongs
 * either to this object or to a view, so page and channel are held by pointers that turn null on
 * deletion and are tested before later use. The host's callbacks are optional, and without one the
 * matching call does nothing.
 */
#include "ui/plugins/module/PluginInterface.h"

#include "core/scripting/ConsoleLog.h"
#include "core/scripting/PluginFiles.h"
#include "gryph/scripting/ScriptArguments.h"
#include "ui/plugins/ScriptQtAPI.h"
#include "ui/plugins/module/PluginDialog.h"
#include "ui/scripting/ScriptEngineHost.h"

#include <QScopeGuard>
#include <QScriptEngine>
#include <QWebChannel>
#include <QWebEnginePage>
#include <QWebEngineProfile>

using namespace Velmo;

// The expression becomes the `value` of an object, or its exception the `error`, so one evaluation
// reports both outcomes. For `1 + 1` the answer is "2"; for a call that throws `new Error('x')` it
// is "Error: x", which is also logged.
QString EvaluateCaught(const std::string& expression) {
    // Caught in a handler of its own text, never through eval, whose errors the script debugger takes for uncaught
    // and stops the window for. Text that does not parse is not run at all.
    const QString program = QString::fromStdString("(function () { try { return {value: " + expression +
                                                   "}; } catch (error) { return {error: String(error)}; } })();");
    // The check only parses. Text that is merely incomplete is not Valid either, so it takes the
    // syntax error path too.
    const QScriptSyntaxCheckResult syntax = QScriptEngine::checkSyntax(program);
    const QScriptValue answer =
        syntax.state() == QScriptSyntaxCheckResult::Valid ? EvaluateScript(program.toStdString(), "") : QScriptValue();
    const QString error = syntax.state() == QScriptSyntaxCheckResult::Valid ? answer.property("error").toString()
                                                                            : "SyntaxError: " + syntax.errorMessage();
    // A result without an `error` member reads as empty or "undefined" text, and both mean
    // success.
    if (error.isEmpty() || error == "undefined")
        return answer.property("value").toString();
    LogToConsoles("A plug-in page's call failed: " + error.toStdString());
    return error;
}

// The owned page is declared before the plain pointer to it and so is initialised first; swapping
// the two members would make the pointer read an unset owner.
PluginInterface::PluginInterface(const std::string& url, std::function<void()> loadFinished)
    : ownedPage(std::make_unique<QWebEnginePage>()), page(ownedPage.get()),
      loadFinishedCallback(std::move(loadFinished)) {
    page->load(QUrl(QString::fromStdString(url)));
    connect(page, &QWebEnginePage::loadFinished, this, [this] {
        if (loadFinishedCallback)
            loadFinishedCallback();
    });
    SetupWebChannel();
}

PluginInterface::PluginInterface(QWebEnginePage* viewPage) : page(viewPage) {
    if (!page) {
        ownedPage = std::make_unique<QWebEnginePage>();
        page = ownedPage.get();
    }
    SetupWebChannel();
}

PluginInterface::~PluginInterface() {
    // The channel is a child of the page. If a view has already deleted its page, the channel went
    // with it and this pointer is null.
    if (channel)
        channel->deregisterObject(this);
}

void PluginInterface::SetupWebChannel() {
    channel = new QWebChannel(page);
    channel->registerObject("VelmoInterface", this);
    // The pages share the default profile, so the setting holds for all of them.
    static constexpr QWebEngineProfile::HttpCacheType kCacheTypes[] = {
        QWebEngineProfile::MemoryHttpCache, QWebEngineProfile::DiskHttpCache, QWebEngineProfile::NoCache};
    const int cacheType = Plugins::GetPluginCacheType();
    // The setting is an index into the table: 2 turns the cache off, while -1 or 3 leaves the
    // profile as it was.
    if (cacheType >= 0 && cacheType < static_cast<int>(std::size(kCacheTypes)))
        page->profile()->setHttpCacheType(kCacheTypes[cacheType]);
    page->setWebChannel(channel);
}

void PluginInterface::RunJavaScript(const std::string& script) {
    if (page)
        page->runJavaScript(QString::fromStdString(script));
}

void PluginInterface::RegisterObject(const QString& name, QObject* object) {
    if (channel)
        channel->registerObject(name, object);
}

void PluginInterface::DeregisterObject(QObject* object) {
    if (channel)
        channel->deregisterObject(object);
}

void PluginInterface::ShowDevTools(QWidget* parent) {
    // The dialog is not kept here, as it deletes itself when closed.
    if (page)
        (new PluginDialog(parent, page.data()))->show();
}

void PluginInterface::SetEmitMessageCallback(std::function<void(const QString&)> callback) {
    emitMessageCallback = std::move(callback);
}

void PluginInterface::SetRaiseCallback(std::function<void()> callback) {
    raiseCallback = std::move(callback);
}

QString PluginInterface::CallMethod(const QString& method, const QString& json) {
    // Both parts are pasted in unquoted: method `Example.Greet` with json `'x'` runs
    // `JSON.stringify(Example.Greet('x'))`. If that throws, the page receives the error's text in
    // place of JSON.
    return EvaluateCaught("JSON.stringify(" + method.toStdString() + "(" + json.toStdString() + "))");
}

QString PluginInterface::CallMethodDirect(const QString& json) {
    // The guard runs on every way out, also when the call throws, and after the result has been
    // formed.
    const auto finish = qScopeGuard(EndUnfinishedScriptWork);
    ScriptQtAPI* api = ScriptQtAPI::Instance();
    return api ? api->CallAPI(json) : QString(Gryph::Scripting::kEmptyResult);
}

void PluginInterface::ConsoleLog(const QString& logMsg) {
    LogToConsoles(logMsg.toStdString());
}

void PluginInterface::RaiseSelf() {
    if (raiseCallback)
        raiseCallback();
}

void PluginInterface::SubscribeMessage(const QString& messageStr) {
    if (const MessageStruct* message = MessageBroadcaster::FindMessage(messageStr.toStdString())) {
        AddMessageHandler(*message, [this](const MessageStruct& message, const MessagePayloadStruct& payload) {
            ForwardMessageToPage(message, payload);
        });
    }
}

void PluginInterface::SubscribeAllMessages() {
    // The handler is set before subscribing, so the first message already finds it.
    allMessagesHandler = [this](const MessageStruct& message, const MessagePayloadStruct& payload) {
        ForwardMessageToPage(message, payload);
    };
    MessageBroadcaster::SubscribeToAllMessages(this);
}

void PluginInterface::UnsubscribeMessage(const QString& messageStr) {
    MessageBroadcaster::UnsubscribeFromMessage(this, messageStr.toStdString());
}

void PluginInterface::EmitMessage(const QString& message) {
    if (emitMessageCallback)
        emitMessageCallback(message);
}

void PluginInterface::ForwardMessageToPage(const MessageStruct& message, const MessagePayloadStruct& payload) {
    const json text = {{"msg", message.GetName()}, {"payload", message.PayloadToJson(payload)}};
    // With the default handler, a string that is not valid UTF-8 would make dump throw. Here the
    // bad bytes are replaced, so the message still reaches the page, on a single line.
    emit VelmoMessage(QString::fromStdString(text.dump(-1, ' ', false, json::error_handler_t::replace)));
}
