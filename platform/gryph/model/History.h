#pragma once

#include "gryph/ModelChangeData.h"
#include "gryph/Result.h"
#include "gryph/model/Record.h"
#include "gryph/model/SmallList.h"
#include "gryph/model/SortedIds.h"
#include "gryph/topology/FaceIndex.h"

#include <boost/container/vector.hpp>

#include <array>
#include <functional>
#include <memory>
#include <set>

namespace Gryph {

class Model;

/// A vector that counts in 32 bits, for what each delta keeps.
template <class T>
using DeltaVector =
    boost::container::vector<T, void, boost::container::vector_options_t<boost::container::stored_size<std::uint32_t>>>;

/// One record's step: `before` is null for a created record and `after` for a deleted one.
struct Change {
    RecordPtr before;
    RecordPtr after;

    const Record& Either() const { return after ? *after : *before; }
};

/// The objects that a delta changed, ascending, each with the side of its change that the history is not at: what it
/// was before while the delta is applied, and what it became while the delta is undone. The other side is in the table
/// or in a nearer delta (`History::OtherSides`). Consecutive ids are kept as runs, and a run whose side is null
/// throughout, such as the records that an applied delta made, holds no pointers, so that a new record costs its undo
/// next to nothing. The runs are kept as bytes: each its distance from the end of the run before (the first's from
/// 0), then its length, twice, plus 1 where it holds sides, both as LEB128. A move of many bodies changes a few
/// records of each here and there, in some 7 runs a box, which take 2 bytes each this way.
class ChangeList {
public:
    ChangeList() = default;
    /// Keeps `side` of each of the changes, which ascend by id.
    ChangeList(const std::vector<Change>& changes, RecordPtr Change::*side);

    std::size_t size() const;
    bool empty() const { return runs.empty(); }
    /// How many of the sides are records, which the list holds one pointer each for; the null ones take none.
    std::size_t HeldCount() const { return held.size(); }
    /// Calls `visit(object, side)` for each change, ascending.
    template <class Visit>
    void ForEach(Visit&& visit) const {
        static const RecordPtr none;
        std::size_t next = 0;
        Reader reader(*this);
        for (Run run; reader.Next(run);)
            for (ObjectID object = run.first; object < run.end(); ++object)
                visit(object, run.held ? held[next++] : none);
    }
    ObjectIDs Ids() const;

private:
    friend class History;
    friend class Transaction;

    struct Run {
        ObjectID first = 0;
        std::uint64_t count = 0;
        /// Whether the sides of these objects are in `held`, one each; otherwise they are null.
        bool held = false;

        ObjectID end() const { return first + count; }
        /// Whether `next` goes on where this ends, with sides as this has them.
        bool JoinedBy(const Run& next) const { return count > 0 && end() == next.first && held == next.held; }
    };

    /// Reads the runs in order, from where it was made or copied.
    class Reader {
    public:
        explicit Reader(const ChangeList& list) : at(list.runs.begin()), stop(list.runs.end()) {}
        /// False after the last.
        bool Next(Run& run);
        /// Where the next run's bytes begin.
        const std::uint8_t* Position() const { return at; }

    private:
        std::uint64_t Number();

        const std::uint8_t* at;
        const std::uint8_t* stop;
        ObjectID end = 0;
    };

    /// Writes the runs of a list in order, joining those that go on from the one before.
    class Writer {
    public:
        explicit Writer(ChangeList& list) : list(list) {}
        void Add(ObjectID object, bool held) { Add(Run{object, 1, held}); }
        void Add(const Run& run);
        /// Writes the run that is still open, and shrinks the list to its size.
        void Finish();

        /// The bytes of `run`, written after a run that ends at `end`; at most `kMostBytes`.
        static std::size_t Encode(ObjectID end, const Run& run, std::uint8_t* into);
        static std::size_t SizeOf(ObjectID end, const Run& run);
        static constexpr std::size_t kMostBytes = 20;

        /// Writes the open run, then leaves room for `bytes` of runs that others fill, the first of which follows
        /// the open run and the last of which ends at `end`; returns where the room begins.
        std::size_t Leave(std::size_t bytes, ObjectID end);

    private:
        void Flush();
        /// To `size` bytes, with room that grows by doubling.
        void Grow(std::size_t size);

