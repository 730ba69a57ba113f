#include "gryph/storage/Serialization.h"

#include "gryph/Validity.h"
#include "gryph/model/Placements.h"
#include "gryph/model/Threads.h"
#include "gryph/model/Transaction.h"
#include "gryph/storage/Codec.h"

#include <algorithm>

namespace Gryph {
namespace {

constexpr std::string_view kSignature = "GRYPHMDL";

using Visit = std::function<void(const Record&)>;

/// The records of one history as they were before the open transactions. A history that they have not changed is
/// read as it is written, since a list of its records would take as much memory as its ids.
class Table {
public:
    Table(const History& history, const std::vector<Change>& pending) : history(history) {
        if (pending.empty())
            return;
        std::vector<const Record*> records = history.Records();
        std::erase_if(records, [&](const Record* record) {
            return std::ranges::binary_search(pending, record->id, {},
                                              [](const Change& change) { return change.Either().id; });
        });
        for (const Change& change : pending)
            if (change.before)
                records.push_back(change.before.get());
        std::ranges::sort(records, {}, [](const Record* record) { return ObjectID(record->id); });
        committed = std::move(records);
    }

    /// Consecutive records, ascending, that may be read on a thread of their own.
    struct Run {
        std::size_t count;
        /// The id of the record before the first, or 0.
        ObjectID before;
        std::function<void(const Visit&)> forEach;
    };

    /// All records, in runs of about `size`.
    std::vector<Run> Runs(std::size_t size) const {
        std::vector<Run> runs;
        ObjectID before = 0;
        if (committed) {
            const std::span<const Record* const> all = *committed;
            for (std::size_t start = 0; start < all.size(); start += size) {
                const auto run = all.subspan(start, std::min(size, all.size() - start));
                runs.push_back({run.size(), before, [run](const Visit& visit) {
                                    for (const Record* record : run)
                                        visit(*record);
                                }});
                before = run.back()->id;
            }
            return runs;
        }
        for (History::Run& run : history.Runs(size)) {
            const ObjectID last = run.Last();
            runs.push_back({run.Count(), before, [run = std::move(run)](const Visit& visit) { run.ForEach(visit); }});
            if (last != INVALID_ID)
                before = last;
        }
        return runs;
    }

    /// The histories that its groups place.
    std::vector<HistoryID> Placed() const {
        std::vector<HistoryID> placed;
        if (!committed) {
            for (ObjectID group : history.AllOfType(nObjectType::Group))
                placed.push_back(history.DataOf<GroupData>(group).history);
        } else {
            for (const Record* record : *committed)
                if (const auto* group = record->TryAs<GroupData>())
                    placed.push_back(group->history);
        }
        return placed;
    }

private:
    const History& history;
    std::optional<std::vector<const Record*>> committed;
};

/// The root, what it places and, with deltas, every other definition, since undo may place it again.
std::map<HistoryID, Table> TablesToWrite(const Model& model, bool withDeltas) {
    std::vector<HistoryID> wanted{Model::kRootHistory};
    for (HistoryID id : model.HistoryIds())
        if (withDeltas && model.Get(id).IsGroupDefinition())
            wanted.push_back(id);
    auto pending = model.PendingChanges();
    std::map<HistoryID, Table> tables;
    for (std::size_t i = 0; i < wanted.size(); ++i)
        if (const History* history = model.Find(wanted[i]); history && !tables.contains(wanted[i])) {
            const Table& table = tables.try_emplace(history->Id(), *history, pending[history->Id()]).first->second;
            for (HistoryID placed : table.Placed())
                wanted.push_back(placed);
        }
    return tables;
}

/// Of each change, only the side that the table and the nearer deltas do not already hold is written.
void WriteDeltas(Encoder& out, const History& history) {
    out.Number(history.Deltas().size());
    out.Number(history.AppliedCount());
    for (const Delta& delta : history.Deltas()) {
        out.Number(delta.id);
        out.Ids(delta.Touched(), 0);
        out.Number(delta.changes.size());
        ObjectID previous = 0;
        delta.changes.ForEach([&](ObjectID object, const RecordPtr& side) {
            out.Number(object - previous);
            previous = object;
            out.OptionalRecord(side.get());
        });
    }
}

} // namespace

/// Builds a model from bytes, and checks every state that undo and redo can bring it to.
class ModelReader {
public:
    explicit ModelReader(std::string_view bytes) : in(kSignature, bytes) {}
    ModelReader(std::uint64_t size, PieceSource more) : in(kSignature, size, std::move(more)) {}

