#pragma once

#include "gryph/Json.h"

#include <QObject>

#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>

class IScriptInstance;
class JSAPIClient;
struct PluginLoad;

namespace Gryph {
class ScriptInstance;
}

/// The script API of one engine. It registers every function; the CallAPI of every script namespace leads to the
/// CallAPI here. It also loads plug-ins (PluginLoader.cpp; docs/plugins.md). GUI thread only.
class ScriptQtAPI : public QObject {
    Q_OBJECT

public:
    /// Shows an object to scripts under a global name.
    using ObjectRegistrar = std::function<void(const QString& name, QObject* object)>;
    /// The global name under which scripts reach this object itself.
    static constexpr char kNativeObjectName[] = "$VelmoAPI";
    /// Evaluates script text and answers the result as text.
    using Evaluator = std::function<std::string(const std::string& script)>;

    /// Also serves the API socket, unless another process does.
    ScriptQtAPI(ObjectRegistrar registerObject, Evaluator evaluator);
    ~ScriptQtAPI() override;

    /// The one that was made last; null when there is none.
    static ScriptQtAPI* Instance();

    /// Runs one call object, given as JSON text, and answers JSON text: here or, for a client, in the serving process.
    /// A call that fails here is notified and answers "{}".
    Q_INVOKABLE QString CallAPI(const QString& in);

    /// Shared, so that a call can finish although it replaces this object, as running the tests does.
    std::shared_ptr<Gryph::ScriptInstance> GetScriptInstance() const { return scriptInstance; }

    /// From now on, runs this engine's calls in the process that serves the API socket.
    void StartVelmoJSAPIClient();

    // PluginLoader.cpp
    /// Loads the plug-in whose root address this is, in the background; `raisePanel` brings its panel to the front.
    void LoadPlugin(const QString& url, bool raisePanel = true);
    /// Loads the plug-in and adds it to the installed ones, which load at every start.
    void InstallPlugin(const QString& url);
    /// Asks the main window for a plug-in dialog described by the JSON text.
    void CreateDialogBox(const QString& JSON);

    void LoadInstalledPlugins();
    /// Loads the recommended plug-ins of the hosted list, when its address is set.
    void LoadDefaultPlugins();

    static std::set<std::string> GetInstalledPluginList();
    static void SetPluginCacheType(int cacheType);
    static bool LoadAddInDLLFile(const std::string& path, IScriptInstance* instance);
    /// Writes the text to the script consoles as it is.
    static void EchoToScriptConsole(const std::string& text);

private:
    // PluginLoader.cpp
    /// Runs work on the GUI thread, unless this object has gone meanwhile. HTTP threads hold it in place of `this`.
    using Poster = std::function<void(std::function<void()> work)>;
    Poster MakePoster() const;
    /// Says on the console when the document at `url` is no JSON.
    void PickVersion(const std::string& url, const std::string& body,
                     const std::function<void(const json& entry)>& then);
    void FetchManifest(const std::string& root, const std::string& subPath, bool raisePanel);
    void ReadManifest(const std::shared_ptr<PluginLoad>& load, const std::string& body);
    void RequestPart(const std::shared_ptr<PluginLoad>& load, std::string url, bool isAddIn, std::string fileName);
    void LoadPluginScript(const std::shared_ptr<PluginLoad>& load, const std::string& script);
    void LoadAddInDLL(const std::shared_ptr<PluginLoad>& load, const std::string& path);
    void FinishPart(const std::shared_ptr<PluginLoad>& load);
    void LoadUI(const std::shared_ptr<PluginLoad>& load);
    void RequestUI(const std::shared_ptr<PluginLoad>& load, const json& toolbar);
    void ShowUI(const std::shared_ptr<PluginLoad>& load, const json& toolbar);
    void LoadPluginList(const json& entry);

    void RegisterScriptMethods();
    void InstallCallAPIStubs(const std::string& dottedName);

    ObjectRegistrar registerObject;
    std::shared_ptr<Gryph::ScriptInstance> scriptInstance;
    std::unique_ptr<JSAPIClient> client;

    /// What the HTTP threads find when they finish: this object while it lives, then null.
    struct Lifeline {
        std::mutex mutex;
        ScriptQtAPI* api = nullptr;
    };
    std::shared_ptr<Lifeline> lifeline;
};
