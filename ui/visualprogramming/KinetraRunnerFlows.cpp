// The flows that join the link, the launch and the bake: inserting, running, editing, new values, new files.

#include "ui/visualprogramming/KinetraRunner.h"

#include "core/app/Testing.h"
#include "core/ipc/CmdProcessor.h"
#include "core/kinetra/Kinetra.h"
#include "core/notifications/Failures.h"
#include "core/notifications/UI.h"
#include "core/scripting/ConsoleLog.h"
#include "core/selection/Selection.h"
#include "gryph/Histories.h"
#include "gryph/journal/Journal.h"
#include "lingvel/I18N.h"
#include "ui/visualprogramming/KinetraJournal.h"

#include <QFileInfo>

namespace {

// ShowRunMessage takes its notification type as an int, so the cast is made once here.
constexpr int kError = static_cast<int>(Velmo::NotificationType::Error);

} // namespace

// Loads a graph and either runs it at once or first asks for picks. A graph without selection
// nodes goes straight to RunGraph; with them, nothing is run here and the result is that of
// StartSelectMode, so true does not mean that anything was baked. The wait flag counts only on the
// direct path.
bool KinetraRunner::AddKTGInstance(const std::string& fileName, bool forceBake, bool insert, bool wait) {
    Velmo::Selection::ClearSelections();
    insertDirectly = insert;
    if (!LoadKTG(fileName)) {
        ShowRunMessage(1, kError);
        return false;
    }
    graph.ClearSelectionNodesSelection();
    if (!graph.HasVelmoSelectionNodes(false))
        return RunGraph(forceBake, wait);
    selectingFirst = true;
    UpdatePickingPath();
    return StartSelectMode(graph.GetSelectionNodes(false));
}

bool KinetraRunner::AddKTGInstanceAndEditInKinetra(const std::string& fileName, bool editOriginalFile, bool wait) {
    // Editing the original is refused while the runner of the same history has a bake pending or a
    // session open. This runs before any member is changed, so a refusal leaves this runner as it
    // was.
    if (editOriginalFile && graph.HasHistory()) {
        const std::shared_ptr<KinetraRunner> runner = GetRunnerForHistory(graph.GetHistory());
        if (runner->bakePending || !runner->idle) {
            Velmo::UI::ShowNotification(I18N::tr("VelmoUI", "Already editing: ") + fileName,
                                        Velmo::NotificationType::Information, 8000);
            return false;
        }
    }
    insertDirectly = true;
    editAfterBake = true;
    // Must be set before LoadKTG, which takes the file's own folder as the work folder when this
    // is true and otherwise leaves it empty for GetWorkFolder to fill.
    editOriginal = editOriginalFile;
    if (editOriginalFile)
        graph = Velmo::KinetraFile();
    UpdatePickingPath();
    LoadKTG(fileName);
    graph.ClearSelectionNodesSelection();
    graph.linkedToFile = editOriginalFile;
    // With the original the work folder is the folder of the user's file, which may be read-only,
    // so writing is tried before a history is made.
    if (editOriginalFile && !ProbeWorkFolder())
        return false;
    // An original is run only if it needs no picks and has something to bake. Otherwise its stale
    // SAT files go and it gets a history and a group without a run, so that the user has something
    // to edit. A graph that is not the original is run in either case.
    if (editOriginalFile && graph.GetSelectionNodes(false).empty() && graph.HasBakeToVelmoNode())
        RunGraph(false, false);
    else if (editOriginalFile) {
        graph.ClearSelectionNodesSelection();
        RemoveSelectionSATFiles();
        graph.RemoveBakeNodesSATFiles();
        EnsureKinetraHistory();
        if (!graph.HasHistory())
            return false;
        Velmo::Kinetra::SetKinetraFile(graph.GetHistory(), graph, graph.GetGUID());
        PlaceKinetraGroup();
    } else
        RunGraph(false, false);
    return WaitForKinetraForTesting(false, false, wait);
}