        ChangeList& list;
        Run open;
        ObjectID written = 0;
    };

    /// As described above; room for a few runs lies in place of the pointer to a block.
    SmallList<std::uint8_t, 16> runs;
    DeltaVector<RecordPtr> held;
};

/// What one edit did to one history.
struct Delta {
    DeltaID id = kStartDelta;
    ChangeList changes;
    /// What it touched besides the elements of its motions, ascending: for a move of many elements, nothing, where a
    /// list as long as theirs would be kept as long as the delta.
    SmallList<ObjectID> touchedBeyondMotions;
    /// See `ModelChangeData::motions`.
    DeltaVector<Motion> motions = {};

    /// See `ModelChangeData::touched`.
    ObjectIDs Touched() const;
};

/// A table of objects with its own list of deltas: the model's root, or a group's definition.
class History {
    struct Page;

public:
    /// Consecutive pages of a table. Runs may be read on threads of their own while nothing writes to the table.
    class Run {
    public:
        std::size_t Count() const { return count; }
        /// Ascending.
        void ForEach(const std::function<void(const Record&)>& visit) const;
        /// The id of its last record, `INVALID_ID` if it has none.
        ObjectID Last() const;

    private:
        friend class History;
        std::vector<const Page*> pages;
        std::size_t count = 0;
    };

    History(Model& model, HistoryID id, bool isGroupDefinition);
    History(const History&) = delete;
    ~History();

    HistoryID Id() const { return id; }
    Model& GetModel() const { return model; }
    /// False for the root and for scratch histories.
    bool IsGroupDefinition() const { return isGroupDefinition; }

    // Reading. A record that was read stays valid until the transaction ends, but may not show later edits.

    /// Null for a dead id.
    const Record* Find(ObjectID object) const { return Share(object).get(); }
    const RecordPtr& Share(ObjectID object) const;
    /// These throw `Error` for a dead id or another type.
    const Record& Get(ObjectID object) const;
    const Record& Get(ObjectID object, nObjectType type) const;
    /// For a vertex, a copy (`Record::As`).
    template <class Data>
    decltype(auto) DataOf(ObjectID object) const {
        return Get(object).As<Data>();
    }
    /// Null for a dead id or another type.
    template <class Data>
    const Data* FindData(ObjectID object) const {
        const Record* record = Find(object);
        return record ? record->TryAs<Data>() : nullptr;
    }
    /// `Unspecified` for a dead id.
    nObjectType TypeOf(ObjectID object) const;

    /// Ascending. Costs what it lists, except for the parts of bodies, for which it reads the whole table.
    ObjectIDs AllOfType(nObjectType type) const;
    /// The objects without an owner, ascending.
    ObjectIDs NonOwned() const;
    /// The bodies, meshes, images and instances, ascending.
    ObjectIDs Elements() const;
    /// Every record, ascending.
    std::vector<const Record*> Records() const;
    /// Every record, ascending, without a list of them all, which for a large model is large too.
    void ForEachRecord(const std::function<void(const Record&)>& visit) const;
    /// How many records the table holds.
    std::size_t RecordCount() const;
    /// Every record, ascending, in runs of whole pages that hold `size` records or a page more; at least one run.
    std::vector<Run> Runs(std::size_t size) const;
    /// The boxes of faces, kept up to date with every edit, for finding what a tool reaches.
    FaceIndex& Faces() const { return faceIndex; }

    // Editing, inside a `Transaction` only.

