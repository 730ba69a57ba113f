// The pipe link with Kinetra: the server that receives Kinetra's commands, and the pipe that Kinetra names.

#include "ui/visualprogramming/KinetraRunner.h"

#include "core/app/Testing.h"
#include "core/document/Model.h"
#include "core/ipc/CmdProcessor.h"
#include "core/kinetra/Kinetra.h"
#include "core/messages/GuiThread.h"
#include "core/messages/MessageListener.h"
#include "core/notifications/UI.h"
#include "core/scripting/ConsoleLog.h"
#include "core/selection/Selection.h"
#include "core/undo/UndoManagement.h"
#include "lingvel/I18N.h"

#include <QCoreApplication>
#include <QPointer>

#include <chrono>
#include <mutex>
#include <thread>

namespace {

// The name is the same for each runner. The CmdProcessor gets pipeFolder along with it, the folder
// that LinkEnvironment names to the started Kinetra.
constexpr const char* kServerPipe = "VelmoKinetraServer";

} // namespace

void KinetraRunner::StartPipeServerThread() {
    // A link whose Kinetra ended unannounced is ended here before another one starts.
    if (pipeServerThread.joinable())
        Disconnect();
    // Callers raise headlessRun or lower idle only after this call, as the Disconnect above resets
    // both.
    pipeServerThread = std::thread(&KinetraRunner::PipeServerThread, this);
}

void KinetraRunner::PipeServerThread() {
    std::unique_ptr<CmdProcessor> processor;
    {
        // Creating and publishing the processor happens under one lock with the stop flag.
        // Disconnect therefore either sets the flag first, and this thread returns, or finds the
        // processor and stops it.
        const std::scoped_lock lock(serverMutex);
        if (serverStopping)
            return;
        // The command is run on the GUI thread, unless the runner is gone by then. The peer is not handed on: this
        // link keeps none, so it may be gone too.
        const auto onCommand = [runner = QPointer<KinetraRunner>(this)](json command, IIPC*) {
            Velmo::PostToGuiThread([runner, command = std::move(command)]() mutable {
                if (runner)
                    runner->DoServerCommand(std::move(command), nullptr);
            });
        };
        processor = std::make_unique<CmdProcessor>(kServerPipe, onCommand, "KinetraRunner CmdProcessor", pipeFolder);
        commandProcessor.store(processor.get());
    }
    // Called without the lock, since Disconnect needs serverMutex to reach Stop while the
    // processor serves.
    processor->Open();
    const std::scoped_lock lock(serverMutex);
    // The pointer is withdrawn under the lock before the processor is destroyed at the end of this
    // method, so Disconnect cannot call Stop on a dead object.
    commandProcessor.store(nullptr);
}

bool KinetraRunner::SendCommand(const json& command) {
    // False without a client pipe, so commands sent before Kinetra has connected are dropped and
    // not queued.
    return clientPipe && Velmo::IPC::SendLine(clientPipe, command.dump());
}

void KinetraRunner::ActivateKinetra() {
    // Skipped for the CLI, which has no window to bring forward.
    if (!Velmo::Testing::IsRunning() && !IsCLIRunning())
        SendCommand({{"cmd", "activateKinetra"}});
}

void KinetraRunner::ForceRunGraph() {
    SendCommand({{"cmd", "forceRunGraph"}});
}

