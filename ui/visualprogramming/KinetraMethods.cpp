/*
 * Exposes the Kinetra link to scripts as functions under Velmo.Kinetra. RegisterKinetraMethods
 * binds each name to a handler that takes the script instance and the call's JSON arguments. A
 * handler that needs arguments reads them through one Arguments chain and returns JSON null if
 * that fails, before it touches a runner or the panel. The work then goes to a static function, to
 * the runner of a history, or to the panel of the main window. The handlers keep no state of their
 * own between calls.
 */
#include "ui/visualprogramming/KinetraMethods.h"

#include "core/kinetra/Kinetra.h"
#include "gryph/scripting/ScriptInstance.h"
#include "ui/mainwindow/QtMainWindow.h"
#include "ui/visualprogramming/KinetraRunner.h"
#include "ui/visualprogramming/KinetraWidget.h"

namespace {

using Gryph::Scripting::kEmptyResult;
using Runner = std::shared_ptr<KinetraRunner>;

/// Reads the arguments of one call in their order. The first one that cannot be read ends the call with null; a
/// required one also says so on the console, a flag that is left out is false.
class Arguments {
public:
    // Holds only a pointer and a reference, so it must not outlive the call. The handlers use it
    // as a temporary inside one if condition, where it lives until the whole chain has been read.
    Arguments(IScriptInstance* instance, json& arguments) : instance(instance), arguments(arguments) {}

    template <class T>
    Arguments& Required(const char* key, const char* typeWord, T& out) {
        // After a failure, ok stops the later reads, so a call with two bad arguments reports just
        // the first. The final false makes the key mandatory; Flag passes true there.
        if (ok && !TryGetScriptArg(arguments, key, out, false)) {
            ReportBadScriptArg(*instance, arguments, key, typeWord);
            ok = false;
        }
        return *this;
    }
    Arguments& History(Gryph::HistoryID& out) { return Required("historyId", "size_t", out); }
    Arguments& Flag(const char* key, bool& out) {
        // Cleared first, so the caller gets a defined value even if the key is left out or an
        // earlier argument has already failed.
        out = false;
        // An unreadable flag fails the chain without a console message, unlike Required.
        if (ok && !TryGetScriptArg(arguments, key, out, true))
            ok = false;
        return *this;
    }

