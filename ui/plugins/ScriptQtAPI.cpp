/*
 * Ties the script instance to an engine: native functions are bound to dotted names, and calls
 * from scripts travel back as JSON text. The constructor binds the functions and hands the
 * instance InstallCallAPIStubs as a callback, which builds script objects whose CallAPI leads to
 * this object. A call then goes to the client if one is connected, otherwise into the instance of
 * this process. Calls that arrive over the pipe skip this object and go straight to the instance.
 */
#include "ui/plugins/ScriptQtAPI.h"

#include "core/ipc/WebSocketPipe.h"
#include "core/notifications/UI.h"
#include "core/scripting/ConsoleLog.h"
#include "core/scripting/MethodSets.h"
#include "core/system/BoundedJson.h"
#include "lingvel/I18N.h"
#include "ui/plugins/JSAPIClient.h"
#include "ui/plugins/JSAPIServer.h"
#include "ui/plugins/ScriptMessageListener.h"
#include "ui/plugins/UIMethods.h"
#include "ui/scripting/ScriptEngineHost.h"

namespace {

ScriptQtAPI* currentInstance = nullptr;

} // namespace

ScriptQtAPI::ScriptQtAPI(ObjectRegistrar registerObject, Evaluator evaluator)
    : registerObject(std::move(registerObject)),
      scriptInstance(std::make_shared<Gryph::ScriptInstance>(
          [this](const std::string& dottedName) { InstallCallAPIStubs(dottedName); }, std::move(evaluator),
          LogToConsoles)),
      lifeline(std::make_shared<Lifeline>()) {
    lifeline->api = this;
    currentInstance = this;
    // Binding has to wait until the initializer list is done, because the instance's callback
    // reads the member scriptInstance, which is still empty while the instance itself is being
    // built.
    RegisterScriptMethods();
    qRegisterMetaType<std::string>("std::string");
    qRegisterMetaType<json>("json");
    JSAPIServer::Start();
}

ScriptQtAPI::~ScriptQtAPI() {
    {
        // Cleared under the mutex, so that a reader holding the same mutex finds either a living
        // object or null. The Lifeline is shared and outlasts this object for as long as someone
        // holds it.
        const std::scoped_lock lock(lifeline->mutex);
        lifeline->api = nullptr;
    }
    // An object that has been replaced leaves both alone. If A is made, then B, then A is
    // destroyed, currentInstance is B, and the pipe handler that B set stays in place.
    if (currentInstance == this) {
        currentInstance = nullptr;
        Velmo::IPC::WebSocketPipe::Instance()->SetCmdHandler(nullptr);
    }
}

ScriptQtAPI* ScriptQtAPI::Instance() {
    return currentInstance;
}

void ScriptQtAPI::RegisterScriptMethods() {
    Velmo::Scripting::RegisterAllMethods(*scriptInstance);
    RegisterUIMethods(*scriptInstance);
    scriptInstance->Bind("Velmo.StartVelmoJSAPIClient", "", [this] { StartVelmoJSAPIClient(); });
    scriptInstance->Bind("Velmo.LoadPlugin", "url, raisePanel = true", [this](const std::string& url, bool raisePanel) {
        LoadPlugin(QString::fromStdString(url), raisePanel);
    });
    scriptInstance->Bind("Velmo.InstallPlugin", "url",
                         [this](const std::string& url) { InstallPlugin(QString::fromStdString(url)); });
    scriptInstance->Bind("Velmo.CreateDialogBox", "JSON",
                         [this](const std::string& text) { CreateDialogBox(QString::fromStdString(text)); });
    if (QScriptEngine* engine = GetScriptEngine())
        InstallMessageListenerFactory(*engine);
    // The calls that Ardel sends over its link run here, with the window's functions, and are answered.
    Velmo::IPC::WebSocketPipe::Instance()->SetCmdHandler(
        [instance = scriptInstance](json& call) { return instance->CallAPI(call); });
}

void ScriptQtAPI::InstallCallAPIStubs(const std::string& dottedName) {
    // Namespaces are plain objects, so that they list their functions alone. Their CallAPI is hidden from the
    // listing and leads to this object, which scripts reach under a name of its own.
    const std::string native = kNativeObjectName;
    // RunScript answers text, hence the comparison with "true". The probe asks the engine itself,
    // so the object is registered only when the engine does not have it yet.
    if (scriptInstance->RunScript("typeof " + native + " === 'object';") != "true")
        registerObject(QString::fromStdString(native), this);
    // Works from the root outwards, since a property cannot be set on a parent that does not
    // exist. "Velmo.PlugIn" takes two passes: "this.Velmo", then "Velmo.PlugIn", where end is npos
    // and substr takes the whole name.
    for (std::size_t end = dottedName.find('.');; end = dottedName.find('.', end + 1)) {
        const std::string path = dottedName.substr(0, end);
        // The root is a property of the global object, which a plain assignment could not declare.
        const std::string target = end == dottedName.find('.') ? "this." + path : path;
        // An existing object keeps its functions. The hasOwnProperty test matters because shared
        // parents such as Velmo come by repeatedly, and defining the fixed property again with a
        // new function would throw.
        scriptInstance->RunScript("if (typeof " + target + " !== 'object' || " + target + " === null) " + target +
                                  " = {}; if (!" + target + ".hasOwnProperty('CallAPI')) Object.defineProperty(" +
                                  target + ", 'CallAPI', {value: function (text) { return " + native +
                                  ".CallAPI(text); }});");
        if (end == std::string::npos)
            break;
    }
}

QString ScriptQtAPI::CallAPI(const QString& in) {
    const std::string text = in.toStdString();
    if (client && client->IsConnected())
        return QString::fromStdString(client->Call(text));
    // An exception from parsing or from the call ends here instead of passing into the engine. The
    // handler uses only the local text and no member, as the call may have replaced this object.
    try {
        json call = Velmo::ParseBoundedJson(text);
        return QString::fromStdString(GetScriptInstance()->CallAPI(call));
    } catch (...) {
        Velmo::UI::ShowError(Tr("Script error: ") + text);
        return Gryph::Scripting::kEmptyResult;
    }
}

void ScriptQtAPI::StartVelmoJSAPIClient() {
    // A process that serves the socket keeps running its own calls, and an existing client is
    // kept, not replaced.
    if (JSAPIServer::IsServing()) {
        LogToConsoles("Already Velmo JS API server");
    } else if (client) {
        LogToConsoles("Velmo JS API server already connected");
    } else {
        LogToConsoles("Velmo JS API server found, registering as JS API client");
        client = std::make_unique<JSAPIClient>();
    }
}
