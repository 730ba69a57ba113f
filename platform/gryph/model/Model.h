#pragma once

#include "gryph/ModelChangeData.h"
#include "gryph/model/History.h"

#include <functional>

namespace Gryph {

class Transaction;

/// The histories of one document, and the counter for their ids. For one thread at a time.
class Model {
public:
    static constexpr HistoryID kRootHistory = 0;

    /// An empty root history.
    Model();
    Model(const Model&) = delete;
    ~Model();

    History& Root() const { return Get(kRootHistory); }
    /// Null for a dead id.
    History* Find(HistoryID history) const;
    /// Throws `Error` for a dead id.
    History& Get(HistoryID history) const;
    /// Ascending.
    std::vector<HistoryID> HistoryIds() const;

    /// Inside a transaction, whose rollback takes it back. Undo does not: the history stays, placed nowhere.
    /// `id` is for a history that another process made.
    History& CreateHistory(bool isGroupDefinition = true, HistoryID id = INVALID_ID);
    /// Drops a history that no group places, with its deltas. Throws `Error` otherwise.
    void DeleteHistory(HistoryID history);

    ObjectID NewId();
    /// The first of `count` new ids that follow each other, as as many calls of `NewId` would give them; `INVALID_ID`,
    /// having given none, where those would not follow each other.
    ObjectID NewIds(std::size_t count);
    ObjectID NextId() const { return nextId; }
    /// New ids come from `first` up to, but not including, `end`. Collaborators get ranges that do not overlap.
    void SetIdRange(ObjectID first, ObjectID end = INVALID_ID);

    /// Whether a transaction is open, so that the tables may hold a preview.
    bool InTransaction() const { return !open.empty(); }
    /// Where the edits of the open transactions have come to; see `NoteMotion`.
    std::size_t EditMark() const { return log.size(); }
    /// Makes room for `count` more records to be written in the open transactions, and `moved` more motions, for an
    /// edit that knows how many, so that the lists of what they were before and of the motions grow once.
    void ExpectEdits(std::size_t count, std::size_t moved = 0) {
        if (log.capacity() - log.size() < count)
            log.reserve(std::max(log.size() + count, 2 * log.capacity()));
        if (motions.capacity() - motions.size() < moved)
            motions.reserve(std::max(motions.size() + moved, 2 * motions.capacity()));
    }
    /// Makes room for about `count` more records to be written in the open transactions, for an edit that estimates
    /// them as it goes and says again: where the room falls short, it grows to `count` and `slack` more, rather than
    /// doubling, which for a large move would hold three times the log while it grows.
    void ExpectMore(std::size_t count, std::size_t slack = 0) {
        if (log.capacity() - log.size() < count)
            log.reserve(log.size() + count + slack);
    }
    /// Says that the edits since `mark` have done nothing but move the element as a whole by `transform`, and that
    /// those before `partsEnd`, if it lies beyond `mark`, changed parts of that element alone, which the commit need
    /// not then read. The delta names it among its motions, unless another edit of the transaction changes it too.
    void NoteMotion(const History& history, ObjectID element, const Transf3d& transform, std::size_t mark,
                    std::size_t partsEnd = 0);
    /// `NoteMotion` of elements whose edits follow each other from `mark`, all of their parts: those of the i-th end
    /// where `ends[i]` edits have been made since `mark`.
    void NoteMotions(const History& history, std::span<const ObjectID> elements, std::span<const std::size_t> ends,
                     const Transf3d& transform, std::size_t mark);

    /// What the open transactions have changed so far, history by history.
    std::map<HistoryID, std::vector<Change>> PendingChanges() const { return ChangesSince(0); }
    /// Grows whenever a record may have changed, also inside a transaction.
    std::uint64_t Revision() const { return revision; }

    // These throw `Error` for an unknown delta; `RollTo` also while a transaction holds changes.

    /// Undoes or redoes until `delta` is the active one; `kStartDelta` undoes all.
    void RollTo(HistoryID history, DeltaID delta);
    /// Forgets the deltas that could be redone.
    void DiscardRedo(HistoryID history);
    /// Makes one delta, with the id of `last`, of a run that is all applied or all undone.
    void MergeDeltas(HistoryID history, DeltaID first, DeltaID last);
    /// Forgets all deltas of all histories; the tables stay as they are.
    void ClearDeltas();

private:
    friend class History;
    friend class ModelReader;
    friend class Transaction;

