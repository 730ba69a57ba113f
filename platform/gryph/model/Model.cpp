#include "gryph/model/Model.h"

#include "gryph/model/Threads.h"
#include "gryph/model/Transaction.h"
#include "gryph/topology/Topology.h"

#include <sys/mman.h>

#include <algorithm>
#include <limits>
#include <ranges>
#include <thread>

namespace Gryph {
namespace {

using ObserverKey = std::pair<ModelObserver::Role, std::uint64_t>;

std::map<ObserverKey, ModelObserver::Callback>& Observers() {
    static std::map<ObserverKey, ModelObserver::Callback> observers;
    return observers;
}

std::unique_ptr<Model>& CurrentSlot() {
    static auto current = std::make_unique<Model>();
    return current;
}

void NotifyObservers(const std::vector<ModelChangeData>& changes) {
    auto& observers = Observers();
    for (auto next = observers.begin(); next != observers.end();) {
        // Copied, since the callback may drop its own observer or others.
        const auto [key, callback] = *next;
        callback(changes);
        next = observers.upper_bound(key);
    }
}

ObjectIDs TouchedByAll(std::span<const Delta> deltas) {
    if (deltas.size() == 1)
        return deltas.front().Touched();
    std::set<ObjectID> touched;
    for (const Delta& delta : deltas) {
        const ObjectIDs own = delta.Touched();
        touched.insert(own.begin(), own.end());
    }
    return {touched.begin(), touched.end()};
}

/// Undoing a motion moves back.
std::vector<Motion> Reversed(const DeltaVector<Motion>& done) {
    std::vector<Motion> motions(done.begin(), done.end());
    for (Motion& motion : motions)
        motion.transform = motion.transform.invert();
    return motions;
}

/// The element whose record the entry changed; none where the record and its owner are gone, whose own entry then
/// names the element.
ObjectID ElementOfEntry(const History& history, ObjectID object, const Record* before) {
    if (history.Find(object))
        return ElementOf(history, object);
    if (!before)
        return INVALID_ID;
    if (before->Owners().empty() || IsElement(before->type))
        return object;
    return history.Find(before->Owners().front()) ? ElementOf(history, before->Owners().front()) : INVALID_ID;
}

/// Sorts a list that mostly comes in a few ascending runs, as edits go through objects in order, by merging them.
template <class T>
void SortRuns(std::vector<T>& list) {
    constexpr std::size_t kMostRuns = 64;
    std::vector<std::size_t> bounds{0};
    for (std::size_t i = 1; i < list.size(); ++i)
        if (list[i] < list[i - 1] && bounds.size() > kMostRuns) {
            std::ranges::sort(list);
            return;
        } else if (list[i] < list[i - 1]) {
            bounds.push_back(i);
        }
    bounds.push_back(list.size());
    while (bounds.size() > 2) {
        std::vector<std::size_t> merged{0};
        for (std::size_t run = 2; run < bounds.size(); run += 2) {
            std::inplace_merge(list.begin() + bounds[run - 2], list.begin() + bounds[run - 1],
                               list.begin() + bounds[run]);
            merged.push_back(bounds[run]);
        }
        if (bounds.size() % 2 == 0)
            merged.push_back(bounds.back());
        bounds = std::move(merged);
    }
}

/// Whether a record really changed from `before` to `after`; either may be null.
bool IsChange(const RecordPtr& before, const RecordPtr& after) {
    // The data first, since that is what most edits change.
    return before && after ? !before->HasSameData(*after) || *before != *after : before != after;
}

/// Asks the system to back the room from `start` with huge pages, as far as it holds whole ones, if it holds several.
void AdviseHugePages(const void* start, std::size_t bytes) {
    constexpr std::uintptr_t kHugePage = 2 << 20;
    if (bytes < 4 * kHugePage)
        return;
    const auto at = reinterpret_cast<std::uintptr_t>(start);
    const std::uintptr_t begin = (at + kHugePage - 1) & ~(kHugePage - 1), end = (at + bytes) & ~(kHugePage - 1);
    if (begin < end)
        madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
}

/// A log shorter than this is compared on the calling thread: starting threads costs about as much as comparing a
/// few thousand records.
constexpr std::size_t kEntriesPerThread = 16384;

} // namespace

ObjectIDs Delta::Touched() const {
    ObjectIDs touched = touchedBeyondMotions.ToVector();
    for (const Motion& motion : motions)
        UniteAscending(touched, motion.elements);
    return touched;
}

Model::Model() {
    histories[kRootHistory] = std::make_unique<History>(*this, kRootHistory, false);
}

Model::~Model() {
    for (Transaction* transaction : open)
        transaction->model = nullptr;
}

History* Model::Find(HistoryID history) const {
    const auto found = histories.find(history);
    return found == histories.end() ? nullptr : found->second.get();
}

History& Model::Get(HistoryID history) const {
    History* found = Find(history);
    if (!found)
        throw Error("There is no history " + IdToJson(history).dump() + ".");
    return *found;
}

std::vector<HistoryID> Model::HistoryIds() const {
    const auto ids = std::views::keys(histories);
    return {ids.begin(), ids.end()};
}

History& Model::CreateHistory(bool isGroupDefinition, HistoryID id) {
    Require(InTransaction(), "A history can only be created inside a transaction.");
    if (id == INVALID_ID)
        id = NewId();
    Require(!Find(id), "That history exists already.");
    ReserveId(id);
    History& history = *(histories[id] = std::make_unique<History>(*this, id, isGroupDefinition));
    log.Add(&history, INVALID_ID, nullptr);
    return history;
}

void Model::DeleteHistory(HistoryID id) {
    const History* history = &Get(id);
    Require(id != kRootHistory, "The root history cannot be deleted.");
    for (const auto& [otherId, other] : histories)
        for (ObjectID group : other->AllOfType(nObjectType::Group))
            Require(other->DataOf<GroupData>(group).history != id, "A group still places that history.");
    log.Forget(history);
    histories.erase(id);
    Notify({{id, ChangeKind::HistoryDeleted}});
}

ObjectID Model::NewId() {
    if (nextId == kScriptInvalidID)
        ++nextId;
    Require(nextId < std::min(endId, kIdLimit), "The model has run out of ids.");
    return nextId++;
}

ObjectID Model::NewIds(std::size_t count) {
    const ObjectID first = nextId == kScriptInvalidID ? nextId + 1 : nextId;
    if (count == 0 || (first < kScriptInvalidID && first + count > kScriptInvalidID))
        return INVALID_ID;
    Require(first + count <= std::min(endId, kIdLimit), "The model has run out of ids.");
    nextId = first + count;
    return first;
}

void Model::ReserveId(ObjectID id) {
    Require(id < kIdLimit && id != kScriptInvalidID, "An id is out of range.");
    if (id >= nextId && id < endId)
        nextId = id + 1;
}

void Model::SetIdRange(ObjectID first, ObjectID end) {
    RequireNoPendingChanges();
    Require(first > kRootHistory && first < end, "The range of ids is empty.");
    nextId = first;
    endId = end;
    for (const auto& [id, history] : histories) {
        ReserveId(id);
        for (const Record* record : history->Records())
            ReserveId(record->id);
        for (const Delta& delta : history->deltas)
            delta.changes.ForEach([&](ObjectID object, const RecordPtr&) { ReserveId(object); });
    }
    for (Transaction* transaction : open)
        transaction->firstId = nextId;
}

void Model::RollTo(HistoryID id, DeltaID delta) {
    RequireNoPendingChanges();
    History& history = Get(id);
    const std::span<const Delta> all = history.deltas;
    const std::size_t from = history.applied;
    const std::size_t to = delta == kStartDelta ? 0 : history.DeltaRange(delta, delta).data() - all.data() + 1;
    if (from == to)
        return;
    for (; history.applied > to; --history.applied)
        history.Roll(history.deltas[history.applied - 1]);
    for (; history.applied < to; ++history.applied)
        history.Roll(history.deltas[history.applied]);
    const auto rolled = all.first(std::max(from, to)).subspan(std::min(from, to));
    std::vector<Motion> motions;
    if (rolled.size() == 1)
        motions = to < from ? Reversed(rolled.front().motions)
                            : std::vector<Motion>(rolled.front().motions.begin(), rolled.front().motions.end());
    Notify({{id, to < from ? ChangeKind::Undo : ChangeKind::Redo, rolled.front().id, rolled.back().id,
             TouchedByAll(rolled), std::move(motions)}});
}

void Model::DiscardRedo(HistoryID id) {
    History& history = Get(id);
    history.deltas.resize(history.applied);
}

void Model::MergeDeltas(HistoryID id, DeltaID first, DeltaID last) {
    History& history = Get(id);
    const auto run = history.DeltaRange(first, last);
    const std::size_t begin = run.data() - history.deltas.data(), end = begin + run.size();
    Require(history.applied <= begin || history.applied >= end, "Applied and undone deltas cannot be merged.");
    if (run.size() == 1)
        return;
    const auto kept = history.applied >= end ? &Change::before : &Change::after;
    history.deltas[begin] = {last, ChangeList(CombineChanges(history, run), kept), TouchedByAll(run)};
    history.deltas.erase(history.deltas.begin() + begin + 1, history.deltas.begin() + end);
    if (history.applied >= end)
        history.applied -= end - begin - 1;
    Notify({{id, ChangeKind::HistoryRewritten}});
}

void Model::ClearDeltas() {
    std::vector<ModelChangeData> news;
    for (auto& [id, history] : histories) {
        if (!history->deltas.empty())
            news.push_back({id, ChangeKind::HistoryRewritten});
        history->deltas.clear();
        history->applied = 0;
    }
    Notify(news);
}

std::map<HistoryID, std::vector<Change>> Model::ChangesSince(std::size_t logStart) const {
    std::map<HistoryID, std::vector<Change>> changes;
    for (const auto& [id, entries] : ChangedEntries(logStart))
        changes.emplace(id, ChangesOf(Get(id), entries));
    return changes;
}

std::vector<Change> Model::ChangesOf(const History& history, const LogEntries& entries) const {
    std::vector<Change> changes;
    changes.reserve(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const ConstLogEntry logged = log[entries[i]];
        changes.push_back({logged.before, history.Share(logged.object)});
    }
    return changes;
}

ObjectIDs Model::TouchedBy(const History& history, const LogEntries& entries) const {
    return Gryph::TouchedBy(history, entries.size(), [&](std::size_t i) {
        const ConstLogEntry logged = log[entries[i]];
        return std::pair(logged.before.get(), history.Find(logged.object));
    });
}

Model::ChangeEntries Model::ChangedEntries(std::size_t logStart) const {
    // Whether an entry is of a record of a history that is still there; `hint` follows the log's stretches.
    const auto historyOfEdit = [&](std::size_t entry, std::size_t& hint) -> History* {
        return log.Object(entry) != INVALID_ID ? log.HistoryOf(entry, hint) : nullptr;
    };
    ChangeEntries changed;
    RequireLogPlaces();
    const auto keep = [&](const History& history, std::vector<std::uint32_t> entries) {
        KeepChanges(history, entries);
        if (!entries.empty())
            changed.emplace(history.Id(), LogEntries(std::move(entries)));
    };

    // A move of many bodies writes each record once, all in one history and in the order of ids: then the log is the
    // list. The log is read in pieces, on several threads for a long one, each of which says whether it is in order
    // and which records it begins and ends with.
    struct Stretch {
        const History* history = nullptr;
        ObjectID first = INVALID_ID, last = INVALID_ID;
        bool inOrder = true;
    };
    const std::size_t length = log.size() - std::min(logStart, log.size());
    const std::size_t pieces = PiecesOf(length);
    const auto bound = [&](std::size_t piece) { return logStart + length * piece / pieces; };
    std::vector<Stretch> stretches(pieces);
    // Each thread works on its own copy of what it finds, since the pieces' results share cache lines.
    OnThreads(Cores(), pieces, [&](std::size_t piece) {
        Stretch stretch;
        std::size_t hint = 0;
        for (std::size_t entry = bound(piece); entry < bound(piece + 1) && stretch.inOrder; ++entry) {
            const ConstLogEntry logged = log[entry];
            const History* history = historyOfEdit(entry, hint);
            if (!history)
                continue;
            stretch.inOrder = !stretch.history || (history == stretch.history && stretch.last < logged.object);
            if (!stretch.history)
                stretch.first = logged.object;
            stretch.history = history;
            stretch.last = logged.object;
        }
        stretches[piece] = stretch;
    });
    const History* only = nullptr;
    ObjectID lastObject = INVALID_ID;
    bool inOrder = true;
    for (const Stretch& stretch : stretches) {
        if (!stretch.history)
            continue;
        inOrder = inOrder && stretch.inOrder && (!only || (stretch.history == only && lastObject < stretch.first));
        only = stretch.history;
        lastObject = stretch.last;
    }
    if (inOrder) {
        if (!only)
            return changed;
        // Each piece lists the entries that it leaves out, which for a move are none: the changes are then that
        // stretch of the log, and need no list at all.
        std::vector<std::vector<std::uint32_t>> left(pieces);
        OnThreads(Cores(), pieces, [&](std::size_t piece) {
            std::vector<std::uint32_t> own;
            std::size_t hint = 0;
            for (std::size_t entry = bound(piece); entry < bound(piece + 1); ++entry)
                if (const ConstLogEntry logged = log[entry];
                    !historyOfEdit(entry, hint) || !IsChange(logged.before, only->Share(logged.object)))
                    own.push_back(std::uint32_t(entry));
            left[piece] = std::move(own);
        });
        std::size_t skipped = 0;
        for (const auto& own : left)
            skipped += own.size();
        if (skipped == length)
            return changed;
        if (skipped == 0) {
            changed.emplace(only->Id(), LogEntries(logStart, length));
            return changed;
        }
        std::vector<std::uint32_t> entries;
        entries.reserve(length - skipped);
        for (std::size_t piece = 0; piece < pieces; ++piece) {
            auto skip = left[piece].begin();
            for (std::size_t entry = bound(piece); entry < bound(piece + 1); ++entry)
                if (skip != left[piece].end() && *skip == entry)
                    ++skip;
                else
                    entries.push_back(std::uint32_t(entry));
            std::vector<std::uint32_t>().swap(left[piece]);
        }
        changed.emplace(only->Id(), LogEntries(std::move(entries)));
        return changed;
    }

    // Otherwise each history's entries are sorted as small keys side by side, by object and then age, merging the runs
    // in which edits mostly go through objects, and the oldest of each object is kept.
    struct Key {
        ObjectID object;
        std::size_t entry;
        auto operator<=>(const Key&) const = default;
    };
    std::map<const History*, std::vector<Key>> keys;
    std::vector<Key>* last = nullptr;
    const History* lastHistory = nullptr;
    // Each history's list gets its room first: a large edit's would otherwise be moved each time that it grew.
    std::map<const History*, std::size_t> counts;
    std::size_t* count = nullptr;
    std::size_t hint = 0;
    for (std::size_t entry = logStart; entry < log.size(); ++entry)
        if (const History* history = historyOfEdit(entry, hint)) {
            if (history != lastHistory)
                count = &counts[lastHistory = history];
            ++*count;
        }
    for (const auto& [history, edits] : counts)
        keys[history].reserve(edits);
    lastHistory = nullptr;
    hint = 0;
    for (std::size_t entry = logStart; entry < log.size(); ++entry) {
        const History* history = historyOfEdit(entry, hint);
        if (!history)
            continue;
        if (history != lastHistory)
            last = &keys[lastHistory = history];
        last->push_back({log[entry].object, entry});
    }
    for (auto& [history, list] : keys) {
        SortRuns(list);
        std::vector<std::uint32_t> oldest;
        oldest.reserve(list.size());
        for (auto key = list.begin(); key != list.end(); ++key)
            if (key == list.begin() || key[-1].object != key->object)
                oldest.push_back(std::uint32_t(key->entry));
        keep(*history, std::move(oldest));
    }
    return changed;
}

void Model::KeepChanges(const History& history, std::vector<std::uint32_t>& entries) const {
    const std::size_t count = entries.size();
    const std::size_t pieces = std::clamp<std::size_t>(count / kEntriesPerThread, 1, Cores());
    // Each piece moves its own changes to its front, and the pieces are then joined in order. Reading the table is
    // safe while nothing writes.
    std::vector<std::size_t> ends(pieces);
    const auto bound = [&](std::size_t piece) { return count * piece / pieces; };
    const auto compare = [&](std::size_t piece) {
        std::size_t kept = bound(piece);
        for (std::size_t i = bound(piece); i < bound(piece + 1); ++i)
            if (const ConstLogEntry logged = log[entries[i]]; IsChange(logged.before, history.Share(logged.object)))
                entries[kept++] = entries[i];
        ends[piece] = kept;
    };
    OnThreads(pieces, pieces, compare);
    std::size_t kept = ends[0];
    for (std::size_t piece = 1; piece < pieces; ++piece)
        kept = std::copy(entries.begin() + bound(piece), entries.begin() + ends[piece], entries.begin() + kept) -
               entries.begin();
    entries.resize(kept);
}

void Model::NoteMotion(const History& history, ObjectID element, const Transf3d& transform, std::size_t mark,
                       std::size_t partsEnd) {
    if (!InTransaction() || mark >= log.size())
        return;
    RequireLogPlaces();
    motions.Add(history, element, transform, mark, std::clamp(partsEnd, mark, log.size()), log.size());
}

void Model::MotionLog::Add(const History& history, ObjectID element, const Transf3d& transform, std::size_t begin,
                           std::size_t partsEnd, std::size_t end) {
    const ObjectID upper = Log::Upper(element);
    if (kinds.empty() || kinds.back().history != &history || kinds.back().upper != upper ||
        kinds.back().transform != transform)
        kinds.push_back({&history, upper, transform});
    const auto kind = std::uint32_t(kinds.size() - 1);
    if (runs.empty() || runs.back().kind != kind || entries.back().end != begin)
        runs.push_back({std::uint32_t(entries.size()), std::uint32_t(begin), kind});
    entries.push_back({std::uint32_t(element), std::uint32_t(partsEnd), std::uint32_t(end)});
}

Model::MotionLog::Moved Model::MotionLog::At(std::size_t index, std::size_t& hint) const {
    const auto holds = [&](std::size_t run) {
        return run < runs.size() && runs[run].first <= index && (run + 1 == runs.size() || runs[run + 1].first > index);
    };
    if (!holds(hint))
        hint = holds(hint + 1) ? hint + 1
                               : std::size_t(std::ranges::upper_bound(runs, index, {}, &Run::first) - runs.begin()) - 1;
    const Run& run = runs[hint];
    const Kind& kind = kinds[run.kind];
    const Entry& entry = entries[index];
    return {kind.history,    kind.upper | entry.element,
            &kind.transform, index == run.first ? run.begin : entries[index - 1].end,
            entry.partsEnd,  entry.end};
}

void Model::MotionLog::DropAfter(std::size_t logSize) {
    while (!entries.empty() && entries.back().end > logSize)
        entries.pop_back();
    while (!runs.empty() && runs.back().first >= entries.size())
        runs.pop_back();
    kinds.resize(runs.empty() ? 0 : runs.back().kind + 1);
}

void Model::MotionLog::Clear(std::size_t kept) {
    if (entries.capacity() > kept)
        std::vector<Entry>().swap(entries);
    entries.clear();
    runs.clear();
    kinds.clear();
}

void Model::Log::reserve(std::size_t count) {
    objects.reserve(count);
    befores.reserve(count);
    AdviseHugePages(objects.data(), objects.capacity() * sizeof(objects[0]));
    AdviseHugePages(befores.data(), befores.capacity() * sizeof(befores[0]));
}

History* Model::Log::HistoryOf(std::size_t entry, std::size_t& hint) const {
    if (hint >= stretches.size() || stretches[hint].begin > entry ||
        (hint + 1 < stretches.size() && stretches[hint + 1].begin <= entry)) {
        if (hint + 1 < stretches.size() && stretches[hint + 1].begin <= entry &&
            (hint + 2 == stretches.size() || stretches[hint + 2].begin > entry))
            ++hint;
        else
            hint = std::size_t(std::ranges::upper_bound(stretches, entry, {}, &Stretch::begin) - stretches.begin()) - 1;
    }
    return stretches[hint].history;
}

void Model::Log::Forget(const History* history) {
    for (std::size_t stretch = 0; stretch < stretches.size(); ++stretch)
        if (stretches[stretch].history == history) {
            stretches[stretch].history = nullptr;
            const std::size_t end = stretch + 1 < stretches.size() ? stretches[stretch + 1].begin : objects.size();
            for (std::size_t entry = stretches[stretch].begin; entry < end; ++entry)
                befores[entry] = nullptr;
        }
}

void Model::Log::Clear(std::size_t kept) {
    if (objects.capacity() > kept)
        decltype(objects)().swap(objects);
    objects.clear();
    if (befores.capacity() > kept)
        DeltaVector<RecordPtr>().swap(befores);
    befores.clear();
    if (stretches.capacity() > kept)
        std::vector<Stretch>().swap(stretches);
    stretches.clear();
    if (uppers.capacity() > kept)
        std::vector<Uppers>().swap(uppers);
    uppers.clear();
}

namespace {

/// Entries for this many records, a few hundred kilobytes, are kept for the next edit.
constexpr std::size_t kKeptEntries = 16384;

} // namespace

void Model::NoteFresh() {
    NoteFresh(log.size() - 1, log.size());
}

void Model::NoteFresh(std::size_t begin, std::size_t end) {
    if (!freshRuns.empty() && freshRuns.back().end == begin)
        freshRuns.back().end = end;
    else if (begin < end)
        freshRuns.push_back({begin, end});
}

void Model::SettleFresh() {
    // Clears the marks of the records that entries from `begin` to `end` stored. Their ids mostly run through a few
    // pages, so a page is looked up only when it changes. Reading the table while nothing writes to it is safe.
    const auto settle = [this](std::size_t begin, std::size_t end) {
        const History* lastHistory = nullptr;
        ObjectID lastNumber = 0;
        const History::Page* page = nullptr;
        std::size_t hint = 0;
        for (std::size_t entry = begin; entry < end; ++entry) {
            const ObjectID object = log.Object(entry);
            const History* history = log.HistoryOf(entry, hint);
            if (!history || object == INVALID_ID)
                continue;
            const ObjectID number = object / History::kPageSize;
            if (history != lastHistory || number != lastNumber || !page) {
                page = history->FindPage(number);
                lastHistory = history;
                lastNumber = number;
            }
            if (!page)
                continue;
            if (const RecordPtr& record = page->records[object % History::kPageSize]; record.IsFresh())
                record.SetFresh(false);
        }
    };
    // A rollback may have taken back entries of the runs since.
    std::size_t count = 0;
    for (FreshRun& run : freshRuns) {
        run.end = std::min(run.end, log.size());
        run.begin = std::min(run.begin, run.end);
        count += run.end - run.begin;
    }
    if (PiecesOf(count) == 1) {
        for (const FreshRun& run : freshRuns)
            settle(run.begin, run.end);
    } else {
        // An edit that made millions of records is settled in pieces on several threads, which may clear a record
        // that two of them meet at once, since the mark lies in its atomic count of holders.
        std::vector<FreshRun> pieces;
        for (const FreshRun& run : freshRuns)
            for (std::size_t begin = run.begin; begin < run.end; begin += kEntriesPerThread)
                pieces.push_back({begin, std::min(run.end, begin + kEntriesPerThread)});
        OnThreads(Cores(), pieces.size(), [&](std::size_t piece) { settle(pieces[piece].begin, pieces[piece].end); });
    }
    freshRuns.clear();
}

void Model::EmptyLog() {
    SettleFresh();
    if (freshRuns.capacity() > kKeptEntries)
        std::vector<FreshRun>().swap(freshRuns);
    log.Clear(kKeptEntries);
    EmptyMotions();
}

void Model::EmptyMotions() {
    motions.Clear(kKeptEntries);
}

std::size_t Model::PiecesOf(std::size_t entries) {
    return std::clamp<std::size_t>(entries / kEntriesPerThread, 1, 4 * Cores());
}

void Model::NoteMotions(const History& history, std::span<const ObjectID> elements, std::span<const std::size_t> ends,
                        const Transf3d& transform, std::size_t mark) {
    Require(elements.size() == ends.size() && (ends.empty() || mark + ends.back() <= log.size()),
            "The motions do not fit the log.");
    if (!InTransaction())
        return;
    RequireLogPlaces();
    std::uint32_t begin = std::uint32_t(mark);
    for (std::size_t i = 0; i < elements.size(); ++i) {
        const std::uint32_t end = std::uint32_t(mark + ends[i]);
        // As `NoteMotion`, an element that wrote nothing did not move.
        if (begin < end)
            motions.Add(history, elements[i], transform, begin, end, end);
        begin = end;
    }
}

std::map<HistoryID, std::vector<Motion>> Model::PendingMotions() const {
    if (motions.empty())
        return {};
    // Each motion by history and element, the oldest first. An element that moved twice has changed in another way.
    // A move of many elements notes them in that order, each once, and then takes no list of them: it would take 2.4 MB
    // for 100,000 boxes, at the commit's peak.
    using Moved = std::tuple<const History*, ObjectID, std::size_t>;
    std::size_t hint = 0;
    const auto motionAt = [&](std::size_t i) {
        const MotionLog::Moved motion = motions.At(i, hint);
        return Moved(motion.history, motion.element, i);
    };
    bool inOrder = true;
    for (std::size_t i = 1; i < motions.size() && inOrder; ++i) {
        const auto [history, element, index] = motionAt(i - 1);
        const auto [nextHistory, nextElement, nextIndex] = motionAt(i);
        inOrder = std::ranges::less{}(std::pair(history, element), std::pair(nextHistory, nextElement));
    }
    std::vector<Moved> sorted;
    if (!inOrder) {
        sorted.reserve(motions.size());
        for (std::size_t i = 0; i < motions.size(); ++i)
            sorted.push_back(motionAt(i));
        std::ranges::sort(sorted);
    }
    const auto moved = [&](std::size_t i) { return inOrder ? motionAt(i) : sorted[i]; };
    std::set<const History*> histories;
    std::set<std::pair<const History*, ObjectID>> spoiled;
    for (std::size_t i = 0; i < motions.size(); ++i) {
        const auto [history, element, motion] = moved(i);
        if (i == 0 || std::get<0>(moved(i - 1)) != history)
            histories.insert(history);
        else if (std::get<1>(moved(i - 1)) == element)
            spoiled.insert({history, element});
    }
    // What the other entries changed has changed in another way too. The motions' ranges follow each other in order.
    std::size_t motion = 0, run = 0, stretch = 0;
    for (std::size_t i = 0; i < log.size(); ++i) {
        while (motion < motions.size() && motions.EndOf(motion) <= i)
            ++motion;
        if (motion < motions.size() && motions.At(motion, run).begin <= i) {
            i = motions.EndOf(motion) - 1;
            continue;
        }
        const ConstLogEntry entry = log[i];
        const History* history = entry.object != INVALID_ID ? log.HistoryOf(i, stretch) : nullptr;
        if (history && histories.contains(history))
            spoiled.insert({history, ElementOfEntry(*history, entry.object, entry.before.get())});
    }

    std::map<HistoryID, std::vector<Motion>> result;
    const History* listed = nullptr;
    std::vector<Motion>* list = nullptr;
    for (std::size_t i = 0; i < motions.size(); ++i) {
        const auto [history, element, index] = moved(i);
        const bool again = i > 0 && std::get<0>(moved(i - 1)) == history && std::get<1>(moved(i - 1)) == element;
        if (again || spoiled.contains({history, element}))
            continue;
        if (history != listed)
            list = &result[(listed = history)->Id()];
        // A move of many elements by one transform goes into one motion.
        const Transf3d& transform = *motions.At(index, hint).transform;
        auto same = !list->empty() && list->back().transform == transform
                        ? list->end() - 1
                        : std::ranges::find(*list, transform, &Motion::transform);
        if (same == list->end()) {
            same = list->insert(list->end(), {transform, {}});
            // A move of many elements by one transform, the usual large motion, takes the rest of the history's: its
            // list is made at its size rather than grown to twice that.
            if (list->size() == 1) {
                std::size_t end = i;
                while (end < motions.size() && std::get<0>(moved(end)) == history)
                    ++end;
                same->elements.reserve(end - i);
            }
        }
        same->elements.push_back(element);
    }
    for (auto& [id, moved] : result)
        for (Motion& motion : moved)
            if (motion.elements.capacity() > motion.elements.size() + motion.elements.size() / 8)
                motion.elements.shrink_to_fit();
    return result;
}

ObjectIDs Model::TouchedWithMotions(const History& history, const LogEntries& entries,
                                    const std::vector<Motion>& moved) const {
    // A move of many elements by one transform has one motion, whose elements ascend already.
    ObjectIDs joined;
    if (moved.size() > 1) {
        for (const Motion& motion : moved)
            joined.insert(joined.end(), motion.elements.begin(), motion.elements.end());
        std::ranges::sort(joined);
    }
    const ObjectIDs& elements = moved.size() == 1 ? moved.front().elements : joined;
    // The log is read in pieces, on several threads for a long one, each with its own place in the motions and in the
    // elements, and the pieces are joined in order.
    struct Piece {
        ObjectIDs touched;
        std::vector<std::uint32_t> others;
    };
    const std::size_t count = entries.size();
    const std::size_t pieces = PiecesOf(count);
    std::vector<Piece> found(pieces);
    OnThreads(Cores(), pieces, [&](std::size_t piece) {
        // Each thread fills lists of its own, since the pieces' lists share cache lines.
        ObjectIDs touched;
        std::vector<std::uint32_t> others;
        // The motion whose range holds a log entry. The changes come by id, which in a large move is mostly the order
        // of the log, so the last one found is tried first, and then the next.
        std::size_t run = 0, met = motions.size();
        MotionLog::Moved motion{};
        const auto motionOf = [&](std::size_t entry) -> const MotionLog::Moved* {
            if (met < motions.size() && motion.begin <= entry && entry < motion.end)
                return &motion;
            const bool next = met + 1 < motions.size() && motion.end <= entry && entry < motions.EndOf(met + 1);
            const std::size_t index = next ? met + 1 : motions.After(entry);
            if (index == motions.size())
                return nullptr;
            motion = motions.At(met = index, run);
            return motion.begin <= entry ? &motion : nullptr;
        };
        // Whether the last motion met is among `moved`: the changes of one body follow each other, and the bodies
        // mostly come in the order of ids, so the search begins where the last one ended.
        std::size_t last = motions.size();
        bool lastKept = false;
        auto next = elements.begin();
        const auto isKept = [&](ObjectID element) {
            if (next == elements.end() || *next > element)
                next = elements.begin();
            next = std::lower_bound(next, next + std::min<std::ptrdiff_t>(8, elements.end() - next), element);
            if (next != elements.end() && *next < element)
                next = std::ranges::lower_bound(next, elements.end(), element);
            return next != elements.end() && *next == element;
        };
        const auto isPart = [&](std::size_t logged) {
            const Record* after = history.Find(log[logged].object);
            const nObjectType type = (after ? *after : *log[logged].before).type;
            return IsBodyPart(type) || IsElement(type);
        };
        for (std::size_t i = count * piece / pieces; i < count * (piece + 1) / pieces; ++i) {
            const std::size_t logged = entries[i];
            // A part of a body that only moved belongs to that body alone; attributes may be shared, and climb. A
            // move says which of its edits are of parts, so that the records need not be read.
            const MotionLog::Moved* entry = motionOf(logged);
            if (entry && logged >= entry->partsEnd && !isPart(logged))
                entry = nullptr;
            if (entry && met != last) {
                last = met;
                lastKept = entry->history == &history && isKept(entry->element);
            }
            if (entry && lastKept) {
                if (touched.empty() || touched.back() != entry->element)
                    touched.push_back(entry->element);
            } else {
                others.push_back(std::uint32_t(logged));
            }
        }
        found[piece] = {std::move(touched), std::move(others)};
    });
    // The list is made once at its size, as the commit of a large move holds the most here: joining the pieces in a
    // list that grows, and then copying it to its size, held it three times over.
    std::size_t touchedCount = 0, otherCount = 0;
    for (const Piece& piece : found) {
        touchedCount += piece.touched.size();
        otherCount += piece.others.size();
    }
    std::vector<std::uint32_t> others;
    others.reserve(otherCount);
    for (Piece& piece : found) {
        others.insert(others.end(), piece.others.begin(), piece.others.end());
        std::vector<std::uint32_t>().swap(piece.others);
    }
    const ObjectIDs climbed = TouchedBy(history, LogEntries(std::move(others)));
    ObjectIDs touched;
    touched.reserve(touchedCount + climbed.size());
    for (Piece& piece : found) {
        touched.insert(touched.end(), piece.touched.begin(), piece.touched.end());
        ObjectIDs().swap(piece.touched);
    }
    touched.insert(touched.end(), climbed.begin(), climbed.end());
    if (!std::ranges::is_sorted(touched))
        std::ranges::sort(touched);
    touched.erase(std::unique(touched.begin(), touched.end()), touched.end());
    if (touched.capacity() > touched.size() + touched.size() / 8)
        touched.shrink_to_fit();
    return touched;
}

void Model::RequireLogPlaces() const {
    // A log of more entries would take 50 GB.
    Require(log.size() <= std::numeric_limits<std::uint32_t>::max(), "The edit is too large.");
}

void Model::RequireNoPendingChanges() const {
    Require(log.empty(), "An edit is still under way.");
}

void Model::Notify(const std::vector<ModelChangeData>& changes) const {
    if (!changes.empty() && this == &CurrentModel())
        NotifyObservers(changes);
}

void Model::NotifyTakenBack(std::vector<ModelChangeData> previews) const {
    for (ModelChangeData& change : previews)
        if (!Find(change.history))
            change = {change.history, ChangeKind::HistoryDeleted};
    Notify(previews);
}

Model& CurrentModel() {
    return *CurrentSlot();
}

void ReplaceCurrentModel(std::unique_ptr<Model> model) {
    Require(model != nullptr, "There is no model to switch to.");
    NotifyObservers({{Model::kRootHistory, ChangeKind::ModelEmptying}});
    CurrentSlot() = std::move(model);
    NotifyObservers({{Model::kRootHistory, ChangeKind::ModelReplaced}});
}

ModelObserver::ModelObserver(Callback callback, Role role) {
    static std::uint64_t serial = 0;
    key = {role, ++serial};
    Observers()[key] = std::move(callback);
}

ModelObserver::~ModelObserver() {
    Observers().erase(key);
}

} // namespace Gryph