    /// Reads the rest of a stream read in pieces, and throws for damage if its checksum fails.
    void RequireIntact() { in.RequireIntact(); }

    std::unique_ptr<Model> Read() {
        model->nextId = in.Number();
        Require(model->nextId > Model::kRootHistory && model->nextId < kIdLimit, kBroken);
        const bool withDeltas = in.Number();
        HistoryID id = Model::kRootHistory;
        for (std::size_t i = 0, count = in.Count(); i < count; ++i) {
            if (i > 0) {
                id = NextId(id);
                model->histories[id] = std::make_unique<History>(*model, id, true);
            }
            ReadTable(model->Get(id));
            if (withDeltas)
                ReadDeltas(model->Get(id));
        }
        in.RequireEnd();
        CheckNesting(model->Root());
        return std::move(model);
    }

private:
    static constexpr const char* kBroken = "The model data is inconsistent.";

    /// One side of each change of a delta, by object.
    using Sides = std::vector<std::pair<ObjectID, RecordPtr>>;

    ObjectID NextId(ObjectID previous) {
        const ObjectID id = previous + in.Number();
        Require(id > previous, kBroken);
        model->ReserveId(id);
        return id;
    }

    void ReadTable(History& history) {
        ObjectID id = 0;
        for (std::size_t left = in.Count(); left > 0; --left) {
            id = NextId(id);
            RecordPtr record = in.OptionalRecord(id);
            Require(record != nullptr, kBroken);
            history.Store(id, std::move(record));
        }
        // Once all are in, the table is checked in runs on several threads, and the first fault by id is reported.
        const std::vector<History::Run> runs = history.Runs(kRecordsPerRun);
        std::vector<Result> results(runs.size());
        OnThreads(Cores(), runs.size(), [&](std::size_t i) {
            results[i] = Attempt([&] { runs[i].ForEach([&](const Record& record) { CheckRecord(history, record); }); });
        });
        for (const Result& result : results)
            RequireSound([&] { Require(result); });
    }

    void ReadDeltas(History& history) {
        std::vector<Sides> sides;
        const std::size_t count = in.Count();
        history.applied = in.Number();
        Require(history.applied <= count, kBroken);
        for (DeltaID previous = kStartDelta; sides.size() < count;) {
            const DeltaID id = in.Number();
            Require(id > std::exchange(previous, id) && id < kIdLimit, kBroken);
            model->nextDelta = std::max(model->nextDelta, id + 1);
            history.deltas.push_back({.id = id, .touchedBeyondMotions = in.Ids(0).toVector()});
            sides.push_back(ReadSides());
        }

        const std::span<Delta> deltas = history.deltas;
        // Each state is checked on the way: back to the first, then forward to the last, and back to the saved one.
        // A delta holds the side of its changes that the table is not at.
        for (std::size_t i = history.applied; i-- > 0;)
            deltas[i].changes = ChangeList(Step(history, sides[i]), &Change::before);
        for (Delta& delta : deltas.first(history.applied))
            history.Roll(delta);
        for (std::size_t i = history.applied; i < count; ++i)
            deltas[i].changes = ChangeList(Step(history, sides[i]), &Change::before);
        for (std::size_t i = count; i-- > history.applied;)
            history.Roll(deltas[i]);
    }