    // Tested once the chain has run. On false some outputs may be filled and others not, so
    // handlers return without using them.
    explicit operator bool() const { return ok; }

private:
    IScriptInstance* instance;
    json& arguments;
    bool ok = true;
};

/// The Kinetra panel of the main window; none in the modes without a window.
KinetraWidget* Panel() {
    // A missing window and a window without the panel both give null, and the handlers that use
    // the panel answer false for it.
    QtMainWindow* window = GetMainWindow();
    return window ? window->findChild<KinetraWidget*>() : nullptr;
}

// Takes no arguments, but keeps both parameters because the registered function type passes them.
json SandboxExists(IScriptInstance*, json&) {
    return KinetraRunner::SandboxExists();
}

json KinetraCLIExists(IScriptInstance*, json&) {
    return KinetraRunner::KinetraCLIExists();
}

json VelmoPackageInstalled(IScriptInstance*, json&) {
    return KinetraRunner::VelmoPackageInstalled();
}

json AddKTGInstanceAndEditInKinetra(IScriptInstance* instance, json& arguments) {
    std::string fileName;
    bool editOriginalFile = false, wait = false;
    if (!Arguments(instance, arguments)
             .Required("fileName", "std::string", fileName)
             .Required("editOriginalFile", "bool", editOriginalFile)
             .Flag("waitForKinetraLoadedGraph", wait))
        return nullptr;
    // This runner is not looked up by a history, as the call has no historyId. The local shared
    // pointer keeps it alive until the timeout has been read.
    const Runner runner = KinetraRunner::CreateUnboundRunner();
    // The order matters: WaitTimedOut is asked after the call that may wait, and only if that call
    // succeeded. A successful call whose wait timed out therefore still gives false. The other
    // handlers with this pattern work the same way.
    return runner->AddKTGInstanceAndEditInKinetra(fileName, editOriginalFile, wait) && !runner->WaitTimedOut();
}

json LaunchKinetraSandboxForEdit(IScriptInstance* instance, json& arguments) {
    Gryph::HistoryID history = Gryph::INVALID_ID;
    bool wait = false;
    // The wait argument is required here, while most handlers take it as a flag: leaving it out
    // ends the call with null and a console message.
    if (!Arguments(instance, arguments).History(history).Required("waitForKinetraLoadedGraph", "bool", wait))
        return nullptr;
    const Runner runner = KinetraRunner::GetRunnerForHistory(history);
    return runner->LaunchSandboxForEdit(wait) && !runner->WaitTimedOut();
}

json SendMessageToKinetra(IScriptInstance* instance, json& arguments) {
    Gryph::HistoryID history = Gryph::INVALID_ID;
    // The message can be any JSON value that the argument reader accepts; it is handed to the
    // runner as it was read.
    json message;
    if (!Arguments(instance, arguments).History(history).Required("msg", "json", message))
        return nullptr;
    const Runner runner = KinetraRunner::GetRunnerForHistory(history);
    return runner->SendCommand(message) && !runner->WaitTimedOut();
}

/// The functions that only ask the runner of a history something.
template <class Answer>
Gryph::ScriptInstance::Function AskRunner(Answer answer) {
    // The answer is captured by copy because the returned function outlives this call. The
    // runner's temporary shared pointer lasts until the return expression is complete, so the
    // reference stays valid while the answer runs.
    return [answer](IScriptInstance* instance, json& arguments) -> json {
        Gryph::HistoryID history = Gryph::INVALID_ID;
        if (!Arguments(instance, arguments).History(history))
            return nullptr;
        return answer(*KinetraRunner::GetRunnerForHistory(history));
    };
}

json AddVelmoKinetraStartTemplate(IScriptInstance* instance, json& arguments) {
    bool wait = false;
    if (!Arguments(instance, arguments).Flag("waitForKinetraLoadedGraph", wait))
        return nullptr;
    KinetraWidget* panel = Panel();
    // Without a panel this gives false, which a script can tell from the null of an unreadable
    // argument.
    return panel && panel->AddVelmoKinetraStartTemplate(wait);
}

json AddKTGInstance(IScriptInstance* instance, json& arguments) {
    std::string fileName;
    bool forceBake = false, insertOnly = false, wait = false;
    // Arguments are fetched by key, so the order of the chain only decides which bad one stops the
    // call first.
    if (!Arguments(instance, arguments)
             .Required("ktgFileName", "std::string", fileName)
             .Flag("forceBake", forceBake)
             .Flag("bJustInsertKTGIntoScene", insertOnly)
             .Flag("waitForKinetraLoadedGraph", wait))
        return nullptr;
    KinetraWidget* panel = Panel();
    return panel && panel->AddKTGInstance(fileName, forceBake, insertOnly, wait);
}

json EditSourceGraph(IScriptInstance* instance, json& arguments) {
    std::string fileName;
    bool wait = false;
    if (!Arguments(instance, arguments)
             .Required("ktgFileName", "std::string", fileName)
             .Flag("waitForKinetraLoadedGraph", wait))
        return nullptr;
    KinetraWidget* panel = Panel();
    return panel && panel->EditSourceGraph(fileName, wait);
}

json ExitKinetra(IScriptInstance* instance, json& arguments) {
    Gryph::HistoryID history = Gryph::INVALID_ID;
    bool wait = false;
    if (!Arguments(instance, arguments).History(history).Flag("waitForKinetraExit", wait))
        return nullptr;
    // The local pointer keeps the runner alive from the exit to the timeout check, even if its
    // other owners let go of it meanwhile.
    const Runner runner = KinetraRunner::GetRunnerForHistory(history);
    return runner->ExitKinetra(wait) && !runner->WaitTimedOut();
}

json SetNewKinetraFile(IScriptInstance* instance, json& arguments) {
    Gryph::HistoryID history = Gryph::INVALID_ID;
    std::string fileName;
    if (!Arguments(instance, arguments).History(history).Required("ktgFileName", "std::string", fileName))
        return nullptr;
    KinetraRunner::GetRunnerForHistory(history)->SetNewKinetraFile(fileName, true);
    return kEmptyResult;
}

json SetNodeValues(IScriptInstance* instance, json& arguments) {
    Gryph::HistoryID history = Gryph::INVALID_ID;
    json values;
    bool wait = false;
    if (!Arguments(instance, arguments)
             .History(history)
             .Required("changedValues", "json", values)
             .Flag("waitForKinetraEvaluationCompletedAndLoaded", wait))
        return nullptr;
    // The history goes to a static function, so no runner is held here and no timeout is checked;
    // its result is returned as it is.
    return KinetraRunner::SetNodeValuesForHistory(history, values, wait);
}

json SetSelection(IScriptInstance* instance, json& arguments) {
    Gryph::HistoryID history = Gryph::INVALID_ID;
    std::string nodeId;
    json selection;
    bool wait = false;
    if (!Arguments(instance, arguments)
             .History(history)
             .Required("nodeId", "std::string", nodeId)
             .Required("selectionJSON", "json", selection)
             .Flag("waitForKinetraEvaluationCompletedAndLoaded", wait))
        return nullptr;
    // Like SetNodeValues, this leaves finding the runner to the static function.
    return KinetraRunner::SetSelectionForHistory(history, nodeId, selection, wait);
}

json GetBakeNodeToHistoryMap(IScriptInstance* instance, json& arguments) {
    Gryph::HistoryID history = Gryph::INVALID_ID;
    if (!Arguments(instance, arguments).History(history))
        return nullptr;
    std::map<std::string, Gryph::HistoryID> bakes;
    Velmo::Kinetra::GetBakeNodeToHistoryMap(history, bakes);
    // Starts as an object so that a history without bakes gives {} and not null, which would look
    // like an unreadable argument.
    json result = json::object();
    for (const auto& [node, bakeHistory] : bakes)
        result[node] = Gryph::Scripting::ToJson(bakeHistory);
    return result;
}

json ClearKinetraRunners(IScriptInstance*, json&) {
    KinetraRunner::ClearKinetraRunners();
    return kEmptyResult;
}

json FinishSelection(IScriptInstance* instance, json& arguments) {
    json selectedItems;
    bool wait = false;
    if (!Arguments(instance, arguments)
             .Required("selectedItems", "json", selectedItems)
             .Flag("waitForKinetraLoadedGraph", wait))
        return nullptr;
    KinetraWidget* panel = Panel();
    // Checked apart from the call because FinishSelection's outcome is not passed on: false here
    // means that there was no panel.
    if (!panel)
        return false;
    panel->FinishSelection(selectedItems, wait);
    return kEmptyResult;
}

json FinishSelectionUsingKinetraRunner(IScriptInstance* instance, json& arguments) {
    Gryph::HistoryID history = Gryph::INVALID_ID;
    json selectedItems;
    bool wait = false;
    if (!Arguments(instance, arguments)
             .History(history)
             .Required("selectedItems", "json", selectedItems)
             .Flag("waitForKinetraLoadedGraph", wait))
        return nullptr;
    // Goes straight to the runner of the history, so unlike FinishSelection it needs no main
    // window or panel.
    KinetraRunner::GetRunnerForHistory(history)->FinishSelection(selectedItems, wait);
    return kEmptyResult;
}

json StartSelectionNodeWizard(IScriptInstance* instance, json& arguments) {
    Gryph::HistoryID history = Gryph::INVALID_ID;
    std::string nodeId;
    // The key is spelled nodeID here but nodeId in SetSelection; the argument lists registered
    // below keep the same two spellings.
    if (!Arguments(instance, arguments).History(history).Required("nodeID", "std::string", nodeId))
        return nullptr;
    return KinetraRunner::GetRunnerForHistory(history)->StartSelectionNodeWizard(nodeId);
}

json WaitForKinetraForTesting(IScriptInstance* instance, json& arguments) {
    Gryph::HistoryID history = Gryph::INVALID_ID;
    bool loaded = false, evaluated = false, sandboxStarted = false;
    // The first two waits must be given, even as false; only the wait for the sandbox may be left
    // out.
    if (!Arguments(instance, arguments)
             .History(history)
             .Required("bWaitForKinetraLoadedGraph", "bool", loaded)
             .Required("bWaitForKinetraEvaluationCompletedAndLoaded", "bool", evaluated)
             .Flag("bWaitForSandboxToStart", sandboxStarted))
        return nullptr;
    return KinetraRunner::GetRunnerForHistory(history)->WaitForKinetraForTesting(loaded, evaluated, sandboxStarted);
}

} // namespace

