/*
 * Keeps the process-wide registry of runners and the parts of a runner that follow the model: its
 * set-up and teardown, the path under which its group lies, its reaction to undo and selection
 * messages, and its notices. The static calls either look a runner up or create it on demand, then
 * pass the work on to it. A runner without a history sits in the unbound slot and in the map until
 * EnsureKinetraHistory files it under a real one. The picking path follows the user's selection
 * while the runner is at rest and stays frozen while it works.
 */
#include "ui/visualprogramming/KinetraRunner.h"

#include "core/app/Testing.h"
#include "core/document/Model.h"
#include "core/files/Files.h"
#include "core/groupedit/GroupEdit.h"
#include "core/ipc/CmdProcessor.h"
#include "core/kinetra/Kinetra.h"
#include "core/notifications/Failures.h"
#include "core/notifications/UI.h"
#include "core/selection/Selection.h"
#include "core/system/FileSystem.h"
#include "gryph/Groups.h"
#include "gryph/Histories.h"
#include "gryph/ModelChangeData.h"
#include "gryph/Objects.h"
#include "lingvel/I18N.h"
#include "ui/mainwindow/QtMainWindow.h"
#include "ui/visualprogramming/KinetraSelectionAction.h"

#include <QCoreApplication>
#include <QUuid>

#include <sys/stat.h>

// A type must be known to Qt's meta-type system before Qt can copy it into a queued call, and
// DoServerCommand takes its json by value.
Q_DECLARE_METATYPE(json)

namespace {

using Registry = std::map<Gryph::HistoryID, std::shared_ptr<KinetraRunner>>;

/// Runners go with the sketch they belong to, and before the application.
struct RegistryKeeper : Velmo::MessageListener {
    RegistryKeeper() {
        On(Velmo::kNewModelRequested, [] { KinetraRunner::ClearKinetraRunners(); });
        // Post routines run while the QCoreApplication is being destroyed. Without this the
        // runners, which own timers and threads, would live on until static destruction.
        qAddPostRoutine(KinetraRunner::ClearKinetraRunners);
    }
};

Registry& Runners() {
    static Registry runners;
    // Built on the first use of the registry, so the hooks exist before a runner can be filed. Its
    // constructor must not call Runners() itself, as that would re-enter this initialisation; it
    // only registers callbacks.
    static RegistryKeeper keeper;
    return runners;
}

std::shared_ptr<KinetraRunner>& UnboundRunner() {
    static std::shared_ptr<KinetraRunner> runner;
    return runner;
}

// Looks up without creating, so that a mere query does not start a runner with a pipe folder of
// its own. INVALID_ID gives null even while an unbound runner is filed under that key.
std::shared_ptr<KinetraRunner> FindRunner(Gryph::HistoryID history) {
    if (history == Gryph::INVALID_ID)
        return nullptr;
    const auto found = Runners().find(history);
    return found == Runners().end() ? nullptr : found->second;
}

const std::string kLearnMore =
    "<br><br><a style=\"color:#FFFFFF\" href=\"https://velmo.app/kinetra\">Learn more about Velmo + Kinetra</a>.";

} // namespace

KinetraRunner::KinetraRunner(HistoryID history) : graph(history), mainWindow(GetMainWindow()) {
    // The signal can come from a watch thread; the queued connection moves the slot to the thread
    // this object lives in.
    connect(this, &KinetraRunner::KinetraFinishedSignal, this, &KinetraRunner::KinetraFinishedSlot,
            Qt::QueuedConnection);
    // Each runner's link lies in a folder that only its own Kinetra learns of.
    pipeFolder = Velmo::FileSystem::GetRuntimeFolder() + "kinetra-" +
                 QUuid::createUuid().toString(QUuid::Id128).toStdString() + "/";
    // The mode gives read, write and search rights to the owner alone.
    mkdir(pipeFolder.c_str(), S_IRWXU);
    UpdatePickingPath();
    CopyVelmoPackage();
    Velmo::MessageBroadcaster::SubscribeToMessage(this, Velmo::kModelChanged);
    Velmo::MessageBroadcaster::SubscribeToMessage(this, Velmo::kSelectionsChanged);
}

KinetraRunner::~KinetraRunner() {
    // The timer stops first so that no bake starts during teardown. The folder goes last because
    // the link that ExitKinetra ends has its pipes there, and the error_code overload keeps a
    // failed removal from throwing out of the destructor.
    bakeTimer.stop();
    ExitKinetra(false);
    Velmo::KinetraSelectionAction::EndIfOrphaned();
    std::error_code error;
    std::filesystem::remove_all(pipeFolder, error);
}