    /// Adds a record under a new id, as a child or attribute of `owner` if one is given. This and `SetData` throw
    /// `Error` for data that is not usable.
    ObjectID Add(Record record, ObjectID owner = INVALID_ID);
    /// Stores the record under its own id. The caller keeps the links of both sides in step.
    void Put(Record record);
    /// Stores a record that another history of the model holds, as it is and shared, under its own id: for moving
    /// objects between histories, which keep their ids and links. The caller erases it from the other history.
    /// Also stores a `MadeRecord` as `Put` would have stored its record.
    void PutShared(RecordPtr record);
    /// Stores a record that another model holds, as it is and shared, under its own id, outside any transaction and
    /// unlogged: for filling a new model that nothing has edited yet, which is left with no deltas.
    void Adopt(RecordPtr record);
    /// The record as `Put` would store it, with an id from `Model::NewId`, to store with `PutShared`. Many may be made
    /// on several threads while nothing writes to the table.
    RecordPtr MadeRecord(Record record) const;
    /// `PutShared` of each record of the lists, in order, several lists at once on several threads, for an edit that
    /// stores many records, each once, such as the copies of many bodies. The ids of each list ascend. False, having
    /// stored nothing, where a record is null or their ids' upper 32 bits are not all alike.
    bool PutMany(std::span<const std::span<RecordPtr>> lists);
    /// The record, to change in place.
    Record& Modify(ObjectID object);
    /// A copy of the record changed by `edit`, for `PutCopy` to store in its place; null where `Modify` would change
    /// the record in place. The copy is not fresh (`RecordPtr::IsFresh`), so another change to it in the same
    /// transaction copies it again. Many may be made on several threads while nothing writes to the table.
    template <class Edit>
    RecordPtr EditedCopy(const Record& record, Edit&& edit) const {
        RecordPtr copy = StampedCopy(record);
        if (copy)
            edit(const_cast<Record&>(*copy));
        return copy;
    }
    /// Puts an `EditedCopy` of the record of the object whose handle is `of` (`RecordPtr::Handle`) in its place, as
    /// `Modify` and the same edit would have, without reading either record: false, having stored nothing, where the
    /// slot holds another record by now.
    bool PutCopy(ObjectID object, std::uint32_t of, RecordPtr copy);
    /// A copy to put in the place of the record of the object whose handle is `of` (`RecordPtr::Handle`), for
    /// `PutCopies`. A large move holds one for each of its millions of records until it writes them, so it takes 12
    /// bytes: it keeps the lower 32 bits of the object's id, and the copies put at once share the upper ones.
    struct CopyInPlace {
        std::uint32_t object;
        std::uint32_t of;
        RecordPtr copy;

        /// The upper 32 bits of an id.
        static ObjectID Upper(ObjectID id) { return id & ~ObjectID{0xFFFFFFFF}; }
    };
    /// `PutCopy` of each of the copies, whose ids have the upper 32 bits of `upper`, in the order of the pieces,
    /// several pieces at once on several threads, for an edit that writes many records, each once. False, having
    /// stored nothing, where a copy is null or a slot holds another record by now; the copies are then kept.
    bool PutCopies(std::span<const std::span<CopyInPlace>> pieces, ObjectID upper);
    /// Replaces the data of an object of that type.
    template <class Data>
    void SetData(ObjectID object, Data data) {
        ReplaceData(object, MakeRecord(std::move(data)));
    }
    void ReplaceData(ObjectID object, Record data);
    /// Unlinks the object from its owners and deletes it, with all that nothing else owns. Not for parts of bodies.
    void Remove(ObjectID object);
    /// Drops one record and mends no link.
    void Erase(ObjectID object);
    /// `Erase` of each object of the lists, in order, several lists at once on several threads, for an edit that drops
    /// many records, each once, such as the records of many bodies. The ids of each list ascend. False, having dropped
    /// nothing, where their upper 32 bits are not all alike.
    bool EraseMany(std::span<const ObjectIDs> lists);

    // Deltas. `Model` makes them and rolls through them.

    /// Oldest first. The first `AppliedCount()` are in effect; the rest can be redone.
    const std::vector<Delta>& Deltas() const { return deltas; }
    std::size_t AppliedCount() const { return applied; }
    DeltaID ActiveDelta() const { return applied ? deltas[applied - 1].id : kStartDelta; }
    /// The deltas from `first` to `last`, both included. Throws `Error` if the history has no such run.
    std::span<const Delta> DeltaRange(DeltaID first, DeltaID last) const;
    /// The side of the delta's changes to the ascending `objects` that the delta does not hold, as it was committed.
    std::vector<RecordPtr> OtherSides(const Delta& delta, std::span<const ObjectID> objects) const;

private:
    friend class Model;
    friend class ModelReader;
    friend class Transaction;
    friend std::vector<Change> CombineChanges(const History& history, std::span<const Delta> deltas);

