// Selection nodes: the user picks model geometry, which Kinetra reads as SAT files; and the waits of tests.

#include "ui/visualprogramming/KinetraRunner.h"

#include "core/app/Testing.h"
#include "core/groupedit/GroupEdit.h"
#include "core/kinetra/Kinetra.h"
#include "core/notifications/UI.h"
#include "core/scripting/ConsoleLog.h"
#include "core/selection/Selection.h"
#include "core/tools/FilteredSelectionTool.h"
#include "core/tools/ToolManager.h"
#include "core/units/UnitType.h"
#include "gryph/Groups.h"
#include "gryph/Histories.h"
#include "gryph/Objects.h"
#include "gryph/Utils.h"
#include "gryph/journal/Journal.h"
#include "gryph/sat/Sat.h"
#include "lingvel/I18N.h"
#include "ui/visualprogramming/KinetraJournal.h"
#include "ui/visualprogramming/KinetraSelectionAction.h"

#include <QCoreApplication>

#include <chrono>
#include <cmath>
#include <thread>

// Turns the user's session into a picking session for the given nodes; FinishSelection is the
// counterpart that turns it back. The action gets only a weak pointer to this runner, so the
// runner must be owned by a shared pointer, or the picks have nowhere to go.
bool KinetraRunner::StartSelectMode(const Velmo::KinetraNodeRecords& nodes) {
    // Both values have to be read before the next two calls replace them.
    savedEditingPath = Velmo::GroupEdit::GetInContextEditingPath();
    savedSelection = Velmo::Selection::GetSelections();
    Velmo::GroupEdit::SetInContextEditingPath(GetCorrectPickingPath());
    Velmo::Selection::ClearSelections();
    showProperties = !graph.HasHistory();
    Velmo::ToolManager& tools = Velmo::ToolManager::Instance();
    tools.Clear();
    auto action = std::make_unique<Velmo::KinetraSelectionAction>(weak_from_this(), nodes);
    return tools.SetNewActiveTool(
        std::make_shared<Velmo::FilteredSelectionTool>(std::move(action), Velmo::ToolType::FilteredSelection, false));
}

bool KinetraRunner::StartSelectionNodeWizard(const std::string& nodeId) {
    const Velmo::KinetraNodeRecord node = graph.GetSelectionNode(nodeId);
    // An empty id in the record stops the wizard before the selection or the active tool is
    // touched.
    if (std::get<0>(node).empty())
        return false;
    StartSelectMode({node});
    return true;
}

// Brings the picks into one form, stores them in the graph, restores the session that
// StartSelectMode saved, writes the SAT files and only then runs or updates the graph. A null
// value, which the selection tool gives when nothing was picked, passes both loops untouched and
// still reaches the later steps.
void KinetraRunner::FinishSelection(const json& given, bool wait) {
    // Node id -> the text of its paths. A list of paths alone is the selection of the graph's one selection node,
    // and a node's paths may come as a list as well as its text.
    json selectedItems = given;
    const Velmo::KinetraNodeRecords nodes = graph.GetSelectionNodes(false);
    // For a single node "n1", the list ["a"] becomes {"n1": "[\"a\"]"}, the same form the
    // selection tool delivers.
    if (given.is_array() && nodes.size() == 1)
        selectedItems = json{{std::get<0>(nodes.front()), given.dump()}};
    else if (given.is_array())
        LogToConsoles("A selection without node ids needs a Kinetra graph with one selection node: " + given.dump());
    if (selectedItems.is_object())
        for (auto& [id, value] : selectedItems.items())
            if (value.is_array())
                value = value.dump();
    // The replay always waits for the run.
    const KinetraJournalRun journal("Velmo.Kinetra.FinishSelection",
                                    {KinetraJournalRun::Text(selectedItems), KinetraJournalRun::Text(true)});
    // Holds until the function returns, so it covers the restored selection and the run as well as
    // the loop below.
    const Gryph::GryphJournalingSuspend layers(Gryph::JournalType::VelmoLayers);
    if (selectedItems.is_object())
        for (const auto& [id, value] : selectedItems.items()) {
            // One bad entry is logged and passed over; the other nodes still get their paths.
            if (!value.is_string()) {
                LogToConsoles("The selection for the Kinetra node " + id + " is no list of paths: " + value.dump());
                continue;
            }
            graph.SetSelection(id, value.get<std::string>());
        }
    // Ends the tool when the picks came from elsewhere. When the tool itself is calling, its
    // finishing flag makes this do nothing.
    Velmo::KinetraSelectionAction::EndFor(this);
    // Restoring comes before the files are written, because WriteSelectionSATFiles may start
    // another picking session, which saves the path and selection it finds here.
    Velmo::GroupEdit::SetInContextEditingPath(savedEditingPath);
    Velmo::Selection::SetSelections(savedSelection);
    // False means that a file failed or that the user is now picking again for dead nodes. In both
    // cases the graph must not run yet; the new picks come back through this function.
    if (!WriteSelectionSATFiles())
        return;
    if (selectingFirst)
        RunGraph(true, false);
    else if (bakePending || !idle) {
        ActivateKinetra();
        Velmo::UI::ShowNotification(I18N::tr("VelmoUI", "Selection sent to Kinetra."),
                                    Velmo::NotificationType::Information, 8000);
        SetNodeValues(selectedItems, false);
    } else {
        if (!savedSelection.empty())
            Velmo::Selection::SetSelections(savedSelection);
        SetNodeValues(selectedItems, false);
    }
    // Returns at once unless a test is running and wait is set.
    WaitForKinetraForTesting(false, wait, false);
}