std::shared_ptr<KinetraRunner> KinetraRunner::GetRunnerForHistory(HistoryID history) {
    // The subscript makes an empty slot for a new history, and the reference lets the new runner
    // be stored in it without a second lookup.
    std::shared_ptr<KinetraRunner>& runner = Runners()[history];
    if (!runner)
        runner = std::make_shared<KinetraRunner>(history);
    return runner;
}

// A new unbound runner takes the place of the previous one in both slots; the old one lives on
// only while someone else holds it.
std::shared_ptr<KinetraRunner> KinetraRunner::CreateUnboundRunner() {
    UnboundRunner() = std::make_shared<KinetraRunner>(Gryph::INVALID_ID);
    Runners()[Gryph::INVALID_ID] = UnboundRunner();
    return UnboundRunner();
}

void KinetraRunner::ClearKinetraRunners() {
    // Runners end their links while they go, so they leave the registry first.
    Registry runners = std::exchange(Runners(), {});
    UnboundRunner().reset();
    runners.clear();
}

bool KinetraRunner::IsCurrentRunnerBusy() {
    const std::shared_ptr<KinetraRunner> runner = FindRunner(Velmo::Kinetra::GetKinetraHistoryInCurrentContext());
    return runner && runner->IsBusy();
}

bool KinetraRunner::SetNodeValuesForHistory(HistoryID history, const json& values, bool wait) {
    // Unlike the queries further down, the two setters create the runner when the history has none
    // yet.
    return GetRunnerForHistory(history)->SetNodeValues(values, wait);
}

bool KinetraRunner::SetSelectionForHistory(HistoryID history, const std::string& nodeId, const json& selection,
                                           bool wait) {
    return GetRunnerForHistory(history)->SetSelection(nodeId, selection, wait);
}

bool KinetraRunner::IsRunningOrBakingForHistory(HistoryID history) {
    const std::shared_ptr<KinetraRunner> runner = FindRunner(history);
    return runner && runner->IsRunningOrBaking();
}

bool KinetraRunner::IsSandboxRunningForHistory(HistoryID history) {
    const std::shared_ptr<KinetraRunner> runner = FindRunner(history);
    return runner && runner->IsSandboxRunning();
}

// Returns nothing, so callers test graph.HasHistory() afterwards; it is still false when the
// history could not be created, and the user has then seen the error.
void KinetraRunner::EnsureKinetraHistory() {
    if (!graph.HasHistory()) {
        HistoryID history = Gryph::INVALID_ID;
        if (!Velmo::UI::ShowIfFailed(Gryph::APICreateHistory(history, true)))
            return;
        graph.SetHistory(history);
    }
    if (!graph.HasHistory())
        return;
    // The map holds this runner under its history; the unbound slot lets go of it only when it is this runner.
    Runners()[graph.GetHistory()] = shared_from_this();
    if (UnboundRunner().get() == this)
        UnboundRunner().reset();
}

// Finds the path that contains this Kinetra group. With A/K/B selected, where K is an instance of
// this graph's history, B does not match, K does, and the result is A. Without a match the walk
// runs out and leaves an invalid path, which stands for the top of the model.
Gryph::GroupInstancePath KinetraRunner::GetCorrectPickingPath() {
    // While a selection, a direct insert, a bake or an editing session is under way, the stored
    // path must not follow the user's clicks.
    if (selectingFirst || insertDirectly || bakePending || !idle)
        return pickingPath;
    const Gryph::GroupInstancePaths selected = Velmo::Selection::GetSelections();
    Gryph::GroupInstancePath candidate =
        selected.empty() ? Velmo::GroupEdit::GetInContextEditingPath() : selected.front();
    while (candidate.IsValid()) {
        const Gryph::ObjectHistoryID last = candidate.GetFinalObjectHistoryID();
        HistoryID referenced = Gryph::INVALID_ID;
        Gryph::ReadOrDefault(Gryph::APIGetGroupReferencedHistoryReadOnly(last.history, last.object, referenced));
        // Stepping up before the test makes the loop stop at the parent of the matching instance,
        // not at the instance.
        candidate = candidate.Parent();
        if (referenced == graph.GetHistory() && Velmo::Kinetra::IsKinetraHistory(referenced))
            break;
    }
    pickingPath = candidate;
    return pickingPath;
}

void KinetraRunner::UpdatePickingPath() {
    // A graph without a history has no instance to search for, so the context being edited becomes
    // the place for its future group.
    pickingPath = graph.HasHistory() ? GetCorrectPickingPath() : Velmo::GroupEdit::GetInContextEditingPath();
}