    /// Ids that are made together lie together, so the table is kept in pages of consecutive ids, and the pages in
    /// blocks of consecutive pages. A section of ids lists its blocks in order from the first that it holds, so that
    /// a page is found by its number alone, and a walk meets them in order. Ids come from one counter for each model,
    /// mostly near each other, but a collaborator's range begins far above, and a group's definition may hold a few
    /// ids from all over the model, so a section is not large: the list of one that holds records near each end of
    /// it is 2^17 words at most.
    static constexpr std::size_t kPageSize = 32;
    static constexpr std::size_t kBlockPages = 64;
    static constexpr int kSectionBits = 28;
    static constexpr ObjectID kSectionBlocks = (ObjectID{1} << kSectionBits) / (kPageSize * kBlockPages);
    struct Page {
        std::array<RecordPtr, kPageSize> records;
        /// Pages come from a pool of their own: a large model has hundreds of thousands, and the heap would add a
        /// header to each.
        static void* operator new(std::size_t bytes);
        static void operator delete(void* page, std::size_t bytes);
    };
    struct Block {
        std::array<std::unique_ptr<Page>, kBlockPages> pages;
        /// Of each page, kept here so that counting and listing pages read only the blocks.
        std::array<std::uint8_t, kBlockPages> used{};
        std::size_t pageCount = 0;
    };
    struct Section {
        ObjectID number;
        /// The number within the section of the first block in `blocks`, which is never null, nor is the last.
        ObjectID firstBlock = 0;
        std::vector<std::unique_ptr<Block>> blocks;
    };
    /// Where a page lies.
    struct PlaceOfPage {
        Block* block = nullptr;
        std::size_t index = 0;

        Page* page() const { return block->pages[index].get(); }
        std::uint8_t& used() const { return block->used[index]; }
    };

    RecordPtr StampedCopy(const Record& record) const;
    /// Null where the page of the id holds no records.
    const RecordPtr* Slot(ObjectID object) const;
    /// The page of that number; a null block where there is none, or with `make`, a new one.
    PlaceOfPage FindPage(ObjectID number, bool make);
    const Page* FindPage(ObjectID number) const;
    /// Drops a page that holds no records, and its block and section if nothing else is left in them.
    void DropPage(ObjectID number);
    /// Calls `visit(place)` for each page, ascending.
    template <class Visit>
    void ForEachPage(Visit&& visit) const;
    [[noreturn]] void NoSuchObject(ObjectID object) const;
    /// Fills or empties a slot, unknown to any transaction. Returns what it held.
    RecordPtr Store(ObjectID object, RecordPtr record);
    void StoreLogged(ObjectID object, RecordPtr record);
    /// Swaps the sides that the delta holds with the table's, which undoes it if it is applied and redoes it if not.
    void Roll(Delta& delta);
    /// `Roll` of a long delta whose every change replaces a record by another of its type, as a move's do, on several
    /// threads: false, having changed nothing, for any other.
    bool SwapOnThreads(ChangeList& changes);
    /// What the table held of each of the ascending `objects` when the first `position` deltas were applied, leaving
    /// out what open transactions have changed since.
    std::vector<RecordPtr> RecordsAt(std::size_t position, std::span<const ObjectID> objects) const;

    Model& model;
    HistoryID id;
    bool isGroupDefinition;
    /// Ascending by number.
    std::vector<Section> sections;
    /// The page of the last `Store`, since edits, undo and redo mostly go through ids in order.
    PlaceOfPage lastStored;
    ObjectID lastStoredNumber = 0;
    /// Of the records that are not parts of bodies.
    std::map<nObjectType, SortedIds> idsByType;
    std::vector<Delta> deltas;
    std::size_t applied = 0;
    mutable FaceIndex faceIndex;
};

/// See `ModelChangeData::touched`. The history must be as the changes left it.
ObjectIDs TouchedBy(const History& history, const std::vector<Change>& changes);
/// The same of `count` changes, the i-th of which `change(i)` gives as its record before and after, either of which
/// may be null, without a list of them; on several threads for many, so `change` may be called from any.
ObjectIDs TouchedBy(const History& history, std::size_t count,
                    const std::function<std::pair<const Record*, const Record*>(std::size_t)>& change);

/// The net effect of consecutive deltas of the history, ascending by object id.
std::vector<Change> CombineChanges(const History& history, std::span<const Delta> deltas);

} // namespace Gryph
