#include "gryph/model/History.h"

#include "gryph/Validity.h"
#include "gryph/model/Model.h"
#include "gryph/topology/Topology.h"

#include <algorithm>
#include <atomic>

namespace Gryph {
namespace {

/// Grows whenever a page or a history goes away, which leaves every thread's last read page stale.
std::atomic<std::uint64_t> pageGeneration{0};

/// `ElementOf` for many parts at once. It remembers the owners that it met on the way up, since the parts that one
/// edit changes mostly lie in a few bodies, and a body's ids lie close together.
class ElementFinder {
public:
    explicit ElementFinder(const History& history) : history(history) {}

    ObjectID operator()(const Record& part) {
        path.clear();
        const Record* record = &part;
        ObjectID element = INVALID_ID;
        while (element == INVALID_ID) {
            path.push_back(record->id);
            if (IsElement(record->type) || record->owners.empty()) {
                element = record->id;
            } else if (const Known& known = met[record->owners.front() % kMet]; known.id == record->owners.front()) {
                element = known.element;
            } else {
                record = &history.Get(record->owners.front());
            }
        }
        for (ObjectID id : path)
            met[id % kMet] = {id, element};
        return element;
    }

private:
    static constexpr std::size_t kMet = 256;
    struct Known {
        ObjectID id = INVALID_ID;
        ObjectID element = INVALID_ID;
    };