    /// A slot's content before an open transaction wrote to it, as the log holds it. Without an object: the history
    /// was created.
    template <class Before>
    struct LogEntryOf {
        ObjectID object;
        Before& before;
    };
    using LogEntry = LogEntryOf<RecordPtr>;
    using ConstLogEntry = LogEntryOf<const RecordPtr>;

    /// What the open transactions wrote, in order. Edits mostly write many records of one history in turn, so the
    /// entries name no history: the log keeps where each stretch of one history begins, which for a large edit
    /// takes a few words rather than one for each of its millions of records. Ids mostly share their upper 32 bits
    /// too, so an entry keeps the lower ones, and the log where each stretch of the same upper bits begins: an entry
    /// takes 8 bytes. The ids and what their slots held lie in lists of their own, so that a delta of a large edit can
    /// take the second whole (`TakeBefores`).
    class Log {
    public:
        std::size_t size() const { return objects.size(); }
        bool empty() const { return objects.empty(); }
        std::size_t capacity() const { return objects.capacity(); }
        /// A large log lies on huge pages, so that the system clears its room at one fault for each 2 MB rather than
        /// one for each 4 KB, which for an edit of millions of records takes tens of milliseconds.
        void reserve(std::size_t count);
        LogEntry operator[](std::size_t entry) { return {Object(entry), befores[entry]}; }
        /// Also once `TakeBefores` has taken what the entries held.
        ObjectID Object(std::size_t entry) const { return UpperOf(entry) | objects[entry]; }
        ConstLogEntry operator[](std::size_t entry) const { return {Object(entry), befores[entry]}; }

        void Add(History* history, ObjectID object, RecordPtr before) {
            Begin(history, Upper(object));
            objects.push_back(std::uint32_t(object));
            befores.push_back(std::move(before));
        }
        /// Adds `count` empty entries of the history, whose ids' upper 32 bits are those of `upper`, for their writers
        /// to fill with `Fill`; returns where they begin.
        std::size_t Extend(History* history, ObjectID upper, std::size_t count) {
            Begin(history, Upper(upper));
            const std::size_t first = objects.size();
            objects.resize(first + count);
            befores.resize(first + count);
            return first;
        }
        /// Fills an entry that `Extend` added with an id whose upper bits it was given; several threads may fill
        /// entries at once, each its own.
        void Fill(std::size_t entry, ObjectID object, RecordPtr before) {
            objects[entry] = std::uint32_t(object);
            befores[entry] = std::move(before);
        }
        /// The upper 32 bits of an id, as the log keeps them.
        static ObjectID Upper(ObjectID object) { return object & ~ObjectID{0xFFFFFFFF}; }
        /// The history of the entry; null where that has been deleted since. `hint` is where the search begins,
        /// and is left where it ended, for a walk through the log.
        History* HistoryOf(std::size_t entry, std::size_t& hint) const;
        History* HistoryOf(std::size_t entry) const {
            std::size_t hint = 0;
            return HistoryOf(entry, hint);
        }
        void PopBack() {
            objects.pop_back();
            befores.pop_back();
            while (!stretches.empty() && stretches.back().begin >= objects.size())
                stretches.pop_back();
            while (!uppers.empty() && uppers.back().begin >= objects.size())
                uppers.pop_back();
        }
        /// Drops what the log holds of a history that is deleted.
        void Forget(const History* history);
        /// What every entry's slot held, taken out of the log, whose entries then hold nothing: for a delta whose
        /// changes are all of the log's entries, in order, as a move of many bodies makes.
        DeltaVector<RecordPtr> TakeBefores() { return std::move(befores); }
        /// Empties the log, and lets go of its room if it holds more than `kept` entries.
        void Clear(std::size_t kept);

    private:
        struct Stretch {
            std::size_t begin;
            History* history;
        };
        /// Where the entries' ids begin to have these upper bits.
        struct Uppers {
            std::size_t begin;
            ObjectID upper;
        };