// Runs on the GUI thread for each command received. The message comes from another process, so
// fields are tested for presence and type before use; the JSON library would throw on a wrong
// type.
void KinetraRunner::DoServerCommand(json command, IIPC*) {
    if (!command.is_object() || !command.contains("cmd") || !command["cmd"].is_string())
        return;
    const std::string cmd = command["cmd"];
    // Missing parameters become null, which the helpers below treat like a missing key.
    const json params = command.value("params", json());
    const auto text = [&](const char* key) -> std::optional<std::string> {
        if (!params.is_object() || !params.contains(key) || !params[key].is_string())
            return std::nullopt;
        return params[key].get<std::string>();
    };
    const auto flag = [&](const char* key, bool fallback) {
        return params.is_object() && params.contains(key) && params[key].is_boolean() ? params[key].get<bool>()
                                                                                      : fallback;
    };
    const auto dropped = [&] { LogToConsoles("Kinetra sent a command that Velmo drops: " + command.dump()); };

    if (cmd == "connect") {
        const std::optional<std::string> pipeName = text("pipeName");
        if (pipeName && Velmo::IPC::IsValidPipeName(*pipeName)) {
            // Kinetra names its own pipe here, which gives Velmo the way back. The reply tells it
            // which file to open, so the graph must have been written before the launch.
            clientPipe = Velmo::IPC::Connect(*pipeName, pipeFolder);
            SendCommand({{"cmd", "openKTG"}, {"params", {{"ktgFileName", graph.GetKTGFileName()}}}});
        } else if (params.is_object())
            dropped();
        ActivateKinetra();
    } else if (cmd == "fileOpenedAndEvaluationComplete") {
        loadedWait = false;
    } else if (cmd == "evaluationCompleted") {
        if (params.is_object()) {
            if (params.contains("dirty") && params["dirty"].is_boolean())
                dirty = params["dirty"].get<bool>();
            else
                dropped();
        }
        // An evaluation leads to a delayed bake; without parameters, dirty keeps its last value.
        ScheduleBake(750);
    } else if (cmd == "setBakeNodeOptions") {
        const std::optional<std::string> node = text("nodeGuid"), options = text("options");
        if (node && options)
            graph.SetBakeNodeOptions(*node, *options);
        else
            dropped();
    } else if (cmd == "startSelectMode") {
        const std::optional<std::string> node = text("GUID");
        if (!node || !StartSelectionNodeWizard(*node))
            ShowRunMessage(5, static_cast<int>(Velmo::NotificationType::Error));
        BringMainWindowToFront();
    } else if (cmd == "openFile") {
        const std::optional<std::string> fileName = text("fileName");
        if (!fileName || *fileName == graph.GetKTGFileName())
            return;
        const bool fromSaveAs = flag("fromSaveAs", false);
        // Built before the swap and applied after it, so that it encloses the whole change of
        // file.
        Velmo::UndoManagement::StateManager state(graph.GetHistory());
        SetNewKinetraFile(*fileName, false);
        if (fromSaveAs) {
            graph.RemoveBakeNodesSATFiles();
            // SetNewKinetraFile has removed the selection SAT files, and the forced run below
            // needs them again. After a save under a new name no bake is asked for here, because
            // that run reports its evaluation and so schedules one.
            if (!graph.GetSelectionNodes(false).empty())
                WriteSelectionSATFiles();
        } else
            BakeWhenIdle();
        state.Apply(I18N::tr("VelmoUI", "Kinetra swapped file"), "");
        if (fromSaveAs)
            ForceRunGraph();
    } else if (cmd == "workspaceSaved") {
        savedSelection = Velmo::Selection::GetSelections();
        // A session closed after this bakes its result, unless newer edits set dirty again; the
        // recorded deltas are where such edits would be rolled back to.
        dirty = false;
        RecordAllActiveDeltas();
        graph.LoadKTGFile(graph.GetKTGFileName());
        ClearTestWaits();
    } else if (cmd == "watchNodeUpdates") {
        if (!params.is_object())
            return;
        for (const auto& [id, value] : params.items())
            if (value.is_string())
                graph.UpdateWatchNodeValue(id, value.get<std::string>());
    } else if (cmd == "bakeNodeDeleted") {
        if (const std::optional<std::string> node = text("GUID"))
            graph.RemoveBakeNode(*node);
    } else if (cmd == "bakeNodeAdded") {
        const std::optional<std::string> node = text("GUID"), name = text("NodeName");
        if (node && name)
            graph.AddBakeNode(*node, *name, flag("IsSetAsInput", false), flag("IsSetAsOutput", false));
        else if (params.is_object())
            dropped();
    } else if (cmd == "subscribe") {
        if (const std::optional<std::string> message = text("message")) {
            // Remembered so that Disconnect can cancel what Kinetra asked for.
            messageSubscriptions.insert(*message);
            Velmo::MessageBroadcaster::SubscribeToMessage(this, *message);
        }
    } else if (cmd == "setHasVelmoStringLengthNode") {
        if (!params.is_object() || !params.contains("hasVelmoStringLengthNode") ||
            !params["hasVelmoStringLengthNode"].is_boolean())
            return;
        // Only a real change starts a new evaluation; the null values make SetNodeValues send just
        // the current selections.
        const bool had = graph.HasVelmoLengthStringNode();
        graph.SetHasVelmoLengthStringNode(params["hasVelmoStringLengthNode"].get<bool>());
        if (had != graph.HasVelmoLengthStringNode())
            SetNodeValues(nullptr, false);
    } else if (cmd == "disconnect") {
        // The application's name lies beside "cmd", not in the parameters. Only the sandbox's
        // farewell ends an editing session.
        if (command.value("kinetraApp", json()) == "KinetraSandbox")
            emit KinetraFinishedSignal();
    }
}