// Stores and sends the very same text, so the graph and the running nodes agree. It writes no SAT
// file.
bool KinetraRunner::SetSelection(const std::string& nodeId, const json& selection, bool wait) {
    const std::string text = selection.dump();
    graph.SetSelection(nodeId, text);
    return SetNodeValues(json{{nodeId, text}}, wait);
}

Velmo::KinetraNodeRecords KinetraRunner::GetDeadSelectionNodes() const {
    const Gryph::GroupInstancePath path = const_cast<KinetraRunner*>(this)->GetCorrectPickingPath();
    HistoryID history = Velmo::GroupEdit::GetEditingHistoryID();
    // A valid picking path leads to the history that its last object refers to; otherwise the
    // nodes are checked against the history being edited.
    if (path.IsValid())
        Gryph::ReadOrDefault(
            Gryph::APIGetGroupReferencedHistoryReadOnly(path.GetFinalHistoryID(), path.GetFinalObjectID(), history));
    return graph.DeadSelectionNodes(history);
}

// Writing and removing both get the name here, so a change to it keeps them on the same file.
std::string KinetraRunner::GetSelectionSATPath(const std::string& nodeId) {
    return GetWorkFolder() + "/" + Velmo::SafePathComponent(nodeId) + "_selection.sat";
}

// The old files go first, so a node whose selection is now empty or unreadable doesn't leave
// earlier geometry for Kinetra.
bool KinetraRunner::WriteSelectionSATFiles() {
    RemoveSelectionSATFiles();
    // A group that is inserted directly needs its selection as much as one that is placed.
    if (!graph.HasVelmoSelectionNodes(true))
        return true;
    const Velmo::KinetraNodeRecords dead = GetDeadSelectionNodes();
    // The user is asked again only while nothing runs or waits to bake. With editAfterBake set
    // there is no new picking, and the files are written from what the graph holds.
    if (!dead.empty() && idle && !bakePending) {
        graph.RemoveBakeNodesSATFiles();
        if (!editAfterBake) {
            StartSelectMode(dead);
            return false;
        }
    }
    bool ok = true;
    for (const Velmo::KinetraNodeRecord& node : graph.GetSelectionNodes(false)) {
        const std::string text = graph.GetSelection(std::get<0>(node));
        if (text.empty())
            continue;
        // With exceptions switched off, malformed text gives a discarded value, which is skipped
        // instead of throwing.
        const json selection = json::parse(text, nullptr, false);
        if (selection.is_discarded())
            continue;
        // A failure is remembered but doesn't stop the loop, so the remaining nodes still get
        // their files and the user sees one message at the end.
        if (const Gryph::Result written = WriteSelectionSAT(node, selection); !written) {
            LogToConsoles("Kinetra's selection could not be written: " + written.GetErrorString());
            ok = false;
        }
    }
    if (!ok)
        ShowRunMessage(4, static_cast<int>(Velmo::NotificationType::Error));
    return ok;
}

