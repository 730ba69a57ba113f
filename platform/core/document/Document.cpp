/*
 * Keeps track of whether the open document differs from its file, and tells the areas and
 * listeners of its changes. The kernel's observer delivers batches to OnModelChanged, which first
 * updates the record of changes and then announces them. Replace swaps in a whole new document
 * with the observer mostly muted, then takes the new model as the saved state and announces it
 * once. The state is shared by the whole process and is emptied by Stop, except for the revision,
 * which only grows.
 */
#include "core/document/Document.h"

#include "core/app/AppMessages.h"
#include "core/app/CoreAreas.h"
#include "core/document/Model.h"
#include "core/document/SketchSettings.h"
#include "core/messages/MessageListener.h"
#include "core/undo/UndoManagement.h"
#include "core/undo/UndoRecorder.h"
#include "gryph/Groups.h"

namespace Velmo {

VELMO_DEFINE_MESSAGE(kModelChanged);
VELMO_DEFINE_MESSAGE(kModelChangesTold);
VELMO_DEFINE_MESSAGE(kLoadComplete);
VELMO_DEFINE_MESSAGE(kSceneModifiedStateChanged);
VELMO_DEFINE_MESSAGE(kHistoryDeletedForModelTreeOnly);

namespace {

using Gryph::ChangeKind;

/// How the document differs from its file.
struct Changes {
    /// The active delta of each history in the file.
    std::map<Gryph::HistoryID, Gryph::DeltaID> savedDeltas;
    std::set<Gryph::HistoryID> changedHistories;
    // Such a change has no delta to compare, so undoing does not clear it; saving or replacing the
    // document does.
    bool outsideKernel = false;
};

Changes changes;
// The state last broadcast, so that listeners hear only of a real change.
bool announcedModified = false;
bool loading = false;
std::uint64_t revision = 0;
std::optional<Gryph::ModelObserver> observer;
std::optional<MessageListener> listener;

void AnnounceModifiedState() {
    if (std::exchange(announcedModified, Model::IsModified()) != Model::IsModified())
        kSceneModifiedStateChanged.Broadcast();
}

// With delta 5 in the file, an edit to delta 6 adds the history to the changed ones, and an undo
// back to 5 removes it. The revision grows both times.
void TrackChange(const Gryph::ModelChangeData& change) {
    if (!change.HasDeltas() || !Document::IsDocumentHistory(change.history))
        return;
    ++revision;
    if (Gryph::CurrentModel().Get(change.history).ActiveDelta() == changes.savedDeltas[change.history])
        changes.changedHistories.erase(change.history);
    else
        changes.changedHistories.insert(change.history);
}

void OnModelChanged(const std::vector<Gryph::ModelChangeData>& batch) {
    // A document that is being loaded is announced once it is complete.
    if (loading && batch.front().kind != ChangeKind::ModelEmptying)
        return;
    // The whole batch is tracked before anyone is told, so that a listener that asks for the
    // modified state or the revision gets the new one.
    std::ranges::for_each(batch, TrackChange);
    for (const auto& change : batch)
        ForEachArea(&Area::modelChanged, change);
    for (const auto& change : batch) {
        kModelChanged.Broadcast(change);
        if (change.kind == ChangeKind::HistoryDeleted)
            kHistoryDeletedForModelTreeOnly.Broadcast(change.history);
    }
    // An undo or a redo over several histories rolls one at a time, and its changes are all told once it has ended.
    if (!UndoManagement::IsInRollingMultipleHistories())
        kModelChangesTold.Broadcast();
    AnnounceModifiedState();
}

// Makes the present state the saved one, for every history of the model, and drops changes made
// outside the kernel too.
void ForgetChanges() {
    changes = {};
    const Gryph::Model& model = Gryph::CurrentModel();
    for (const Gryph::HistoryID history : model.HistoryIds())
        changes.savedDeltas[history] = model.Get(history).ActiveDelta();
}

Gryph::ModelChangeData ModelReplaced() {
    return {.history = Model::GetHistoryID(), .kind = ChangeKind::ModelReplaced};
}

void Start() {
    observer.emplace(OnModelChanged);
    // Scripts and plug-ins make groups through the kernel too, and theirs are named as the tools' are.
    Gryph::SetNewGroupHandler(Model::NameNewGroup);
    // The panels are made after the first sketch.
    listener.emplace().On(kAppUIInitialized, Document::Announce);
    listener->On(kUndoRedoMultipleHistoriesEnded, [] { kModelChangesTold.Broadcast(); });
    SketchSettings::RegisterCommands();
}

void Stop() {
    Gryph::SetNewGroupHandler({});
    observer.reset();
    listener.reset();
    changes = {};
    announcedModified = false;
}

} // namespace

Area DocumentArea() {
    return {.name = "sketch",
            .initialize = Start,
            .terminate = Stop,
            .reset = SketchSettings::Reset,
            .save = SketchSettings::Save,
            .load = SketchSettings::Load};
}

// The areas drop previews and close while the old model is still in place. The restore functions
// run after the reset, which would otherwise wipe what they bring back.
void Document::Replace(Content content) {
    ForEachArea(&Area::dropPreview);
    ForEachArea(&Area::closing);

    loading = true;
    Gryph::ReplaceCurrentModel(std::move(content.model));
    ForEachArea(&Area::reset);
    for (const auto& restore : content.restore)
        restore();
    UndoManagement::FinishLoading();
    // Comes after the restore functions, so that what they did to the model counts as saved and
    // the document opens unmodified.
    ForgetChanges();
    ++revision;
    // Cleared before anything is announced, so that listeners may mark the document modified
    // again.
    loading = false;

    ForEachArea(&Area::modelChanged, ModelReplaced());
    Announce();
}

bool Document::IsLoading() {
    return loading;
}

void Document::Announce() {
    kModelChanged.Broadcast(ModelReplaced());
    kModelChangesTold.Broadcast();
    kLoadComplete.Broadcast();
    ForEachArea(&Area::loaded);
    kUnitTypeChanged.Broadcast(Model::GetUnitTypeCurrent());
    // Set before the broadcast below, which is sent even when the state is unchanged, as a new
    // panel has not heard it yet.
    announcedModified = Model::IsModified();
    kSceneModifiedStateChanged.Broadcast();
}

// The revision stays as it is, since saving changes no content.
void Document::MarkSaved() {
    ForgetChanges();
    AnnounceModifiedState();
}

std::uint64_t Document::GetRevision() {
    return revision;
}

// An id that the model does not hold gives false, so changes of a deleted history are not tracked.
bool Document::IsDocumentHistory(Gryph::HistoryID history) {
    const Gryph::History* found = Gryph::CurrentModel().Find(history);
    return found && (history == Model::GetHistoryID() || found->IsGroupDefinition());
}

std::uint64_t Model::GetHistoryID() {
    return Gryph::Model::kRootHistory;
}

bool Model::IsModified() {
    return changes.outsideKernel || !changes.changedHistories.empty();
}

// Ignored while loading, when areas restoring their state would otherwise leave a fresh document
// modified.
void Model::MarkModified() {
    if (loading)
        return;
    changes.outsideKernel = true;
    ++revision;
    AnnounceModifiedState();
}

} // namespace Velmo