Gryph::HistoryID KinetraRunner::GetPickedGroupHistory() {
    const Gryph::GroupInstancePath path = GetCorrectPickingPath();
    if (!path.IsValid())
        return Velmo::GroupEdit::GetEditingHistoryID();
    HistoryID referenced = Gryph::INVALID_ID;
    Gryph::ReadOrDefault(
        Gryph::APIGetGroupReferencedHistoryReadOnly(path.GetFinalHistoryID(), path.GetFinalObjectID(), referenced));
    return referenced;
}

// Reads the stored path without refreshing it, and falls back to the model's main history, where
// GetPickedGroupHistory falls back to the history being edited.
Gryph::HistoryID KinetraRunner::GetParentHistory() const {
    if (!pickingPath.IsValid())
        return Velmo::Model::GetHistoryID();
    HistoryID referenced = Gryph::INVALID_ID;
    Gryph::ReadOrDefault(Gryph::APIGetGroupReferencedHistoryReadOnly(pickingPath.GetFinalHistoryID(),
                                                                     pickingPath.GetFinalObjectID(), referenced));
    return referenced;
}

void KinetraRunner::EnterPickingContext() {
    Velmo::GroupEdit::SetInContextEditingPath(GetCorrectPickingPath());
}

bool KinetraRunner::RelaunchSandbox() {
    if (editOriginal)
        graph.ClearSelectionNodesSelection();
    return LaunchSandboxForEdit(Velmo::Testing::IsRunning());
}

void KinetraRunner::ReceiveMessage(const Velmo::MessageStruct& message, const Velmo::MessagePayloadStruct& payload) {
    if (&message == &Velmo::kModelChanged) {
        const Gryph::ModelChangeData& change = Velmo::kModelChanged.extract(payload);
        if (!graph.HasHistory() || change.history == Gryph::INVALID_ID)
            return;
        // Undo and redo can change the graph stored in the history, so the copy in memory is read
        // again, but not under a pending bake or an open session.
        if (change.history == graph.GetHistory() &&
            (change.kind == Gryph::ChangeKind::Undo || change.kind == Gryph::ChangeKind::Redo) && !bakePending && idle)
            ReloadGraphFromHistory();
    } else if (&message == &Velmo::kSelectionsChanged && showProperties) {
        // Armed by PlaceKinetraGroup for one selection change only; the flag drops even when the
        // new selection is something else.
        showProperties = false;
        const Gryph::GroupInstancePaths& selected = Velmo::Selection::Selected();
        if (selected.size() == 1 && mainWindow) {
            const Gryph::ObjectHistoryID last = selected.front().GetFinalObjectHistoryID();
            Gryph::nObjectType type{};
            HistoryID referenced = Gryph::INVALID_ID;
            if (Gryph::APIGetObjectTypeReadOnly(last.history, last.object, type) &&
                type == Gryph::nObjectType::Instance &&
                Gryph::APIGetGroupReferencedHistoryReadOnly(last.history, last.object, referenced) &&
                referenced == graph.GetHistory())
                mainWindow->ShowPropertiesDock();
        }
    }
    if (messageSubscriptions.contains(message.GetName()))
        SendCommand({{"cmd", "velmoMessage"}, {"params", {{"message", message.GetName()}}}});
}

void KinetraRunner::ShowRunMessage(int which, int type) {
    static const char* const kTexts[] = {
        "Please add at least one <b>SendToVelmo</b> node to this Kinetra graph,\n connect it to the geometry node(s) "
        "you want to generate in Velmo, and try again. ",
        "Velmo did not receive geometry from Kinetra.\nEnsure at least one <b>SendToVelmo</b> node is receiving "
        "geometry, or check for errors in the graph, and try again. ",
        "Changes weren't saved in Kinetra, so undoing back to the last saved Kinetra graph state.",
        "Velmo did not receive geometry from Kinetra.\nEnsure at least one <b>SendToVelmo</b> node is receiving "
        "geometry, or check for errors in the graph, and try again. ",
        "The selected Velmo geometry is invalid or cannot be used. \nPlease specify a new selection for this "
        "SelectFromVelmo node.",
        "The Kinetra graph needs to be saved for new SelectFromVelmo nodes to function. \n Please save the Kinetra "
        "file and try again.",
        "Cannot modify this Kinetra graph. \n This directory is read-only.",
    };
    // The bounds match the seven texts above. Texts 1 and 3 read the same, but only 0 and 1 get
    // the link.
    if (which < 0 || which > 6)
        return;
    // Translation comes before the line breaks are replaced, because the lookup key is the literal
    // with its newlines.
    std::string text = I18N::tr("VelmoUI", kTexts[which]);
    for (std::size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at))
        text.replace(at, 1, "<br>");
    if (which <= 1)
        text += kLearnMore;
    Velmo::UI::ShowNotification(text, static_cast<Velmo::NotificationType>(type), 8000);
}