Gryph::Result KinetraRunner::WriteSelectionSAT(const Velmo::KinetraNodeRecord& node, const json& selection) {
    const Gryph::Utils::HistoryObjects objects(selection.dump());
    if (!objects.IsAlive())
        return {};
    const HistoryID source = objects.GetHistoryID();
    const std::string sat = GetSelectionSATPath(std::get<0>(node));
    // The factor is 1 when the current unit is the metre. For millimetres it is 304.8 / 0.3048 =
    // 1000, and the objects are enlarged before saving.
    const double factor = Velmo::OneFootToCurrentUnitType() / Velmo::kMetersPerFoot;
    if (graph.noScaling || std::abs(factor - 1) <= 1e-12)
        return Gryph::APISaveToFileReadOnly(source, objects.GetObjectIDs(), sat);
    // Scaling works on copies in a scratch history, so the model's own objects keep their size.
    HistoryID temporary = Gryph::INVALID_ID;
    if (Gryph::Result created = Gryph::APICreateHistory(temporary, false); !created)
        return created;
    // A failed copy or scaling writes nothing: Kinetra would get an empty or wrongly sized selection.
    Gryph::ObjectIDs copies;
    Gryph::Result saved = Gryph::APICopyOrSketchAndTransformObjects(source, temporary, objects.GetObjectIDs(), copies,
                                                                    Gryph::Transf3d::kIdentity, 1, false);
    // Each step runs only if the one before succeeded, so the first error is what the caller gets.
    if (saved)
        saved = Gryph::APITransformObjects(temporary, copies, Gryph::Transf3d::scaling(Gryph::Point3d::kNull, factor));
    if (saved)
        saved = Gryph::APISaveToFileReadOnly(temporary, copies, sat);
    // The scratch history goes whatever the save gave; nothing refers to it, so its deletion cannot fail.
    (void)Gryph::APIDeleteHistory(temporary);
    return saved;
}

void KinetraRunner::RemoveSelectionSATFiles() {
    // The overload with an error code doesn't throw, and a file that isn't there is no error.
    std::error_code error;
    for (const Velmo::KinetraNodeRecord& node : graph.GetSelectionNodes(false))
        std::filesystem::remove(GetSelectionSATPath(std::get<0>(node)), error);
}

// Clearing the two wait flags is also what lets a running WaitForKinetraForTesting return true.
void KinetraRunner::ClearTestWaits() {
    loadedWait = evaluatedWait = waitTimedOut = false;
}

// Blocks a test until the awaited flags are cleared or 30 seconds have passed. Outside tests it
// returns true and leaves the flags alone.
bool KinetraRunner::WaitForKinetraForTesting(bool loaded, bool evaluated, bool sandboxStarted) {
    if (!Velmo::Testing::IsRunning())
        return true;
    waitTimedOut = false;
    loadedWait = loaded;
    evaluatedWait = evaluated;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    const auto pump = [&](const std::function<bool()>& done) {
        while (!done() && std::chrono::steady_clock::now() < end) {
            // This thread is held here, so its events are handled by hand every 100 ms; without
            // that, handlers that run on it could never clear a flag.
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            QCoreApplication::processEvents();
        }
        // Asking once more after the deadline lets a condition met in the last round count as
        // success.
        return done();
    };
    // These two take precedence: sandboxStarted is looked at only when both are false. A flag not
    // asked for starts out false and so doesn't hold up the wait.
    if (loaded || evaluated) {
        if (!pump([&] { return !loadedWait && !evaluatedWait; })) {
            waitTimedOut = true;
            return false;
        }
        return true;
    }
    if (sandboxStarted)
        return pump([&] { return bakePending || !idle; });
    return true;
}