bool KinetraRunner::RunGraph(bool force, bool wait) {
    // BakeToVelmo sets this flag to have the SAT files dropped; here they are kept, so that the
    // next unforced run can take the shortcut below.
    discardSAT = false;
    if (bakePending || !idle)
        return false;
    // When the SAT files of the bake nodes are newer, they are baked without starting Kinetra. No
    // evaluation will be reported then, so the waits of a test are cleared by hand.
    if (!force && graph.AnyBakeNodeSATFilesExist() && graph.BakeNodesSATFilesNewer()) {
        const bool baked = BakeGeometry();
        ClearTestWaits();
        return baked;
    }
    // QFileInfo::baseName stops at the first dot: "bracket.v2.ktg" is written to the work folder
    // as "bracket.ktg".
    if (!editOriginal && graph.HasVelmoSelectionNodes(false))
        graph.WriteKTGFile(GetWorkFolder() + "/" +
                           QFileInfo(QString::fromStdString(graph.GetKTGFileName())).baseName().toStdString() + ".ktg");
    const bool probed = ProbeWorkFolder();
    if (probed)
        RunGraphHeadless();
    const bool waited = WaitForKinetraForTesting(false, wait, false);
    return probed && waited;
}

void KinetraRunner::EmbedGraphIfLinked() {
    // Clearing workFolder makes GetWorkFolder choose a folder of this runner's own next time. If
    // it stayed, the embedded copy and its SAT files would be written beside the file that the
    // graph was linked to.
    if (graph.linkedToFile && !editOriginal) {
        graph.ConvertToEmbeded();
        workFolder.clear();
    }
}

// False means only that a bake was pending or a session open. True is returned also when dead
// selections send the user to pick again, or when the files could not be written and no run began.
bool KinetraRunner::BakeToVelmo() {
    discardSAT = true;
    if (bakePending || !idle)
        return false;
    EmbedGraphIfLinked();
    const Velmo::KinetraNodeRecords dead = GetDeadSelectionNodes();
    if (!dead.empty())
        StartSelectMode(dead);
    else if (WriteKTGFile() && WriteSelectionSATFiles()) {
        // The old results go before the run, so that a file found afterwards comes from this run.
        graph.RemoveBakeNodesSATFiles();
        savedSelection = Velmo::Selection::GetSelections();
        RunGraphHeadless();
    }
    return true;
}

void KinetraRunner::RunGraphHeadless() {
    // A living CLI also blocks a new run, so two CLIs never work for one runner at once.
    if (bakePending || !idle || IsCLIRunning())
        return;
    if (!graph.HasBakeToVelmoNode()) {
        ShowRunMessage(0, kError);
        return;
    }
    // The CLI opens a copy of the graph in this runner's own folder, beside which its SAT files are this runner's.
    if (!editOriginal && Velmo::Kinetra::IsKinetraHistory(graph.GetHistory()))
        WriteKTGFile();
    else if (!editOriginal)
        graph.WriteKTGFile(GetWorkFolder() + "/" + WorkGraphName(Gryph::INVALID_ID));
    // The server has to stand before the CLI starts, because the CLI opens the link. The flag is
    // raised after this call, since StartPipeServerThread may call Disconnect, which lowers it
    // again.
    StartPipeServerThread();
    headlessRun.exchange(true);
    Velmo::kKinetraRunStateChanged.Broadcast();
    StartCLIKeepAlive();
}

bool KinetraRunner::LaunchSandboxForEdit(bool wait) {
    if (bakePending || !idle)
        return false;
    // The package is brought up to date before the launch, so that the starting sandbox finds the
    // current files.
    CopyVelmoPackage();
    editAfterBake = true;
    EmbedGraphIfLinked();
    if (!graph.HasHistory())
        graph.SetKTGFromHistory(Velmo::Kinetra::GetKinetraHistoryInCurrentContext());
    UpdatePickingPath();
    bool result = true;
    if (WriteKTGFile()) {
        WriteSelectionSATFiles();
        // Both snapshots are taken before the sandbox can change anything. KinetraFinishedSlot
        // returns to sessionSnapshot when the session ends with unsaved edits.
        RecordActiveDeltas(sessionSnapshot);
        RecordActiveDeltas(bakeSnapshot);
        result = LaunchForEdit(GetSandboxPath(), wait);
    } else {
        // A graph that cannot be written cannot be edited: the launch failed.
        ShowRunMessage(6, kError);
        result = false;
    }
    // These flags describe one launch only; left set, they would steer the next insert or run of
    // this runner.
    insertDirectly = false;
    editAfterBake = false;
    editOriginal = false;
    return result;
}

