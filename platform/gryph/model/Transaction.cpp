#include "gryph/model/Transaction.h"

#include "gryph/model/Threads.h"

#include <algorithm>

namespace Gryph {
namespace {

/// Of the ascending `touched`, those that are not among the elements of the motions; the motions keep only elements
/// that are touched too.
ObjectIDs BeyondMotions(const ObjectIDs& touched, std::vector<Motion>& motions) {
    if (motions.empty())
        return touched;
    ObjectIDs moved;
    for (Motion& motion : motions) {
        if (!std::ranges::includes(touched, motion.elements))
            std::erase_if(motion.elements,
                          [&](ObjectID element) { return !std::ranges::binary_search(touched, element); });
        UniteAscending(moved, motion.elements);
    }
    std::erase_if(motions, [](const Motion& motion) { return motion.elements.empty(); });
    ObjectIDs beyond;
    std::ranges::set_difference(touched, moved, std::back_inserter(beyond));
    return beyond;
}

} // namespace

Transaction::Transaction(Model& model) : model(&model), logStart(model.log.size()), firstId(model.nextId) {
    model.open.push_back(this);
    // What the outer transactions made is copied before this one changes it, so that a rollback finds it as it was.
    model.SettleFresh();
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
    std::size_t hint = 0;
    for (auto& log = model->log; log.size() > logStart; log.PopBack()) {
        auto [object, before] = log[log.size() - 1];
        History* history = log.HistoryOf(log.size() - 1, hint);
        if (history && object != INVALID_ID)
            history->Store(object, std::move(before));
        else if (history)
            model->histories.erase(HistoryID{history->Id()});
    }
    model->motions.DropAfter(logStart);
    if (logStart == 0)
        model->EmptyLog();
    model->nextId = firstId;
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
    for (std::size_t entry = 0, hint = 0; entry < model->log.size(); ++entry)
        if (model->log[entry].object == INVALID_ID)
            if (const History* history = model->log.HistoryOf(entry, hint))
                news.push_back({history->Id(), ChangeKind::HistoryCreated});
    std::map<HistoryID, std::vector<Motion>> motions = model->PendingMotions();
    const Model::ChangeEntries changed = model->ChangedEntries(0);
    // What each delta touched is found first, while the log's motions are there. They then go, before the deltas take
    // their records out of the log, which is when a large move holds the most.
    std::vector<ObjectIDs> touched;
    touched.reserve(changed.size());
    for (const auto& [id, entries] : changed) {
        const History& history = model->Get(id);
        const std::vector<Motion>& moved = motions[id];
        touched.push_back(moved.empty() ? model->TouchedBy(history, entries)
                                        : model->TouchedWithMotions(history, entries, moved));
    }
    model->EmptyMotions();
    for (const auto& [id, entries] : changed) {
        History& history = model->Get(id);
        ChangeList changes = TakeBefores(entries);
        history.deltas.resize(history.applied++);
        history.deltas.push_back({model->nextDelta++, std::move(changes)});
    }
    model->EmptyLog();
    // The deltas keep copies of what they touched and moved, and the news take the lists: made once the log has gone,
    // since for a large move they are as long as it has records.
    auto touchedOf = touched.begin();
    for (const auto& [id, entries] : changed) {
        Delta& delta = model->Get(id).deltas.back();
        std::vector<Motion> moved = std::move(motions[id]);
        ObjectIDs objects = std::move(*touchedOf++);
        delta.touchedBeyondMotions = BeyondMotions(objects, moved);
        delta.motions.assign(moved.begin(), moved.end());
        news.push_back({id, ChangeKind::NewDelta, delta.id, delta.id, std::move(objects), std::move(moved)});
    }
}

ChangeList Transaction::TakeBefores(const Model::LogEntries& entries) {
    // The log ends here, so the delta takes what each record was before from it rather than sharing it. A long list
    // is made in pieces on several threads: each finds its runs and measures their bytes first, and once it is settled
    // which runs go on across pieces and where each piece's bytes go, it finds them again straight into their places
    // and moves its records into theirs. Finding them twice costs less than holding them twice.
    using Run = ChangeList::Run;
    auto& log = model->log;
    const std::size_t count = entries.size();
    const std::size_t pieces = Model::PiecesOf(count);
    const auto bound = [&](std::size_t piece) { return count * piece / pieces; };
    // Calls `found(run)` with each run of the piece once it is complete; returns how many records it holds.
    const auto findRuns = [&](std::size_t piece, const auto& found) {
        Run run;
        std::size_t sides = 0;
        for (std::size_t i = bound(piece); i < bound(piece + 1); ++i) {
            const Model::LogEntry logged = log[entries[i]];
            const Run one{logged.object, 1, logged.before != nullptr};
            sides += one.held;
            if (run.JoinedBy(one)) {
                ++run.count;
                continue;
            }
            if (run.count > 0)
                found(run);
            run = one;
        }
        if (run.count > 0)
            found(run);
        return sides;
    };
    // A piece's first and last runs may go on across pieces, and are written when that is settled; the bytes of the
    // runs between them are the piece's alone, since each counts from the end of the one before.
    struct Piece {
        std::size_t runs = 0, sides = 0, firstSide = 0;
        Run first, last;
        std::size_t middleBytes = 0, middleAt = 0;
        ObjectID middleEnd = 0;
    };
    // Each thread counts in a piece of its own, since the pieces' results share cache lines.
    std::vector<Piece> found(pieces);
    OnThreads(Cores(), pieces, [&](std::size_t piece) {
        Piece own;
        std::size_t bytes = 0, lastBytes = 0;
        own.sides = findRuns(piece, [&](const Run& run) {
            if (own.runs++ == 0) {
                own.first = run;
            } else {
                own.middleEnd = own.last.end();
                lastBytes = ChangeList::Writer::SizeOf(own.last.end(), run);
                bytes += lastBytes;
            }
            own.last = run;
        });
        own.middleBytes = bytes - lastBytes;
        found[piece] = own;
    });
    ChangeList list;
    std::size_t sides = 0, most = 0;
    for (const Piece& own : found)
        most += own.middleBytes + 2 * ChangeList::Writer::kMostBytes;
    list.runs.reserve(most);
    ChangeList::Writer writer(list);
    for (Piece& own : found) {
        own.firstSide = sides;
        sides += own.sides;
        if (own.runs == 0)
            continue;
        writer.Add(own.first);
        if (own.runs > 1) {
            own.middleAt = writer.Leave(own.middleBytes, own.middleEnd);
            writer.Add(own.last);
        }
    }
    writer.Finish();
    // Where every entry of the log is a change that holds its record, in order, as in a move of many bodies, the
    // delta takes the log's list of what the slots held as it is, once the runs are written, rather than a copy of it
    // beside it.
    const bool whole = entries.All(log.size()) && sides == count;
    if (!whole)
        list.held.resize(sides);
    OnThreads(Cores(), pieces, [&](std::size_t piece) {
        const Piece& own = found[piece];
        std::uint8_t* place = list.runs.data() + own.middleAt;
        std::size_t index = 0;
        ObjectID end = 0;
        findRuns(piece, [&](const Run& run) {
            if (index > 0 && index + 1 < own.runs)
                place += ChangeList::Writer::Encode(end, run, place);
            end = run.end();
            ++index;
        });
        if (whole)
            return;
        auto side = list.held.begin() + std::ptrdiff_t(own.firstSide);
        for (std::size_t i = bound(piece); i < bound(piece + 1); ++i)
            if (RecordPtr& before = log[entries[i]].before)
                *side++ = std::move(before);
    });
    if (whole) {
        list.held = log.TakeBefores();
        // Room that the log grew by and did not fill would stay with the delta.
        if (list.held.capacity() > list.held.size() + list.held.size() / 8)
            list.held.shrink_to_fit();
    }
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
