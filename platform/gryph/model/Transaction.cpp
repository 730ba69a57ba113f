#include "gryph/model/Transaction.h"

#include "gryph/model/Threads.h"

#include <algorithm>
#include <limits>

namespace Gryph {

Transaction::Transaction(Model& model) : model(&model), logStart(model.log.size()), firstId(model.nextId) {
    model.open.push_back(this);
    ++model.stamp;
}

Transaction::~Transaction() {
    Close();
}

void Transaction::Commit() {
    if (!model)
        return;
    CloseInner();
    std::vector<ModelChangeData> news = std::exchange(shown, {});
    if (model->open.size() > 1) {
        Transaction& outer = *model->open.end()[-2];
        outer.shown.insert(outer.shown.end(), news.begin(), news.end());
        news.clear();
    } else {
        MakeDeltas(news);
    }
    model->open.pop_back();
    std::exchange(model, nullptr)->Notify(news);
}

void Transaction::Rollback() {
    if (!model)
        return;
    CloseInner();
    for (auto& log = model->log; log.size() > logStart; log.pop_back()) {
        auto& [history, object, before] = log.back();
        if (history && object != INVALID_ID)
            history->Store(object, std::move(before));
        else if (history)
            model->histories.erase(HistoryID{history->Id()});
    }
    while (!model->motions.empty() && model->motions.back().end > logStart)
        model->motions.pop_back();
    model->motionTransforms.resize(model->motions.empty() ? 0 : model->motions.back().transform + 1);
    if (logStart == 0)
        model->EmptyLog();
    model->nextId = firstId;
    ++model->stamp;
    model->NotifyTakenBack(std::exchange(shown, {}));
}

void Transaction::ShowPreview() {
    if (!model)
        return;
    // What an earlier preview showed may be gone by now, so it counts as touched too.
    std::map<HistoryID, std::set<ObjectID>> touched;
    for (const ModelChangeData& change : shown)
        touched[change.history].insert(change.touched.begin(), change.touched.end());
    for (const auto& [history, changes] : model->ChangesSince(logStart))
        for (ObjectID object : TouchedBy(model->Get(history), changes))
            touched[history].insert(object);
    shown.clear();
    for (const auto& [history, objects] : touched)
        shown.push_back(
            {.history = history, .kind = ChangeKind::Transient, .touched = {objects.begin(), objects.end()}});
    model->Notify(std::vector(shown));
}

void Transaction::MakeDeltas(std::vector<ModelChangeData>& news) {
    for (const Model::LogEntry& entry : model->log)
        if (entry.history && entry.object == INVALID_ID)
            news.push_back({entry.history->Id(), ChangeKind::HistoryCreated});
    std::map<HistoryID, std::vector<Motion>> motions = model->PendingMotions();
    for (const auto& [id, entries] : model->ChangedEntries(0)) {
        History& history = model->Get(id);
        std::vector<Motion> moved = std::move(motions[id]);
        ObjectIDs touched = moved.empty() ? TouchedBy(history, model->ChangesOf(history, entries))
                                          : model->TouchedWithMotions(history, entries, moved);
        ChangeList changes = TakeBefores(entries);
        const DeltaID delta = model->nextDelta++;
        history.deltas.resize(history.applied++);
        history.deltas.push_back({delta, std::move(changes), touched, {moved.begin(), moved.end()}});
        news.push_back({id, ChangeKind::NewDelta, delta, delta, std::move(touched), std::move(moved)});
    }
    model->EmptyLog();
}

ChangeList Transaction::TakeBefores(std::span<const std::size_t> entries) {
    // The log ends here, so the delta takes what each record was before from it rather than sharing it. A long list
    // is made in pieces on several threads: each counts its runs first, and once it is settled where each piece's
    // runs go, it finds them again straight into their places and moves its records into theirs. Finding them twice
    // costs less than holding them twice: a move of 100,000 boxes has 11 MB of runs.
    auto& log = model->log;
    const std::size_t count = entries.size();
    const std::size_t pieces = Model::PiecesOf(count);
    const auto bound = [&](std::size_t piece) { return count * piece / pieces; };
    // Calls `found(run)` with each run of the piece once it is complete; returns how many records it holds.
    const auto findRuns = [&](std::size_t piece, const auto& found) {
        ChangeList::Run run{INVALID_ID, 0, false};
        std::size_t sides = 0;
        for (std::size_t i = bound(piece); i < bound(piece + 1); ++i) {
            const Model::LogEntry& logged = log[entries[i]];
            const bool held = logged.before != nullptr;
            sides += held;
            if (run.count > 0 && run.first + run.count == logged.object && run.held == held &&
                run.count < std::numeric_limits<std::uint32_t>::max()) {
                ++run.count;
                continue;
            }
            if (run.count > 0)
                found(run);
            run = {logged.object, 1, held};
        }
        if (run.count > 0)
            found(run);
        return sides;
    };
    struct Piece {
        std::size_t runs = 0, firstSide = 0, sides = 0;
        ChangeList::Run first{INVALID_ID, 0, false}, last{INVALID_ID, 0, false};
    };
    // Each thread counts in a piece of its own, since the pieces' results share cache lines.
    std::vector<Piece> found(pieces);
    OnThreads(Cores(), pieces, [&](std::size_t piece) {
        Piece own;
        own.sides = findRuns(piece, [&](const ChangeList::Run& run) {
            if (own.runs++ == 0)
                own.first = run;
            own.last = run;
        });
        found[piece] = own;
    });
    // A piece's first run may go on with the last one before it. Which do is settled first, so that the list is made
    // at its size once.
    ChangeList list;
    std::size_t runs = 0, sides = 0;
    std::vector<std::size_t> at(pieces);
    std::vector<bool> joins(pieces);
    ChangeList::Run last{INVALID_ID, 0, false};
    for (std::size_t piece = 0; piece < pieces; ++piece) {
        Piece& own = found[piece];
        own.firstSide = sides;
        sides += own.sides;
        at[piece] = runs;
        if (own.runs == 0)
            continue;
        joins[piece] = runs > 0 && last.first + last.count == own.first.first && last.held == own.first.held &&
                       std::uint64_t(last.count) + own.first.count <= std::numeric_limits<std::uint32_t>::max();
        if (joins[piece] && own.runs == 1)
            last.count += own.first.count;
        else
            last = own.last;
        runs += own.runs - joins[piece];
    }
    list.runs.resize(runs);
    list.held.resize(sides);
    OnThreads(Cores(), pieces, [&](std::size_t piece) {
        auto place = list.runs.begin() + std::ptrdiff_t(at[piece]);
        bool skip = joins[piece];
        findRuns(piece, [&](const ChangeList::Run& run) {
            if (!std::exchange(skip, false))
                *place++ = run;
        });
        auto side = list.held.begin() + found[piece].firstSide;
        for (std::size_t i = bound(piece); i < bound(piece + 1); ++i)
            if (RecordPtr& before = log[entries[i]].before)
                *side++ = std::move(before);
    });
    for (std::size_t piece = 0; piece < pieces; ++piece)
        if (joins[piece])
            list.runs[at[piece] - 1].count += found[piece].first.count;
    return list;
}

void Transaction::CloseInner() {
    while (model->open.back() != this)
        model->open.back()->Close();
}

void Transaction::Close() {
    if (!model)
        return;
    // The observers are told once it has ended, so that an edit of theirs is not caught in it.
    CloseInner();
    std::vector<ModelChangeData> news = std::exchange(shown, {});
    Rollback();
    model->open.pop_back();
    std::exchange(model, nullptr)->NotifyTakenBack(std::move(news));
}

Result Attempt(const std::function<void()>& work) {
    try {
        work();
        return {};
    } catch (const std::bad_alloc&) {
        return Result::Bad("There is not enough memory for this operation.");
    } catch (const std::exception& error) {
        return Result::Bad(error.what());
    }
}

Result Edit(HistoryID history, const std::function<void(History&)>& work) {
    Transaction transaction;
    Result result = Attempt([&] { work(CurrentModel().Get(history)); });
    if (result.IsGood())
        transaction.Commit();
    return result;
}

Result Query(HistoryID history, const std::function<void(const History&)>& work) {
    return Attempt([&] { work(CurrentModel().Get(history)); });
}

} // namespace Gryph