bool KinetraRunner::LaunchForEdit(const std::string& program, bool wait) {
    // A kept CLI, or a link still open, ends first.
    if (!ExitKinetra(false))
        return false;
    // The order matters: this call may run Disconnect, which sets idle to true, so idle becomes
    // false only afterwards. watchStop is lowered before the thread starts, or its first poll
    // would end the watch.
    StartPipeServerThread();
    watchStop.exchange(false);
    idle.exchange(false);
    Velmo::kKinetraRunStateChanged.Broadcast();
    // Assigning to a std::thread that is still joinable terminates the program; the Disconnect
    // inside ExitKinetra has joined the former one. In tests the process is started attached,
    // otherwise detached.
    watchThread =
        std::thread(&KinetraRunner::RunKinetraProcess, weak_from_this(), program, !Velmo::Testing::IsRunning());
    return WaitForKinetraForTesting(wait, false, false);
}

bool KinetraRunner::SetNodeValues(json values, bool wait) {
    const KinetraJournalRun journal("Velmo.Kinetra.SetNodeValues",
                                    {KinetraJournalRun::HistoryIdToJournalText(graph.GetHistory()),
                                     KinetraJournalRun::Text(values), KinetraJournalRun::Text(wait)});
    // The replay of this call makes the layers of its bake again.
    const Gryph::GryphJournalingSuspend layers(Gryph::JournalType::VelmoLayers);
    // Selection nodes that the caller did not name get their current selection; values given by
    // the caller win. A null turns into an object with the first assignment.
    for (const Velmo::KinetraNodeRecord& node : graph.GetSelectionNodes(false))
        if (!values.is_object() || !values.contains(std::get<0>(node)))
            values[std::get<0>(node)] = graph.GetSelection(std::get<0>(node));
    // A selection node's value is its selection, which the SAT files below are written from.
    if (values.is_object())
        for (const auto& [id, value] : values.items())
            if (!graph.SetNodeValue(id, value)) {
                LogToConsoles("Kinetra drops the value " + value.dump() + " for the node " + id);
                return false;
            }
    if (!WriteSelectionSATFiles())
        return false;
    // Still null here means no values and no selection nodes. The command then carries an empty
    // object: {"cmd":"setNodeValues","params":{"values":{}}}.
    if (values.is_null())
        values = json::object();
    const json command{{"cmd", "setNodeValues"}, {"params", {{"values", values}}}};
    if (!bakePending && idle) {
        headlessRun.exchange(true);
        // A Kinetra that is linked takes the values, whatever program it is; without one the graph runs afresh.
        if (commandProcessor.load() && SendCommand(command)) {
            Velmo::kKinetraRunStateChanged.Broadcast();
        } else {
            // No CLI to take the values: the graph runs again with them.
            headlessRun.exchange(false);
            discardSAT = true;
            EmbedGraphIfLinked();
            if (WriteKTGFile() && WriteSelectionSATFiles()) {
                graph.RemoveBakeNodesSATFiles();
                savedSelection = Velmo::Selection::GetSelections();
                RunGraphHeadless();
            }
            if (!headlessRun)
                Velmo::kKinetraRunStateChanged.Broadcast();
        }
    } else
        SendCommand(command);
    return WaitForKinetraForTesting(false, wait, false);
}

