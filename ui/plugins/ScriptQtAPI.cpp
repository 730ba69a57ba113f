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
    RegisterScriptMethods();
    qRegisterMetaType<std::string>("std::string");
    qRegisterMetaType<json>("json");
    JSAPIServer::Start();
}

ScriptQtAPI::~ScriptQtAPI() {
    {
        const std::scoped_lock lock(lifeline->mutex);
        lifeline->api = nullptr;
    }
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
    if (QScriptEngine* engine = GetScriptEngine())
        InstallMessageListenerFactory(*engine);
    // The calls that Ardel sends over its link run here, with the window's functions, and are answered.
    Velmo::IPC::WebSocketPipe::Instance()->SetCmdHandler(
        [instance = scriptInstance](json& call) { return instance->CallAPI(call); });
}

void ScriptQtAPI::InstallCallAPIStubs(const std::string& dottedName) {
    std::size_t end = dottedName.find('.');
    const std::string root = dottedName.substr(0, end);
    if (scriptInstance->RunScript("(typeof " + root + " === 'object' && " + root + ".hasOwnProperty('CallAPI'));") ==
        "false")
        registerObject(QString::fromStdString(root), this);
    while (end != std::string::npos) {
        end = dottedName.find('.', end + 1);
        const std::string path = dottedName.substr(0, end);
        scriptInstance->RunScript(path + " = " + path + " || {}; " + path + ".CallAPI = " + root + ".CallAPI;");
    }
}

QString ScriptQtAPI::CallAPI(const QString& in) {
    const std::string text = in.toStdString();
    if (client && client->IsConnected())
        return QString::fromStdString(client->Call(text));
    try {
        json call = Velmo::ParseBoundedJson(text);
        return QString::fromStdString(GetScriptInstance()->CallAPI(call));
    } catch (...) {
        Velmo::UI::ShowError(Tr("Script error: ") + text);
        return Gryph::Scripting::kEmptyResult;
    }
}

void ScriptQtAPI::StartVelmoJSAPIClient() {
    if (JSAPIServer::IsServing()) {
        LogToConsoles("Already Velmo JS API server");
    } else if (client) {
        LogToConsoles("Velmo JS API server already connected");
    } else {
        LogToConsoles("Velmo JS API server found, registering as JS API client");
        client = std::make_unique<JSAPIClient>();
    }
}