    const History& history;
    std::array<Known, kMet> met;
    ObjectIDs path;
};

/// The page that this thread read last. Walks read runs of neighbouring ids, so it is mostly the next one's too. The
/// library is loaded with the program, so the cache can lie in the thread's static block, which is cheaper to reach.
struct LastRead {
    const History* history = nullptr;
    std::uint64_t generation = 0; ///< Of the pages when it was read; see `pageGeneration`.
    ObjectID number = 0;
    const void* page = nullptr;
};
[[gnu::tls_model("initial-exec")]] thread_local LastRead lastRead;

} // namespace

History::History(Model& model, HistoryID id, bool isGroupDefinition)
    : model(model), id(id), isGroupDefinition(isGroupDefinition) {}

History::~History() {
    pageGeneration.fetch_add(1, std::memory_order_relaxed);
}

const RecordPtr& History::Share(ObjectID object) const {
    static const RecordPtr none;
    const ObjectID number = object / kPageSize;
    const std::uint64_t generation = pageGeneration.load(std::memory_order_relaxed);
    if (lastRead.page == nullptr || lastRead.history != this || lastRead.number != number ||
        lastRead.generation != generation) {
        const auto page = pages.find(number);
        if (page == pages.end())
            return none;
        lastRead = {this, generation, number, &page->second};
    }
    return static_cast<const Page*>(lastRead.page)->records[object % kPageSize];
}

const Record& History::Get(ObjectID object) const {
    const Record* record = Find(object);
    if (!record)
        throw Error("There is no object " + IdToJson(object).dump() + " in history " + std::to_string(id) + ".");
    return *record;
}

const Record& History::Get(ObjectID object, nObjectType type) const {
    const Record& record = Get(object);
    record.RequireType(type);
    return record;
}

nObjectType History::TypeOf(ObjectID object) const {
    const Record* record = Find(object);
    return record ? record->type : nObjectType::Unspecified;
}

ObjectIDs History::AllOfType(nObjectType type) const {
    ObjectIDs ids;
    if (IsBodyPart(type)) {
        for (const Record* record : Records())
            if (record->type == type)
                ids.push_back(record->id);
    } else if (const auto found = idsByType.find(type); found != idsByType.end()) {
        ids.assign(found->second.begin(), found->second.end());
    }
    return ids;
}

ObjectIDs History::NonOwned() const {
    ObjectIDs result;
    for (const auto& [type, ids] : idsByType)
        std::ranges::copy_if(ids, std::back_inserter(result),
                             [&](ObjectID object) { return Get(object).owners.empty(); });
    std::ranges::sort(result);
    return result;
}

ObjectIDs History::Elements() const {
    ObjectIDs result;
    for (const auto& [type, ids] : idsByType)
        if (IsElement(type))
            result.insert(result.end(), ids.begin(), ids.end());
    std::ranges::sort(result);
    return result;
}

std::vector<const Record*> History::Records() const {
    std::vector<const Record*> records;
    records.reserve(RecordCount());
    ForEachRecord([&](const Record& record) { records.push_back(&record); });
    return records;
}

void History::ForEachRecord(const std::function<void(const Record&)>& visit) const {
    std::vector<std::pair<ObjectID, const Page*>> ordered;
    ordered.reserve(pages.size());
    for (const auto& [number, page] : pages)
        ordered.emplace_back(number, &page);
    std::ranges::sort(ordered);
    for (const auto& [number, page] : ordered)
        for (const RecordPtr& record : page->records)
            if (record)
                visit(*record);
}

std::size_t History::RecordCount() const {
    std::size_t count = 0;
    for (const auto& [number, page] : pages)
        count += page.used;
    return count;
}

ObjectID History::Add(Record record, ObjectID owner) {
    CheckData(record);
    const ObjectID object = record.id = model.NewId();
    if (owner != INVALID_ID) {
        Modify(owner).AddOwned(object, record.type);
        record.owners.push_back(owner);
    }
    Put(std::move(record));
    return object;
}

void History::Put(Record record) {
    const ObjectID object = record.id;
    model.ReserveId(object);
    record.stamp = model.stamp;
    StoreLogged(object, AllocateRecord(std::move(record)));
}

Record& History::Modify(ObjectID object) {
    const Record& current = Get(object);
    // A record that the innermost transaction made, and that nobody else holds, is in no delta yet.
    if (!model.InTransaction() || current.stamp != model.stamp || Share(object).use_count() > 1)
        Put(current);
    ++model.revision;
    faceIndex.Note(object);
    return const_cast<Record&>(Get(object));
}

void History::ReplaceData(ObjectID object, Record data) {
    Get(object, data.type);
    CheckData(data);
    Modify(object).data = std::move(data.data);
}

void History::Remove(ObjectID object) {
    const Record record = Get(object);
    Erase(object);
    for (ObjectID owner : record.owners)
        if (Find(owner))
            Modify(owner).RemoveOwned(object, record.type);
    for (const auto list : {std::span<const ObjectID>(record.children), std::span<const ObjectID>(record.attributes)})
        for (ObjectID owned : list)
            if (Get(owned).owners.size() == 1)
                Remove(owned);
            else
                Modify(owned).owners.remove(object);
}

void History::Erase(ObjectID object) {
    StoreLogged(object, nullptr);
}

std::span<const Delta> History::DeltaRange(DeltaID first, DeltaID last) const {
    const auto begin = std::ranges::lower_bound(deltas, first, {}, &Delta::id);
    const auto end = std::ranges::upper_bound(deltas, last, {}, &Delta::id);
    Require(begin < end && begin->id == first && (end - 1)->id == last, "The history has no such delta.");
    return {begin, end};
}

RecordPtr History::Store(ObjectID object, RecordPtr record) {
    ++model.revision;
    faceIndex.Note(object);
    const ObjectID number = object / kPageSize;
    if (!lastStored || lastStoredNumber != number) {
        lastStored = &pages[number];
        lastStoredNumber = number;
    }
    Page& page = *lastStored;
    RecordPtr& slot = page.records[object % kPageSize];
    if (!slot || !record || slot->type != record->type) {
        if (slot && !IsBodyPart(slot->type))
            idsByType[slot->type].erase(object);
        if (record && !IsBodyPart(record->type))
            idsByType[record->type].insert(object);
    }
    page.used += int(record != nullptr) - int(slot != nullptr);
    slot.swap(record);
    if (page.used == 0) {
        pages.erase(number);
        lastStored = nullptr;
        pageGeneration.fetch_add(1, std::memory_order_relaxed);
    }
    return record;
}

void History::StoreLogged(ObjectID object, RecordPtr record) {
    Require(model.InTransaction(), "A history can only be edited inside a transaction.");
    model.log.push_back({this, object, Store(object, std::move(record))});
}

ObjectIDs TouchedBy(const History& history, const std::vector<Change>& changes) {
    const auto standsAlone = [](const Record& record) { return record.owners.empty() || IsElement(record.type); };
    ElementFinder elementOf(history);
    ObjectIDs touched;
    for (const Change& change : changes) {
        // A part that came or went has changed its owner, which is in the list too.
        ObjectID element = INVALID_ID;
        if (standsAlone(change.Either()))
            element = change.Either().id;
        else if (change.before && change.after)
            element = elementOf(*change.after);
        // The changes go by id, so the parts of one element mostly follow each other.
        if (element != INVALID_ID && (touched.empty() || touched.back() != element))
            touched.push_back(element);
    }
    if (!std::ranges::is_sorted(touched))
        std::ranges::sort(touched);
    touched.erase(std::unique(touched.begin(), touched.end()), touched.end());
    touched.shrink_to_fit();
    return touched;
}

ChangeList::ChangeList(const std::vector<Change>& changes) {
    const auto fill = [&](std::vector<RecordPtr>& side, RecordPtr Change::*member) {
        if (std::ranges::none_of(changes, [&](const Change& change) { return change.*member != nullptr; }))
            return;
        side.reserve(changes.size());
        for (const Change& change : changes)
            side.push_back(change.*member);
    };
    fill(befores, &Change::before);
    fill(afters, &Change::after);
}

std::vector<Change> ChangeList::ToVector() const {
    std::vector<Change> changes;
    changes.reserve(size());
    for (const Entry change : *this)
        changes.push_back({change.before, change.after});
    return changes;
}

std::vector<Change> CombineChanges(std::span<const Delta> deltas) {
    if (deltas.size() == 1)
        return deltas[0].changes.ToVector();
    std::map<ObjectID, Change> net;
    for (const Delta& delta : deltas)
        for (const ChangeList::Entry change : delta.changes)
            net.try_emplace(change.Either().id, Change{change.before, change.after}).first->second.after = change.after;
    std::vector<Change> changes;
    for (auto& [object, change] : net)
        if (change.before || change.after)
            changes.push_back(std::move(change));
    return changes;
}

} // namespace Gryph
