/*
 * Turns the net changes of each history into id steps, a fingerprint of each record before and the
 * full record after, then replays them on another model. Both directions share one field order, so
 * a change to WritePatch needs the same change in ApplyPatch or ApplyChanges. The fingerprints are
 * compared before each record is replaced, and the checks on whole histories run after.
 */
#include "gryph/storage/Patch.h"

#include "gryph/Validity.h"
#include "gryph/model/Placements.h"
#include "gryph/model/Transaction.h"
#include "gryph/storage/Codec.h"

namespace Gryph {
namespace {

constexpr std::string_view kSignature = "GRYPHPAT";

/// Stands for a record, or for its absence, when two copies of a model are compared.
std::uint64_t Fingerprint(const Record* record) {
    Encoder out({});
    out.OptionalRecord(record);
    return record ? Checksum(out.Finish()) : 0;
}

std::vector<Change> ChangesOf(const History& history, const ModelChangeData& news) {
    if (!news.HasDeltas())
        return {};
    std::vector<Change> changes = CombineChanges(history, history.DeltaRange(news.firstDelta, news.lastDelta));
    // An undo runs the deltas backwards: for one that created a record, the patch carries that
    // record's fingerprint and no record after, so the receiver erases it.
    if (news.kind == ChangeKind::Undo)
        for (Change& change : changes)
            std::swap(change.before, change.after);
    return changes;
}

void ApplyChanges(Decoder& in, History& history) {
    std::vector<Change> changes;
    ObjectID previous = 0;
    for (std::size_t left = in.Count(); left > 0; --left) {
        const ObjectID id = previous + in.Number();
        // Refuses a zero step, which would repeat an id, and a sum that wraps around.
        Require(id > std::exchange(previous, id), "The change is inconsistent.");
        const RecordPtr before = history.Share(id);
        Require(in.Number() == Fingerprint(before.get()), "The objects have been changed in the meantime.");
        if (const RecordPtr after = in.OptionalRecord(id))
            history.Put(*after);
        else
            history.Erase(id);
        changes.push_back({before, history.Share(id)});
    }
    CheckChanges(history, changes);
}

} // namespace

std::string WritePatch(const Model& model, const std::vector<ModelChangeData>& changes) {
    std::vector<const ModelChangeData*> lasting;
    // A new history is kept even without deltas, so that the receiver creates it empty.
    for (const ModelChangeData& news : changes)
        if ((news.HasDeltas() || news.kind == ChangeKind::HistoryCreated) &&
            (news.history == Model::kRootHistory || model.Get(news.history).IsGroupDefinition()))
            lasting.push_back(&news);

    Encoder out(kSignature);
    out.Number(lasting.size());
    for (const ModelChangeData* news : lasting) {
        const std::vector<Change> steps = ChangesOf(model.Get(news->history), *news);
        out.Number(news->history);
        out.Number(steps.size());
        ObjectID previous = 0;
        for (const Change& step : steps) {
            // Ids 5, 9 and 12 are written as 5, 4 and 3, which relies on ascending order.
            out.Number(step.Either().id - previous);
            previous = step.Either().id;
            out.Number(Fingerprint(step.before.get()));
            out.OptionalRecord(step.after.get());
        }
    }
    return out.Finish();
}

Result ApplyPatch(std::string_view bytes) {
    return Edit(Model::kRootHistory, [&](History& root) {
        Model& model = root.GetModel();
        Decoder in(kSignature, bytes);
        for (std::size_t left = in.Count(); left > 0; --left) {
            const HistoryID id = in.Number();
            ApplyChanges(in, model.Find(id) ? model.Get(id) : model.CreateHistory(true, id));
        }
        in.RequireEnd();
        // Waits until all histories are filled, since a group may place one that comes later in
        // the patch.
        CheckNesting(root);
    });
}

} // namespace Gryph
