// The shared model: the host orders every edit, and a joining or lost guest gets the whole model.

#include "core/collaboration/Client.h"

#include "core/document/Document.h"
#include "core/notifications/UI.h"
#include "gryph/storage/Patch.h"
#include "gryph/storage/Serialization.h"
#include "lingvel/I18N.h"

namespace Velmo::Collaboration {
namespace {

/// A joining guest gets the model in pieces of this size, to show its progress.
constexpr std::size_t kModelPieceSize = 1 << 20;

} // namespace

// Frames are handled strictly in order of arrival, so a new one goes to the back even when the
// queue could be drained at once.
void Client::Queue(Frame frame) {
    incoming.push_back(std::move(frame));
    ProcessIncoming();
}

void Client::ProcessIncoming() {
    while (!incoming.empty() && connected) {
        // A patch or model must not land inside an open transaction, so the frames stay queued in
        // order and the timer is set for 10 ms.
        if (Gryph::CurrentModel().InTransaction()) {
            incomingTimer.start(10);
            return;
        }
        // The frame leaves the queue before its handler runs, so a handler that leads back here
        // cannot meet it twice.
        const Frame frame = std::move(incoming.front());
        incoming.erase(incoming.begin());
        const std::string type = Text(frame.header, "type");
        if (type == "model")
            OnModelPiece(frame);
        else if (type == "patch")
            OnPatch(frame);
        else if (type == "edit" && isHost)
            OnEdit(frame);
    }
    incomingTimer.stop();
}

void Client::Observe() {
    observer = std::make_unique<Gryph::ModelObserver>(
        [this](const std::vector<Gryph::ModelChangeData>& changes) { OnModelChange(changes); });
}

bool Client::IsLasting(const std::vector<Gryph::ModelChangeData>& changes) {
    return std::ranges::any_of(changes, [](const Gryph::ModelChangeData& change) {
        return change.HasDeltas() || change.kind == Gryph::ChangeKind::HistoryCreated;
    });
}

// The first test keeps changes that came from the host from going back as edits of this guest.
// OnEdit leaves applyingRemote unset, so a guest's edit that the host applies passes through here
// and goes out as a numbered patch under that guest's author pair.
void Client::OnModelChange(const std::vector<Gryph::ModelChangeData>& changes) {
    if (applyingRemote || !connected || !IsLasting(changes))
        return;
    const std::string patch = Gryph::WritePatch(Gryph::CurrentModel(), changes);
    if (isHost) {
        ++sequence;
        Send({{{"type", "patch"}, {"seq", sequence}, {"author", author.first}, {"edit", author.second}}, patch});
    } else if (!awaitingModel) {
        // Remembered until the host's patch with this number comes back; OnPatch then knows that
        // the model already has it.
        localEdits.insert(++nextEdit);
        Send({{{"type", "edit"}, {"edit", nextEdit}}, patch});
    }
}

void Client::OnEdit(const Frame& frame) {
    const std::uint64_t from = Number(frame.header, "peer");
    const std::uint64_t edit = Number(frame.header, "edit");
    // Numbers must rise per guest: once edit 2 was seen, edit 1 is dropped without an answer. A
    // refused number is spent too, as it is recorded before the patch is tried.
    if (from == 0 || edit <= lastEdits[from])
        return; // out of order: dropped
    lastEdits[from] = edit;
    author = {from, edit};
    const Gryph::Result result = Gryph::ApplyPatch(frame.body);
    author = {0, 0};
    if (!result)
        Send({{{"type", "refused"}, {"to", from}, {"edit", edit}}, {}});
}

void Client::OnPatch(const Frame& frame) {
    if (awaitingModel)
        return;
    const std::uint64_t seq = Number(frame.header, "seq");
    if (seq <= sequence)
        return;
    // With sequence 5, patch 5 or lower is old news, 6 is next, and 7 shows that 6 was missed,
    // which only the whole model can repair.
    if (seq != sequence + 1)
        return RequestModel();
    sequence = seq;
    if (Number(frame.header, "author") == peer && localEdits.erase(Number(frame.header, "edit")))
        return;
    applyingRemote = true;
    const Gryph::Result result = Gryph::ApplyPatch(frame.body);
    applyingRemote = false;
    if (!result)
        RequestModel(); // it clashed with an edit of ours that the host has not yet seen
}

void Client::OnRefused(std::uint64_t edit) {
    // The number is gone when a model was requested since, which forgets the pending edits; the
    // refusal then needs no second request.
    if (!localEdits.erase(edit))
        return;
    UI::ShowNotification(Tr("Your last edit no longer applied to the shared model, so it was undone."),
                         NotificationType::Warning);
    RequestModel();
}

void Client::RequestModel() {
    // Until a complete model has come, OnPatch drops patches and OnModelChange sends no edits.
    awaitingModel = true;
    localEdits.clear();
    modelPieces.clear();
    Send({{{"type", "resync"}}, {}});
}

void Client::SendModel(std::uint64_t guest) {
    if (guest == 0)
        return;
    const std::string model = Gryph::WriteModel(Gryph::CurrentModel(), false);
    const std::size_t total = model.size();
    // A model of 2.5 MiB goes out in pieces at offsets 0, 1 MiB and 2 MiB, the last one half full.
    // The test for offset 0 lets an empty model still send one piece.
    for (std::size_t offset = 0; offset == 0 || offset < total; offset += kModelPieceSize)
        Send({{{"type", "model"},
               {"to", guest},
               {"seq", sequence},
               {"idBase", idBase},
               {"offset", offset},
               {"total", total}},
              model.substr(offset, kModelPieceSize)});
}

void Client::ReportProgress(double progress) {
    kCollaborationInitProgressUpdated.Broadcast(progress);
    kCollaborationLoadProgressUpdated.Broadcast(progress);
}

void Client::OnModelPiece(const Frame& frame) {
    if (!awaitingModel)
        return;
    const std::uint64_t offset = Number(frame.header, "offset");
    const std::uint64_t total = Number(frame.header, "total");
    if (offset != modelPieces.size() || total > kMaximumModelSize || offset + frame.body.size() > total) {
        modelPieces.clear();
        return RequestModel();
    }
    modelPieces += frame.body;
    if (modelPieces.size() < total) {
        ReportProgress(double(modelPieces.size()) / double(total));
        return;
    }
    Document::Content content;
    const std::string bytes = std::move(modelPieces);
    modelPieces.clear();
    if (!Gryph::ReadModel(bytes, content.model))
        return Fail(Reason::ByServer);
    // A guest gets its observer with its first complete model, so none yet means that this is the
    // first and the session is to be announced.
    const bool first = !observer;
    observer.reset();
    applyingRemote = true;
    Document::Replace(std::move(content));
    applyingRemote = false;
    idBase = Number(frame.header, "idBase");
    // Neighbouring peers get adjoining ranges: with idBase 10, peer 2 starts at 12 << kIdRangeBits
    // and ends where peer 3 starts.
    Gryph::CurrentModel().SetIdRange((idBase + peer) << kIdRangeBits, (idBase + peer + 1) << kIdRangeBits);
    sequence = Number(frame.header, "seq");
    awaitingModel = false;
    localEdits.clear();
    Observe();
    ReportProgress(1.0);
    if (first)
        kCollabSessionInit.Broadcast();
}

} // namespace Velmo::Collaboration
