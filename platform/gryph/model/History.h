#pragma once

#include "gryph/ModelChangeData.h"
#include "gryph/Result.h"
#include "gryph/model/Record.h"
#include "gryph/topology/FaceIndex.h"

#include <array>
#include <functional>
#include <set>
#include <unordered_map>

namespace Gryph {

class Model;

/// One record's step: `before` is null for a created record and `after` for a deleted one.
struct Change {
    RecordPtr before;
    RecordPtr after;

    const Record& Either() const { return after ? *after : *before; }
};

/// The changes of a delta, ascending by object id, read like `Change`s. Most deltas only make records or only
/// delete them, and a side that is null throughout takes no room, so that making a record costs its undo one pointer.
class ChangeList {
public:
    /// One change, as the list holds it.
    struct Entry {
        const RecordPtr& before;
        const RecordPtr& after;

        const Record& Either() const { return after ? *after : *before; }
    };

    class Iterator {
    public:
        using value_type = Entry;
        using difference_type = std::ptrdiff_t;

        Iterator() = default;
        Iterator(const ChangeList& list, std::size_t index) : list(&list), index(index) {}
        Entry operator*() const { return (*list)[index]; }
        Iterator& operator++() {
            ++index;
            return *this;
        }
        Iterator operator++(int) { return {*list, index++}; }
        bool operator==(const Iterator& other) const = default;

    private:
        const ChangeList* list = nullptr;
        std::size_t index = 0;
    };

    ChangeList() = default;
    ChangeList(const std::vector<Change>& changes);

    std::size_t size() const { return std::max(befores.size(), afters.size()); }
    bool empty() const { return size() == 0; }
    Entry operator[](std::size_t index) const { return {Side(befores, index), Side(afters, index)}; }
    Iterator begin() const { return {*this, 0}; }
    Iterator end() const { return {*this, size()}; }
    std::vector<Change> ToVector() const;

private:
    static const RecordPtr& Side(const std::vector<RecordPtr>& side, std::size_t index) {
        static const RecordPtr none;
        return side.empty() ? none : side[index];
    }

    /// Each empty if that side is null throughout.
    std::vector<RecordPtr> befores, afters;
};

/// What one edit did to one history.
struct Delta {
    DeltaID id = kStartDelta;
    ChangeList changes;
    /// See `ModelChangeData::touched` and `motions`.
    ObjectIDs touched;
    std::vector<Motion> motions = {};
};

/// A table of objects with its own list of deltas: the model's root, or a group's definition.
class History {
public:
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
    template <class Data>
    const Data& DataOf(ObjectID object) const {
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
    /// The boxes of faces, kept up to date with every edit, for finding what a tool reaches.
    FaceIndex& Faces() const { return faceIndex; }

    // Editing, inside a `Transaction` only.

    /// Adds a record under a new id, as a child or attribute of `owner` if one is given. This and `SetData` throw
    /// `Error` for data that is not usable.
    ObjectID Add(Record record, ObjectID owner = INVALID_ID);
    /// Stores the record under its own id. The caller keeps the links of both sides in step.
    void Put(Record record);
    /// The record, to change in place.
    Record& Modify(ObjectID object);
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

    // Deltas. `Model` makes them and rolls through them.

    /// Oldest first. The first `AppliedCount()` are in effect; the rest can be redone.
    const std::vector<Delta>& Deltas() const { return deltas; }
    std::size_t AppliedCount() const { return applied; }
    DeltaID ActiveDelta() const { return applied ? deltas[applied - 1].id : kStartDelta; }
    /// The deltas from `first` to `last`, both included. Throws `Error` if the history has no such run.
    std::span<const Delta> DeltaRange(DeltaID first, DeltaID last) const;

private:
    friend class Model;
    friend class ModelReader;
    friend class Transaction;

    /// Ids that are made together lie together, so the table is kept in pages of consecutive ids.
    static constexpr std::size_t kPageSize = 32;
    struct Page {
        std::array<RecordPtr, kPageSize> records;
        std::size_t used = 0;
    };

    /// Fills or empties a slot, unknown to any transaction. Returns what it held.
    RecordPtr Store(ObjectID object, RecordPtr record);
    void StoreLogged(ObjectID object, RecordPtr record);

    Model& model;
    HistoryID id;
    bool isGroupDefinition;
    std::unordered_map<ObjectID, Page> pages;
    /// The page of the last `Store`, since edits, undo and redo mostly go through ids in order.
    Page* lastStored = nullptr;
    ObjectID lastStoredNumber = 0;
    std::map<nObjectType, std::set<ObjectID>> idsByType;
    std::vector<Delta> deltas;
    std::size_t applied = 0;
    mutable FaceIndex faceIndex;
};

/// See `ModelChangeData::touched`. The history must be as the changes left it.
ObjectIDs TouchedBy(const History& history, const std::vector<Change>& changes);

/// The net effect of consecutive deltas, ascending by object id.
std::vector<Change> CombineChanges(std::span<const Delta> deltas);

} // namespace Gryph