    Sides ReadSides() {
        Sides sides;
        ObjectID id = 0;
        for (std::size_t left = in.Count(); left > 0; --left) {
            id = NextId(id);
            sides.emplace_back(id, in.OptionalRecord(id));
        }
        return sides;
    }

    /// Puts the sides into the table, and returns that step's changes.
    static std::vector<Change> Step(History& history, Sides& sides) {
        std::vector<Change> changes;
        changes.reserve(sides.size());
        for (const auto& [id, record] : std::exchange(sides, {})) {
            changes.push_back({history.Store(id, record), record});
            Require(changes.back().before || record, kBroken);
        }
        RequireSound([&] { CheckChanges(history, changes); });
        return changes;
    }

    static void RequireSound(const std::function<void()>& check) {
        if (const Result result = Attempt(check); !result)
            throw Error("The model data holds a broken object. " + result.GetErrorString());
    }

    Decoder in;
    std::unique_ptr<Model> model = std::make_unique<Model>();
};

void WriteModelInPieces(const Model& model, bool withDeltas, PieceSink& sink, std::size_t runSize) {
    runSize = std::max<std::size_t>(runSize, 1);
    const auto tables = TablesToWrite(model, withDeltas);
    // Small histories share a part, so that no part is much smaller than a run.
    std::vector<std::vector<std::function<void(Encoder&)>>> steps(1);
    std::size_t stepsSize = 0;
    const auto add = [&](std::size_t size, std::function<void(Encoder&)> step) {
        if (stepsSize >= runSize) {
            steps.emplace_back();
            stepsSize = 0;
        }
        steps.back().push_back(std::move(step));
        stepsSize += size;
    };

    add(0, [&](Encoder& out) {
        out.Number(model.NextId());
        out.Number(withDeltas);
        out.Number(tables.size());
    });
    HistoryID previousHistory = Model::kRootHistory;
    for (const auto& [history, table] : tables) {
        std::vector<Table::Run> runs = table.Runs(runSize);
        std::size_t count = 0;
        for (const Table::Run& run : runs)
            count += run.count;
        add(0, [history, step = history - previousHistory, count](Encoder& out) {
            if (history != Model::kRootHistory)
                out.Number(step);
            out.Number(count);
        });
        previousHistory = history;
        for (Table::Run& run : runs)
            add(run.count, [run = std::move(run)](Encoder& out) {
                ObjectID previous = run.before;
                run.forEach([&](const Record& record) {
                    out.Number(record.id - previous);
                    previous = record.id;
                    out.OptionalRecord(&record);
                });
            });
        if (withDeltas) {
            std::size_t changes = 0;
            for (const Delta& delta : model.Get(history).Deltas())
                changes += delta.changes.size();
            add(changes, [&model, history](Encoder& out) { WriteDeltas(out, model.Get(history)); });
        }
    }

    std::vector<std::function<void(Encoder&)>> parts;
    for (auto& part : steps)
        parts.push_back([part = std::move(part)](Encoder& out) {
            for (const auto& step : part)
                step(out);
        });
    Encoder::InParts(kSignature, parts, sink);
}

std::vector<std::string> WriteModelInPieces(const Model& model, bool withDeltas, std::size_t runSize) {
    KeptPieces kept;
    WriteModelInPieces(model, withDeltas, kept, runSize);
    return std::move(kept.pieces);
}

std::string WriteModel(const Model& model, bool withDeltas) {
    return Joined(WriteModelInPieces(model, withDeltas));
}

Result ReadModel(std::string_view bytes, std::unique_ptr<Model>& model) {
    model = nullptr;
    return Attempt([&] { model = ModelReader(bytes).Read(); });
}

Result ReadModel(std::uint64_t size, PieceSource more, std::unique_ptr<Model>& model) {
    model = nullptr;
    return Attempt([&] {
        ModelReader reader(size, std::move(more));
        try {
            model = reader.Read();
        } catch (...) {
            // As with a whole stream, whose checksum is compared first, damage is what a failing checksum reports.
            reader.RequireIntact();
            throw;
        }
    });
}

} // namespace Gryph