// Ends the link in each case, but not always the program: a CLI is told to exit, a sandbox only in
// tests. waitForExit matters only for the latter.
bool KinetraRunner::ExitKinetra(bool waitForExit) {
    if (!clientPipe) {
        Disconnect();
        return true;
    }
    bool result = true;
    if (IsCLIRunning()) {
        result = SendCommand({{"cmd", "exitKinetra"}});
        // Makes IsCLIRunning false at once and lets the keep-alive timer retire, so that this
        // wanted exit is not reported as a crash.
        processId = 0;
    } else if (!Velmo::Testing::IsRunning()) {
        // Only the link ends: the sandbox keeps the user's unsaved edits.
        Disconnect();
        return true;
    } else {
        result = SendCommand({{"cmd", "exitKinetra"}});
        if (waitForExit) {
            const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            // idle turns true through KinetraFinishedSlot, which arrives as an event, so events
            // are processed between the pauses; without that the wait would run its full ten
            // seconds.
            while (!idle && std::chrono::steady_clock::now() < end) {
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
                QCoreApplication::processEvents();
            }
            if (!idle) {
                waitTimedOut = true;
                result = false;
            }
        }
    }
    Disconnect();
    return result;
}

// Ends a link from any state and leaves the runner ready for the next one. It joins both threads,
// so it must never be called from either.
void KinetraRunner::Disconnect() {
    // The bus keeps one subscription a message: the two that the runner itself listens to stay.
    for (const std::string& name : messageSubscriptions)
        if (name != Velmo::kModelChanged.GetName() && name != Velmo::kSelectionsChanged.GetName())
            Velmo::MessageBroadcaster::UnsubscribeFromMessage(this, name);
    messageSubscriptions.clear();
    headlessRun.exchange(false);
    // Set before the joins, so that a report of the end still in the queue finds the session
    // closed.
    idle.exchange(true);
    if (clientPipe) {
        // The farewell must go out before the descriptor is replaced, which makes SendCommand
        // refuse.
        SendCommand({{"cmd", "disconnect"}});
        clientPipe = Velmo::IPC::Descriptor();
        Velmo::kKinetraRunStateChanged.Broadcast();
    }
    if (watchThread.joinable()) {
        // The flag comes before the join, or the watch would poll on while the sandbox lives. The
        // join can last half a second, and longer for an attached sandbox.
        watchStop.exchange(true);
        watchThread.join();
    }
    // A stop request reaches the processor also before it serves, so the join cannot hang.
    {
        const std::scoped_lock lock(serverMutex);
        serverStopping = true;
        if (CmdProcessor* processor = commandProcessor.load())
            processor->Stop();
    }
    if (pipeServerThread.joinable())
        pipeServerThread.join();
    // Lowered only after the join, or a server thread that has not yet read it would start
    // serving.
    serverStopping = false;
    // Outdates reports from the link just ended: a watch that noted 3 finds 4 and stays silent.
    ++links;
}
