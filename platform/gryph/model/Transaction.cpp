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
    // is made in pieces on several threads: each finds its runs, and once they are joined, moves its records into
    // their places.
    auto& log = model->log;
    const std::size_t count = entries.size();
    const std::size_t pieces = Model::PiecesOf(count);
    const auto bound = [&](std::size_t piece) { return count * piece / pieces; };
    struct Piece {
        std::vector<ChangeList::Run> runs;
        std::size_t firstSide = 0, sides = 0;
    };
    std::vector<Piece> found(pieces);
    OnThreads(Cores(), pieces, [&](std::size_t piece) {
        // Each thread fills a list of its own, since the pieces' results share cache lines.
        std::vector<ChangeList::Run> runs;
        std::size_t sides = 0;
        for (std::size_t i = bound(piece); i < bound(piece + 1); ++i) {
            const Model::LogEntry& logged = log[entries[i]];
            const bool held = logged.before != nullptr;
            sides += held;
            if (ChangeList::Run* last = runs.empty() ? nullptr : &runs.back();
                last && last->first + last->count == logged.object && last->held == held &&
                last->count < std::numeric_limits<std::uint32_t>::max())
                ++last->count;
            else
                runs.push_back({logged.object, 1, held});
        }
        found[piece].runs = std::move(runs);
        found[piece].sides = sides;
    });
    // A piece's first run may go on with the last one before it. Which do is settled first, so that the list is made
    // at its size once, and each piece then copies the rest of its runs into their places.
    ChangeList list;
    std::size_t runs = 0, sides = 0;
    std::vector<std::size_t> at(pieces);
    std::vector<bool> joins(pieces);
    ChangeList::Run last{INVALID_ID, 0, false};
    for (std::size_t piece = 0; piece < pieces; ++piece) {
        Piece& own = found[piece];
        own.firstSide = sides;
        sides += own.sides;
        if (own.runs.empty()) {
            at[piece] = runs;
            continue;
        }
        const ChangeList::Run& first = own.runs.front();
        joins[piece] = runs > 0 && last.first + last.count == first.first && last.held == first.held &&
                       std::uint64_t(last.count) + first.count <= std::numeric_limits<std::uint32_t>::max();
        if (joins[piece] && own.runs.size() == 1)
            last.count += first.count;
        else
            last = own.runs.back();
        at[piece] = runs;
        runs += own.runs.size() - joins[piece];
    }
    list.runs.resize(runs);
    OnThreads(Cores(), pieces, [&](std::size_t piece) {
        const auto& own = found[piece].runs;
        std::copy(own.begin() + std::ptrdiff_t(joins[piece]), own.end(), list.runs.begin() + std::ptrdiff_t(at[piece]));
    });
    for (std::size_t piece = 0; piece < pieces; ++piece)
        if (joins[piece])
            list.runs[at[piece] - 1].count += found[piece].runs.front().count;
    list.held.resize(sides);
    OnThreads(Cores(), pieces, [&](std::size_t piece) {
        auto side = list.held.begin() + found[piece].firstSide;
        for (std::size_t i = bound(piece); i < bound(piece + 1); ++i)
            if (RecordPtr& before = log[entries[i]].before)
                *side++ = std::move(before);
    });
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