        void Begin(History* history, ObjectID upper) {
            if (!stretches.empty() && stretches.back().begin == objects.size())
                stretches.back().history = history;
            else if (stretches.empty() || stretches.back().history != history)
                stretches.push_back({objects.size(), history});
            if (!uppers.empty() && uppers.back().begin == objects.size())
                uppers.back().upper = upper;
            else if (uppers.empty() || uppers.back().upper != upper)
                uppers.push_back({objects.size(), upper});
        }
        ObjectID UpperOf(std::size_t entry) const {
            if (uppers.size() == 1)
                return uppers.front().upper;
            return (std::ranges::upper_bound(uppers, entry, {}, &Uppers::begin) - 1)->upper;
        }

        /// The lower 32 bits of each entry's id.
        std::vector<std::uint32_t> objects;
        /// As a delta keeps them, so that one can take them whole.
        DeltaVector<RecordPtr> befores;
        /// Ascending by `begin`; the first begins at 0.
        std::vector<Stretch> stretches;
        /// Ascending by `begin`; the first begins at 0.
        std::vector<Uppers> uppers;
    };

    /// The elements that the open transactions moved as a whole, in the order of the log. A move of many elements notes
    /// them one after another with nothing else between, so the motions lie in runs, each of which names once the
    /// history, the transform and the upper 32 bits of its elements' ids, and where it begins in the log; a motion
    /// begins where the one before it in its run ended, and takes 12 bytes. Places in the log count in 32 bits, as the
    /// commit lists them.
    class MotionLog {
    public:
        /// An element that the log entries from `begin` to `end` moved; those before `partsEnd` changed its parts.
        struct Moved {
            const History* history;
            ObjectID element;
            const Transf3d* transform;
            std::size_t begin, partsEnd, end;
        };

        std::size_t size() const { return entries.size(); }
        bool empty() const { return entries.empty(); }
        std::size_t capacity() const { return entries.capacity(); }
        void reserve(std::size_t count) { entries.reserve(count); }
        /// After those noted so far, which end no later than `begin`.
        void Add(const History& history, ObjectID element, const Transf3d& transform, std::size_t begin,
                 std::size_t partsEnd, std::size_t end);
        /// The motion at `index`. `hint` is the run where the search begins, and is left where it ended, for a walk.
        Moved At(std::size_t index, std::size_t& hint) const;
        std::size_t EndOf(std::size_t index) const { return entries[index].end; }
        /// The first motion that ends after the log entry, which holds it unless it begins after it; `size()` if none.
        std::size_t After(std::size_t entry) const {
            return std::size_t(std::ranges::partition_point(entries, [&](const Entry& e) { return e.end <= entry; }) -
                               entries.begin());
        }
        /// Drops the motions that end beyond `logSize`, as a rollback takes back their entries.
        void DropAfter(std::size_t logSize);
        /// Forgets them all, and lets go of the room if it holds more than `kept`.
        void Clear(std::size_t kept);

    private:
        struct Entry {
            std::uint32_t element, partsEnd, end;
        };
        struct Run {
            /// Its first motion, where it begins in the log, and its kind.
            std::uint32_t first, begin, kind;
        };
        struct Kind {
            const History* history;
            ObjectID upper;
            Transf3d transform;
        };

        std::vector<Entry> entries;
        /// Ascending by `first`; the first begins at 0.
        std::vector<Run> runs;
        /// A new one begins where one of these changes: a move of many elements moves them all by one transform.
        std::vector<Kind> kinds;
    };

    /// Places in the log: a stretch of it, as where a move of many bodies wrote each record once and in order, which
    /// takes no list, or a list of them in 32 bits.
    class LogEntries {
    public:
        LogEntries() = default;
        LogEntries(std::size_t first, std::size_t count) : first(first), count(count) {}
        explicit LogEntries(std::vector<std::uint32_t> listed) : count(listed.size()), listed(std::move(listed)) {}

        std::size_t size() const { return count; }
        bool empty() const { return count == 0; }
        std::size_t operator[](std::size_t i) const { return listed.empty() ? first + i : listed[i]; }
        /// Whether these are all the entries of a log that has `size` of them.
        bool All(std::size_t size) const { return listed.empty() && first == 0 && count == size; }

    private:
        std::size_t first = 0, count = 0;
        std::vector<std::uint32_t> listed;
    };
    /// The oldest log entry of each change, history by history, in the order of ids.
    using ChangeEntries = std::map<HistoryID, LogEntries>;