bool KinetraRunner::SetNewKinetraFile(const std::string& fileName, bool scheduleBake) {
    if (fileName == graph.GetKTGFileName())
        return true;
    // The file is tried on a scratch graph first, so that an unreadable one leaves the runner's
    // graph and history untouched.
    Velmo::KinetraFile scratch;
    if (!scratch.LoadKTGFile(fileName)) {
        ShowRunMessage(1, kError);
        return false;
    }
    graph.LoadKTGFile(fileName);
    RemoveSelectionSATFiles();
    // One dead selection clears the selections of all nodes, not just its own.
    if (!GetDeadSelectionNodes().empty())
        graph.ClearSelectionNodesSelection();
    graph.linkedToFile = true;
    Velmo::Kinetra::SetKinetraFile(graph.GetHistory(), graph, graph.GetGUID());
    // From here on the graph is linked, and its work files lie beside the new file until
    // EmbedGraphIfLinked cuts the tie.
    workFolder = QFileInfo(QString::fromStdString(fileName)).absolutePath().toStdString();
    dirty = false;
    if (scheduleBake)
        ScheduleBake(750);
    return true;
}

bool KinetraRunner::LoadKTG(const std::string& fileName) {
    // The graph is rebuilt on its own history before the file is read into it, which also ends a
    // CLI that still runs for the old content.
    ReloadGraphFromHistory();
    const bool loaded = graph.LoadKTGFile(fileName);
    workFolder = editOriginal ? QFileInfo(QString::fromStdString(fileName)).absolutePath().toStdString() : "";
    return loaded;
}

void KinetraRunner::ReloadGraphFromHistory() {
    const HistoryID history = graph.GetHistory();
    graph = Velmo::KinetraFile(history);
    if (history != Gryph::INVALID_ID)
        graph.SetKTGFromHistory(history);
    if (IsCLIRunning())
        ExitKinetra(true);
}

void KinetraRunner::KinetraFinishedSlot() {
    // Only an open session ends: news that comes after its end, from its link or its watch, is late.
    if (idle || finishHandled.exchange(true))
        return;
    BringMainWindowToFront();
    Disconnect();
    // Unsaved edits are undone, not baked. Only a session whose last state was saved or unchanged
    // reaches BakeGeometry.
    if (dirty) {
        discardSAT = true;
        ShowRunMessage(2, static_cast<int>(Velmo::NotificationType::Warning));
        RollBackToDeltas(sessionSnapshot);
        dirty = false;
    } else
        BakeGeometry();
    // Comes after the bake, which reads these files.
    if (discardSAT) {
        graph.RemoveBakeNodesSATFiles();
        discardSAT = false;
    }
    RemoveSelectionSATFiles();
    Velmo::kKinetraRunStateChanged.Broadcast();
}

void KinetraRunner::RecordActiveDeltas(Snapshot& snapshot) {
    // Cleared before the history test, so that a graph without a history gives an empty snapshot
    // and a later rollback does nothing. Otherwise the snapshot holds the graph's history and that
    // of each bake node.
    snapshot.clear();
    const auto record = [&](HistoryID history) {
        Gryph::DeltaID delta = static_cast<Gryph::DeltaID>(-1);
        Gryph::ReadOrDefault(Gryph::APIGetIdOfActiveDeltaReadOnly(history, delta));
        snapshot[history] = delta;
    };
    if (!graph.HasHistory())
        return;
    record(graph.GetHistory());
    std::map<std::string, HistoryID> bakes;
    Velmo::Kinetra::GetBakeNodeToHistoryMap(graph.GetHistory(), bakes);
    for (const auto& [id, history] : bakes)
        record(history);
}

// Called when Kinetra reports a save, so that a later discard goes back to that save and not to
// the start of the session.
void KinetraRunner::RecordAllActiveDeltas() {
    RecordActiveDeltas(sessionSnapshot);
    RecordActiveDeltas(bakeSnapshot);
}

void KinetraRunner::RollBackToDeltas(const Snapshot& snapshot) {
    for (const auto& [history, delta] : snapshot)
        Velmo::UI::ShowIfFailed(Gryph::APIUndoOrRedoHistoryToDelta(history, delta, true));
}
