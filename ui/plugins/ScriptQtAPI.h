#pragma once

#include <QObject>

#include <functional>
#include <memory>
#include <string>

class JSAPIClient;

namespace Gryph {
class ScriptInstance;
}

/// The script API of one engine. It registers every function, and is itself the global script object `Velmo`, through
/// whose CallAPI the functions are reached. GUI thread only.
class ScriptQtAPI : public QObject {
    Q_OBJECT

public:
    /// Shows an object to scripts under a global name.
    using ObjectRegistrar = std::function<void(const QString& name, QObject* object)>;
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

private:
    void RegisterScriptMethods();
    void InstallCallAPIStubs(const std::string& dottedName);

    ObjectRegistrar registerObject;
    std::shared_ptr<Gryph::ScriptInstance> scriptInstance;
    std::unique_ptr<JSAPIClient> client;
};