    std::map<HistoryID, std::vector<Change>> ChangesSince(std::size_t logStart) const;
    /// The changes whose oldest log entries are given.
    std::vector<Change> ChangesOf(const History& history, const LogEntries& entries) const;
    /// `TouchedBy` of those changes, without a list of them, which for an edit of millions of records would share
    /// each of them twice more.
    ObjectIDs TouchedBy(const History& history, const LogEntries& entries) const;
    /// Of each record that the log changed since `logStart`, the oldest entry, where the record really changed.
    ChangeEntries ChangedEntries(std::size_t logStart) const;
    /// Keeps the entries, each the oldest of its record, whose record really changed; on several threads for many.
    void KeepChanges(const History& history, std::vector<std::uint32_t>& entries) const;
    /// `TouchedBy` of the pending changes of a history, whose oldest log entries are given, without climbing from
    /// each part of an element that is among the motions to find it.
    ObjectIDs TouchedWithMotions(const History& history, const LogEntries& entries,
                                 const std::vector<Motion>& moved) const;
    /// The motions of the open transactions, history by history, without elements that other edits changed too.
    std::map<HistoryID, std::vector<Motion>> PendingMotions() const;
    /// Into how many pieces the commit cuts a list of log entries that it works through on several threads: one for a
    /// short list, and for a long one several for each thread, so that a thread that the system holds back delays
    /// little.
    static std::size_t PiecesOf(std::size_t entries);
    /// Empties the log and the motions once no transaction holds entries in them, and lets go of their room after a
    /// large edit, which would otherwise keep it for as long as the model lives.
    void EmptyLog();
    /// The motions' part of `EmptyLog`, for the commit, once it knows what they touched.
    void EmptyMotions();
    /// Notes that the log's last entry stored a fresh record (`RecordPtr::IsFresh`).
    void NoteFresh();
    /// Notes that the log's entries from `begin` to `end` stored fresh records.
    void NoteFresh(std::size_t begin, std::size_t end);
    /// Clears `RecordPtr::IsFresh` of the records that the log's entries noted since the last call stored, so that an
    /// edit after this one copies them before it changes them. Called where a transaction begins and where the log is
    /// emptied: between those, the records that an inner transaction made may still change in place.
    void SettleFresh();
    /// Keeps the counter from giving out an id that came from elsewhere.
    void ReserveId(ObjectID id);
    /// Places in the log are listed in 32 bits, by the motions and by the commit.
    void RequireLogPlaces() const;
    void RequireNoPendingChanges() const;
    void Notify(const std::vector<ModelChangeData>& changes) const;
    void NotifyTakenBack(std::vector<ModelChangeData> previews) const;

    std::map<HistoryID, std::unique_ptr<History>> histories;
    ObjectID nextId = kRootHistory + 1;
    ObjectID endId = INVALID_ID;
    DeltaID nextDelta = kStartDelta + 1;
    std::vector<Transaction*> open;
    Log log;
    MotionLog motions;
    /// Stretches of the log whose entries stored fresh records, from `begin` to `end`, since `SettleFresh` last ran.
    struct FreshRun {
        std::size_t begin, end;
    };
    std::vector<FreshRun> freshRuns;
    std::uint64_t revision = 0;
};

/// The model that the API functions work on. There always is one.
Model& CurrentModel();

/// Makes `model` the current one. Observers get `ModelEmptying` before and `ModelReplaced` after.
void ReplaceCurrentModel(std::unique_ptr<Model> model);

/// Hears of every change to the current model, whichever that is, for as long as it lives. One call lists all the
/// histories that one edit changed, after all have changed. A callback may edit the model, and add or drop observers.
class ModelObserver {
public:
    using Callback = std::function<void(const std::vector<ModelChangeData>&)>;
    /// Caches hear of a change first, so that other observers find them up to date. Otherwise, the oldest first.
    enum class Role { Cache, Client };

    explicit ModelObserver(Callback callback, Role role = Role::Client);
    ModelObserver(const ModelObserver&) = delete;
    ~ModelObserver();

private:
    std::pair<Role, std::uint64_t> key;
};

} // namespace Gryph