void RegisterKinetraMethods(Gryph::ScriptInstance& instance) {
    // The argument list names the keys that the handler reads, in the same order. Nothing here
    // ties the two together, so a renamed key must be changed in both places.
    const auto add = [&instance](const char* name, const char* argumentList, Gryph::ScriptInstance::Function function) {
        instance.RegisterFunction("Velmo.Kinetra", name, argumentList, std::move(function));
    };
    add("SandboxExists", "", SandboxExists);
    add("KinetraCLIExists", "", KinetraCLIExists);
    add("VelmoPackageInstalled", "", VelmoPackageInstalled);
    add("AddKTGInstanceAndEditInKinetra", "fileName, editOriginalFile, waitForKinetraLoadedGraph",
        AddKTGInstanceAndEditInKinetra);
    add("LaunchKinetraSandboxForEdit", "historyId, waitForKinetraLoadedGraph", LaunchKinetraSandboxForEdit);
    add("SendMessageToKinetra", "historyId, msg", SendMessageToKinetra);
    add("GetKTGFileName", "historyId",
        AskRunner([](KinetraRunner& runner) -> json { return runner.GetKTGFileName(); }));
    add("BakeNodesSATFilesNewer", "historyId",
        AskRunner([](KinetraRunner& runner) -> json { return runner.BakeNodesSATFilesNewer(); }));
    add("AnyBakeNodeSATFilesExist", "historyId",
        AskRunner([](KinetraRunner& runner) -> json { return runner.AnyBakeNodeSATFilesExist(); }));
    // The runner's method is called for its effect, so the lambda returns the empty result to meet
    // the JSON return type that AskRunner's function needs.
    add("RemoveBakeNodesSATFiles", "historyId", AskRunner([](KinetraRunner& runner) -> json {
            runner.RemoveBakeNodesSATFiles();
            return kEmptyResult;
        }));
    add("IsSandboxRunning", "historyId",
        AskRunner([](KinetraRunner& runner) -> json { return runner.IsSandboxRunning(); }));
    add("AddVelmoKinetraStartTemplate", "waitForKinetraLoadedGraph", AddVelmoKinetraStartTemplate);
    add("AddKTGInstance", "ktgFileName, forceBake, bJustInsertKTGIntoScene, waitForKinetraLoadedGraph", AddKTGInstance);
    add("EditSourceGraph", "ktgFileName, waitForKinetraLoadedGraph", EditSourceGraph);
    add("ExitKinetra", "historyId, waitForKinetraExit", ExitKinetra);
    add("SetNewKinetraFile", "historyId, ktgFileName", SetNewKinetraFile);
    add("SetNodeValues", "historyId, changedValues, waitForKinetraEvaluationCompletedAndLoaded", SetNodeValues);
    add("SetSelection", "historyId, nodeId, selectionJSON, waitForKinetraEvaluationCompletedAndLoaded", SetSelection);
    add("GetBakeNodeToHistoryMap", "historyId", GetBakeNodeToHistoryMap);
    // AskRunner also suits this call, since a history is its only argument and the runner's result
    // is the answer.
    add("BakeToVelmo", "historyId", AskRunner([](KinetraRunner& runner) -> json { return runner.BakeToVelmo(); }));
    add("GetCorrectPickingPath", "historyId",
        AskRunner([](KinetraRunner& runner) -> json { return runner.GetCorrectPickingPath(); }));
    add("ClearKinetraRunners", "", ClearKinetraRunners);
    add("FinishSelection", "selectedItems, waitForKinetraLoadedGraph", FinishSelection);
    add("FinishSelectionUsingKinetraRunner", "historyId, selectedItems, waitForKinetraLoadedGraph",
        FinishSelectionUsingKinetraRunner);
    add("StartSelectionNodeWizard", "historyId, nodeID", StartSelectionNodeWizard);
    add("WaitForKinetraForTesting",
        "historyId, bWaitForKinetraLoadedGraph, bWaitForKinetraEvaluationCompletedAndLoaded, bWaitForSandboxToStart",
        WaitForKinetraForTesting);
}
