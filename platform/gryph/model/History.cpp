#include "gryph/model/History.h"

#include "gryph/Validity.h"
#include "gryph/model/BlockPool.h"
#include "gryph/model/Model.h"
#include "gryph/model/Threads.h"
#include "gryph/topology/Topology.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstring>
#include <limits>
#include <mutex>
#include <new>
#include <unordered_map>

namespace Gryph {
namespace {

/// Grows whenever a page or a history goes away, which leaves every thread's last read page stale.
std::atomic<std::uint64_t> pageGeneration{0};

/// The pool of the tables' pages, of `kPageBytes` each: one is made for each 32 records, so one lock serves all
/// threads. Never destroyed, since static objects hold tables.
template <std::size_t kPageBytes>
BlockPool& Pages() {
    static auto& pool = *new BlockPool(kPageBytes);
    return pool;
}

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
            if (IsElement(record->type) || record->Owners().empty()) {
                element = record->id;
            } else if (const Known& known = met[record->Owners().front() % kMet];
                       known.id == record->Owners().front()) {
                element = known.element;
            } else {
                record = &history.Get(record->Owners().front());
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

/// Where each list begins among all of them one after another, and at the end how many they hold.
template <class Lists>
std::vector<std::size_t> StartsOf(const Lists& lists) {
    std::vector<std::size_t> starts{0};
    starts.reserve(lists.size() + 1);
    for (const auto& list : lists)
        starts.push_back(starts.back() + list.size());
    return starts;
}

} // namespace

History::History(Model& model, HistoryID id, bool isGroupDefinition)
    : model(model), id(id), isGroupDefinition(isGroupDefinition) {}

History::~History() {
    pageGeneration.fetch_add(1, std::memory_order_relaxed);
}

const RecordPtr& History::Share(ObjectID object) const {
    static const RecordPtr none;
    const RecordPtr* slot = Slot(object);
    return slot ? *slot : none;
}

const RecordPtr* History::Slot(ObjectID object) const {
    const ObjectID number = object / kPageSize;
    const std::uint64_t generation = pageGeneration.load(std::memory_order_relaxed);
    if (lastRead.page == nullptr || lastRead.history != this || lastRead.number != number ||
        lastRead.generation != generation) {
        const Page* page = FindPage(number);
        if (!page)
            return nullptr;
        lastRead = {this, generation, number, page};
    }
    return &static_cast<const Page*>(lastRead.page)->records[object % kPageSize];
}

const Record& History::Get(ObjectID object) const {
    const Record* record = Find(object);
    if (!record)
        NoSuchObject(object);
    return *record;
}

void History::NoSuchObject(ObjectID object) const {
    throw Error("There is no object " + IdToJson(object).dump() + " in history " + std::to_string(id) + ".");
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
        found->second.AppendTo(ids);
    }
    return ids;
}

ObjectIDs History::NonOwned() const {
    ObjectIDs result;
    for (const auto& [type, ids] : idsByType)
        ids.ForEach([&](ObjectID object) {
            if (Get(object).Owners().empty())
                result.push_back(object);
        });
    std::ranges::sort(result);
    return result;
}

ObjectIDs History::Elements() const {
    ObjectIDs result;
    for (const auto& [type, ids] : idsByType)
        if (IsElement(type))
            ids.AppendTo(result);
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
    Runs(std::numeric_limits<std::size_t>::max()).front().ForEach(visit);
}

void* History::Page::operator new(std::size_t bytes) {
    // The address sanitizer must see each page come and go.
    if (kAddressSanitized)
        return ::operator new(bytes);
    return Pages<sizeof(Page)>().Take();
}

void History::Page::operator delete(void* page, std::size_t bytes) {
    if (kAddressSanitized)
        return ::operator delete(page, bytes);
    Pages<sizeof(Page)>().GiveBack(page);
}

const History::Page* History::FindPage(ObjectID number) const {
    const ObjectID sectionNumber = number / kSectionBlocks / kBlockPages;
    const auto section = std::ranges::lower_bound(sections, sectionNumber, {}, &Section::number);
    if (section == sections.end() || section->number != sectionNumber)
        return nullptr;
    const ObjectID block = number / kBlockPages % kSectionBlocks - section->firstBlock;
    if (block >= section->blocks.size() || !section->blocks[block])
        return nullptr;
    return section->blocks[block]->pages[number % kBlockPages].get();
}

History::PlaceOfPage History::FindPage(ObjectID number, bool make) {
    const ObjectID sectionNumber = number / kSectionBlocks / kBlockPages;
    auto section = std::ranges::lower_bound(sections, sectionNumber, {}, &Section::number);
    if (section == sections.end() || section->number != sectionNumber) {
        if (!make)
            return {};
        section = sections.insert(section, {sectionNumber});
    }
    const ObjectID blockNumber = number / kBlockPages % kSectionBlocks;
    auto& blocks = section->blocks;
    if (blocks.empty()) {
        if (!make)
            return {};
        section->firstBlock = blockNumber;
    }
    if (blockNumber < section->firstBlock) {
        if (!make)
            return {};
        std::vector<std::unique_ptr<Block>> grown(section->firstBlock - blockNumber + blocks.size());
        std::ranges::move(blocks, grown.end() - std::ptrdiff_t(blocks.size()));
        blocks = std::move(grown);
        section->firstBlock = blockNumber;
    } else if (blockNumber - section->firstBlock >= blocks.size()) {
        if (!make)
            return {};
        blocks.resize(blockNumber - section->firstBlock + 1);
    }
    std::unique_ptr<Block>& block = blocks[blockNumber - section->firstBlock];
    if (!block) {
        if (!make)
            return {};
        block = std::make_unique<Block>();
    }
    const PlaceOfPage place{block.get(), number % kBlockPages};
    std::unique_ptr<Page>& page = block->pages[place.index];
    if (!page) {
        if (!make)
            return {};
        page = std::make_unique<Page>();
        ++block->pageCount;
    }
    return place;
}

void History::DropPage(ObjectID number) {
    const ObjectID sectionNumber = number / kSectionBlocks / kBlockPages;
    const auto section = std::ranges::lower_bound(sections, sectionNumber, {}, &Section::number);
    auto& blocks = section->blocks;
    std::unique_ptr<Block>& block = blocks[number / kBlockPages % kSectionBlocks - section->firstBlock];
    block->pages[number % kBlockPages].reset();
    if (--block->pageCount > 0)
        return;
    block.reset();
    // The first and last blocks of a section stay its ends.
    while (!blocks.empty() && !blocks.back())
        blocks.pop_back();
    const auto first = std::ranges::find_if(blocks, [](const auto& held) { return held != nullptr; });
    section->firstBlock += ObjectID(first - blocks.begin());
    blocks.erase(blocks.begin(), first);
    if (blocks.empty())
        sections.erase(section);
    else if (blocks.capacity() > 2 * blocks.size() + 64)
        blocks.shrink_to_fit();
}

template <class Visit>
void History::ForEachPage(Visit&& visit) const {
    for (const Section& section : sections)
        for (const std::unique_ptr<Block>& block : section.blocks)
            if (block)
                for (std::size_t index = 0; index < kBlockPages; ++index)
                    if (block->pages[index])
                        visit(PlaceOfPage{block.get(), index});
}

std::vector<History::Run> History::Runs(std::size_t size) const {
    // The blocks list their pages in order, and how many records each holds, so this reads no page.
    std::vector<Run> runs(1);
    ForEachPage([&](const PlaceOfPage& place) {
        if (runs.back().count >= std::max<std::size_t>(size, 1))
            runs.emplace_back();
        runs.back().pages.push_back(place.page());
        runs.back().count += place.used();
    });
    return runs;
}

void History::Run::ForEach(const std::function<void(const Record&)>& visit) const {
    for (const Page* page : pages)
        for (const RecordPtr& record : page->records)
            if (record)
                visit(*record);
}

ObjectID History::Run::Last() const {
    for (auto page = pages.rbegin(); page != pages.rend(); ++page)
        for (auto record = (*page)->records.rbegin(); record != (*page)->records.rend(); ++record)
            if (*record)
                return (*record)->id;
    return INVALID_ID;
}

std::size_t History::RecordCount() const {
    std::size_t count = 0;
    ForEachPage([&](const PlaceOfPage& place) { count += place.used(); });
    return count;
}

ObjectID History::Add(Record record, ObjectID owner) {
    CheckData(record);
    const ObjectID object = record.id = model.NewId();
    if (owner != INVALID_ID) {
        Modify(owner).AddOwned(object, record.type);
        record.Owners().push_back(owner);
    }
    Put(std::move(record));
    return object;
}

void History::Put(Record record) {
    const ObjectID object = record.id;
    model.ReserveId(object);
    RecordPtr shared = AllocateRecord(std::move(record));
    shared.SetFresh(true);
    StoreLogged(object, std::move(shared));
}

RecordPtr History::MadeRecord(Record record) const {
    RecordPtr shared = AllocateRecord(std::move(record));
    shared.SetFresh(true);
    return shared;
}

void History::PutShared(RecordPtr record) {
    Require(record != nullptr, "There is no record to store.");
    // The record is fresh only if this transaction made it, and while another history holds it too, `Modify` copies
    // it.
    const ObjectID object = record->id;
    StoreLogged(object, std::move(record));
}

void History::Adopt(RecordPtr record) {
    Require(record != nullptr && !model.InTransaction() && deltas.empty(),
            "Only a new model takes records without a transaction.");
    model.ReserveId(record->id);
    Store(record->id, std::move(record));
}

bool History::PutMany(std::span<const std::span<RecordPtr>> lists) {
    Require(model.InTransaction(), "A history can only be edited inside a transaction.");
    // Fewer records than this for each thread are stored by the calling thread alone.
    constexpr std::size_t kRecordsPerThread = 8192;
    const std::vector<std::size_t> starts = StartsOf(lists);
    const std::size_t count = starts.back();
    if (count == 0)
        return true;
    const auto firstList = std::ranges::find_if(lists, [](std::span<RecordPtr> list) { return !list.empty(); });
    if (!firstList->front())
        return false;
    const ObjectID upper = CopyInPlace::Upper(firstList->front()->id);
    const std::size_t threads = std::clamp<std::size_t>(count / kRecordsPerThread, 1, Cores());
    // How many records of a page a list stores, or how many slots of it that held none it fills.
    struct PageRun {
        ObjectID number;
        std::uint32_t count;
    };
    const auto addTo = [](std::vector<PageRun>& runs, ObjectID object) {
        if (const ObjectID number = object / kPageSize; !runs.empty() && runs.back().number == number)
            ++runs.back().count;
        else
            runs.push_back({number, 1});
    };
    // The pages that each list needs, which the threads cannot make; the ids ascend, so those between share the
    // upper bits of the first and the last.
    std::vector<std::vector<PageRun>> needed(lists.size());
    std::atomic<bool> refused = false;
    OnThreads(threads, lists.size(), [&](std::size_t list) {
        std::vector<PageRun> own;
        for (const RecordPtr& record : lists[list]) {
            if (!record) {
                refused.store(true, std::memory_order_relaxed);
                return;
            }
            addTo(own, record->id);
        }
        if (!own.empty() && (CopyInPlace::Upper(lists[list].front()->id) != upper ||
                             CopyInPlace::Upper(lists[list].back()->id) != upper))
            refused.store(true, std::memory_order_relaxed);
        needed[list] = std::move(own);
    });
    if (refused)
        return false;
    for (std::vector<PageRun>& runs : needed) {
        for (const PageRun& run : runs)
            FindPage(run.number, true);
        std::vector<PageRun>().swap(runs);
    }
    // Each thread swaps its records into their slots and what those held into their log entries, as `PutShared`
    // would, and notes how many slots that held none it filled in each page, which records came or went that are not
    // parts of bodies, and which were fresh, for the pages' counts, the lists by type and the fresh marks, which it
    // leaves alone. Each record is in its own slot, so the threads never write the same slot or entry.
    struct Stored {
        std::vector<PageRun> filled;
        std::vector<std::pair<ObjectID, nObjectType>> gone, come;
        /// Where every record was fresh, none is listed.
        bool allFresh = true;
        std::vector<std::size_t> fresh;
    };
    std::vector<Stored> stored(lists.size());
    auto& log = model.log;
    const std::size_t firstEntry = log.Extend(this, upper, count);
    OnThreads(threads, lists.size(), [&](std::size_t list) {
        Stored own;
        std::size_t entry = firstEntry + starts[list];
        for (RecordPtr& record : lists[list]) {
            const ObjectID object = record->id;
            RecordPtr& slot = *const_cast<RecordPtr*>(Slot(object));
            if (slot && slot->type != record->type && !IsBodyPart(slot->type))
                own.gone.emplace_back(object, slot->type);
            if ((!slot || slot->type != record->type) && !IsBodyPart(record->type))
                own.come.emplace_back(object, record->type);
            if (!slot)
                addTo(own.filled, object);
            if (own.allFresh && !record.IsFresh()) {
                own.allFresh = false;
                for (std::size_t made = firstEntry + starts[list]; made < entry; ++made)
                    own.fresh.push_back(made);
            } else if (!own.allFresh && record.IsFresh()) {
                own.fresh.push_back(entry);
            }
            slot.swap(record);
            log.Fill(entry++, object, std::move(record));
        }
        stored[list] = std::move(own);
    });
    for (std::size_t list = 0; list < lists.size(); ++list) {
        const Stored& own = stored[list];
        for (const PageRun& run : own.filled)
            FindPage(run.number, false).used() += std::uint8_t(run.count);
        for (const auto& [object, type] : own.gone)
            idsByType[type].erase(object);
        for (const auto& [object, type] : own.come)
            idsByType[type].insert(object);
        if (own.allFresh)
            model.NoteFresh(firstEntry + starts[list], firstEntry + starts[list + 1]);
        else
            for (std::size_t entry : own.fresh)
                model.NoteFresh(entry, entry + 1);
    }
    model.revision += count;
    if (faceIndex.IsWatching())
        for (std::size_t entry = firstEntry; entry < firstEntry + count; ++entry)
            faceIndex.Note(log.Object(entry));
    return true;
}

Record& History::Modify(ObjectID object) {
    // The slot is this history's own, and a record that only it holds may change until the transaction ends.
    RecordPtr* slot = const_cast<RecordPtr*>(Slot(object));
    if (!slot || !*slot)
        NoSuchObject(object);
    Require(model.InTransaction(), "A history can only be edited inside a transaction.");
    // A record that the innermost transaction made, and that nobody else holds, is in no delta yet. Any other is
    // copied and logged; its type stays, so the lists by type stay as they are.
    if (!slot->IsFresh() || slot->use_count() > 1) {
        model.ReserveId(object);
        RecordPtr copy = AllocateRecord(**slot);
        copy.SetFresh(true);
        model.log.Add(this, object, std::exchange(*slot, std::move(copy)));
        model.NoteFresh();
    }
    ++model.revision;
    faceIndex.Note(object);
    return const_cast<Record&>(**slot);
}

RecordPtr History::StampedCopy(const Record& record) const {
    // A record that the innermost transaction made, and that only the table holds, changes in place (`Modify`). The
    // copy is not fresh: an edit that writes many records once each, as a move does, then leaves the commit nothing
    // to settle, and one that changes a record again copies it again.
    if (const RecordPtr& held = Share(record.id); held.get() == &record && held.IsFresh() && held.use_count() == 1)
        return nullptr;
    return AllocateRecord(record);
}

bool History::PutCopy(ObjectID object, std::uint32_t of, RecordPtr copy) {
    RecordPtr* slot = const_cast<RecordPtr*>(Slot(object));
    Require(model.InTransaction(), "A history can only be edited inside a transaction.");
    // The record is logged, as `Modify` logs one that others hold. One that has gone from the table since it was
    // copied lives on in the log until the transaction ends, so no other record can have taken its handle.
    if (!copy || !slot || slot->Handle() != of)
        return false;
    model.log.Add(this, object, std::exchange(*slot, std::move(copy)));
    ++model.revision;
    faceIndex.Note(object);
    return true;
}

bool History::PutCopies(std::span<const std::span<CopyInPlace>> pieces, ObjectID upper) {
    Require(model.InTransaction(), "A history can only be edited inside a transaction.");
    // Fewer copies than this for each thread are put by the calling thread alone.
    constexpr std::size_t kCopiesPerThread = 8192;
    const std::vector<std::size_t> starts = StartsOf(pieces);
    upper = CopyInPlace::Upper(upper);
    const std::size_t count = starts.back();
    const std::size_t threads = std::clamp<std::size_t>(count / kCopiesPerThread, 1, Cores());
    // Each copy is of a record in its own slot, so the threads never write the same slot or entry, and reading the
    // table while nothing else writes to it is safe.
    std::atomic<bool> moved = false;
    OnThreads(threads, pieces.size(), [&](std::size_t piece) {
        for (const CopyInPlace& put : pieces[piece])
            if (const RecordPtr* slot = Slot(upper | put.object); !put.copy || !slot || slot->Handle() != put.of) {
                moved.store(true, std::memory_order_relaxed);
                return;
            }
    });
    if (moved)
        return false;
    auto& log = model.log;
    const std::size_t first = log.Extend(this, upper, count);
    OnThreads(threads, pieces.size(), [&](std::size_t piece) {
        std::size_t entry = first + starts[piece];
        for (CopyInPlace& put : pieces[piece]) {
            const ObjectID object = upper | put.object;
            log.Fill(entry++, object, std::exchange(*const_cast<RecordPtr*>(Slot(object)), std::move(put.copy)));
        }
    });
    model.revision += count;
    for (const std::span<CopyInPlace> piece : pieces)
        for (const CopyInPlace& put : piece)
            faceIndex.Note(upper | put.object);
    return true;
}

void History::ReplaceData(ObjectID object, Record data) {
    Get(object, data.type);
    CheckData(data);
    Modify(object).data = std::move(data.data);
}

void History::Remove(ObjectID object) {
    const Record record = Get(object);
    Erase(object);
    for (ObjectID owner : record.Owners())
        if (Find(owner))
            Modify(owner).RemoveOwned(object, record.type);
    for (ObjectID owned : record.Owned())
        if (Get(owned).Owners().size() == 1)
            Remove(owned);
        else
            Modify(owned).Owners().remove(object);
}

void History::Erase(ObjectID object) {
    StoreLogged(object, nullptr);
}

bool History::EraseMany(std::span<const ObjectIDs> lists) {
    Require(model.InTransaction(), "A history can only be edited inside a transaction.");
    // Fewer records than this for each thread are dropped by the calling thread alone.
    constexpr std::size_t kRecordsPerThread = 8192;
    const std::vector<std::size_t> starts = StartsOf(lists);
    ObjectID upper = INVALID_ID;
    for (const ObjectIDs& list : lists) {
        if (list.empty())
            continue;
        if (upper == INVALID_ID)
            upper = CopyInPlace::Upper(list.front());
        // The ids ascend, so those between share the upper bits of the first and the last.
        if (CopyInPlace::Upper(list.front()) != upper || CopyInPlace::Upper(list.back()) != upper)
            return false;
    }
    const std::size_t count = starts.back();
    if (count == 0)
        return true;
    // Each thread empties the slots of its lists into their log entries, as `Erase` would, and notes how many it
    // emptied in each page and which records were not parts of bodies, for the pages' counts and the lists by type,
    // which it leaves alone. Each record is in its own slot, so the threads never write the same slot or entry.
    struct PageRun {
        ObjectID number;
        std::uint32_t count;
    };
    struct Emptied {
        std::vector<PageRun> pages;
        std::vector<std::pair<ObjectID, nObjectType>> typed;
    };
    std::vector<Emptied> emptied(lists.size());
    auto& log = model.log;
    const std::size_t firstEntry = log.Extend(this, upper, count);
    OnThreads(std::clamp<std::size_t>(count / kRecordsPerThread, 1, Cores()), lists.size(), [&](std::size_t list) {
        Emptied own;
        std::size_t entry = firstEntry + starts[list];
        for (ObjectID object : lists[list]) {
            RecordPtr* slot = const_cast<RecordPtr*>(Slot(object));
            if (!slot || !*slot) {
                log.Fill(entry++, object, nullptr);
                continue;
            }
            if (!IsBodyPart((*slot)->type))
                own.typed.emplace_back(object, (*slot)->type);
            if (const ObjectID number = object / kPageSize; !own.pages.empty() && own.pages.back().number == number)
                ++own.pages.back().count;
            else
                own.pages.push_back({number, 1});
            log.Fill(entry++, object, std::move(*slot));
        }
        emptied[list] = std::move(own);
    });
    bool dropped = false;
    for (const Emptied& own : emptied) {
        for (const PageRun& run : own.pages) {
            const PlaceOfPage place = FindPage(run.number, false);
            place.used() -= std::uint8_t(run.count);
            if (place.used() == 0) {
                DropPage(run.number);
                dropped = true;
            }
        }
        for (const auto& [object, type] : own.typed)
            idsByType[type].erase(object);
    }
    if (dropped) {
        lastStored = {};
        pageGeneration.fetch_add(1, std::memory_order_relaxed);
    }
    model.revision += count;
    if (faceIndex.IsWatching())
        for (const ObjectIDs& list : lists)
            for (ObjectID object : list)
                faceIndex.Note(object);
    return true;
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
    if (!lastStored.block || lastStoredNumber != number) {
        lastStored = FindPage(number, record != nullptr);
        lastStoredNumber = number;
        // Emptying a slot of a page that is not there leaves it so.
        if (!lastStored.block)
            return nullptr;
    }
    const PlaceOfPage place = lastStored;
    RecordPtr& slot = place.page()->records[object % kPageSize];
    if (!slot || !record || slot->type != record->type) {
        if (slot && !IsBodyPart(slot->type))
            idsByType[slot->type].erase(object);
        if (record && !IsBodyPart(record->type))
            idsByType[record->type].insert(object);
    }
    place.used() += int(record != nullptr) - int(slot != nullptr);
    slot.swap(record);
    if (place.used() == 0) {
        DropPage(number);
        lastStored = {};
        pageGeneration.fetch_add(1, std::memory_order_relaxed);
    }
    return record;
}

void History::StoreLogged(ObjectID object, RecordPtr record) {
    Require(model.InTransaction(), "A history can only be edited inside a transaction.");
    const bool fresh = record.IsFresh();
    model.log.Add(this, object, Store(object, std::move(record)));
    if (fresh)
        model.NoteFresh();
}

ObjectIDs TouchedBy(const History& history, const std::vector<Change>& changes) {
    return TouchedBy(history, changes.size(),
                     [&](std::size_t i) { return std::pair(changes[i].before.get(), changes[i].after.get()); });
}

ObjectIDs TouchedBy(const History& history, std::size_t count,
                    const std::function<std::pair<const Record*, const Record*>(std::size_t)>& change) {
    const auto standsAlone = [](const Record& record) { return record.Owners().empty() || IsElement(record.type); };
    // A long list is read in pieces, on several threads, each with its own list and its own memory of the owners that
    // it met; the pieces are joined in order. Reading the table while nothing writes is safe.
    constexpr std::size_t kChangesPerPiece = 16384;
    const std::size_t pieces = std::clamp<std::size_t>(count / kChangesPerPiece, 1, 4 * Cores());
    std::vector<ObjectIDs> found(pieces);
    OnThreads(Cores(), pieces, [&](std::size_t piece) {
        ElementFinder elementOf(history);
        ObjectIDs touched;
        for (std::size_t i = count * piece / pieces; i < count * (piece + 1) / pieces; ++i) {
            const auto [before, after] = change(i);
            const Record& either = after ? *after : *before;
            // A part that came or went has changed its owner, which is in the list too.
            ObjectID element = INVALID_ID;
            if (standsAlone(either))
                element = either.id;
            else if (before && after)
                element = elementOf(*after);
            // The changes go by id, so the parts of one element mostly follow each other.
            if (element != INVALID_ID && (touched.empty() || touched.back() != element))
                touched.push_back(element);
        }
        found[piece] = std::move(touched);
    });
    ObjectIDs touched;
    if (pieces == 1) {
        touched = std::move(found.front());
    } else {
        std::size_t size = 0;
        for (const ObjectIDs& own : found)
            size += own.size();
        touched.reserve(size);
        for (ObjectIDs& own : found) {
            // Where a piece goes on with the element that the one before it ended with.
            const auto from = !touched.empty() && !own.empty() && own.front() == touched.back() ? 1 : 0;
            touched.insert(touched.end(), own.begin() + from, own.end());
            ObjectIDs().swap(own);
        }
    }
    if (!std::ranges::is_sorted(touched))
        std::ranges::sort(touched);
    touched.erase(std::unique(touched.begin(), touched.end()), touched.end());
    touched.shrink_to_fit();
    return touched;
}

ChangeList::ChangeList(const std::vector<Change>& changes, RecordPtr Change::*side) {
    held.reserve(std::ranges::count_if(changes, [&](const Change& change) { return change.*side != nullptr; }));
    Writer writer(*this);
    for (const Change& change : changes) {
        writer.Add(change.Either().id, change.*side != nullptr);
        if (change.*side)
            held.push_back(change.*side);
    }
    writer.Finish();
}

std::uint64_t ChangeList::Reader::Number() {
    std::uint64_t value = 0;
    for (int shift = 0;; shift += 7) {
        const std::uint8_t byte = *at++;
        value |= std::uint64_t(byte & 0x7f) << shift;
        if (byte < 0x80)
            return value;
    }
}

bool ChangeList::Reader::Next(Run& run) {
    if (at == stop)
        return false;
    run.first = end + Number();
    const std::uint64_t length = Number();
    run.count = length >> 1;
    run.held = length & 1;
    end = run.end();
    return true;
}

void ChangeList::Writer::Add(const Run& run) {
    Require(run.first >= (open.count > 0 ? open.end() : written), "A delta's objects must ascend.");
    if (open.JoinedBy(run)) {
        open.count += run.count;
        return;
    }
    Flush();
    open = run;
}

void ChangeList::Writer::Flush() {
    if (open.count == 0)
        return;
    std::uint8_t bytes[kMostBytes];
    const std::size_t size = Encode(written, open, bytes);
    const std::size_t at = list.runs.size();
    Grow(at + size);
    std::memcpy(list.runs.data() + at, bytes, size);
    written = open.end();
    open = {};
}

void ChangeList::Writer::Grow(std::size_t size) {
    if (size > list.runs.capacity())
        list.runs.reserve(std::max(size, 2 * list.runs.capacity()));
    list.runs.resize(size);
}

void ChangeList::Writer::Finish() {
    Flush();
    list.runs.shrink_to_fit();
}

std::size_t ChangeList::Writer::Leave(std::size_t bytes, ObjectID end) {
    Flush();
    const std::size_t at = list.runs.size();
    Grow(at + bytes);
    written = end;
    return at;
}

std::size_t ChangeList::Writer::Encode(ObjectID end, const Run& run, std::uint8_t* into) {
    std::uint8_t* at = into;
    for (std::uint64_t value : {run.first - end, run.count << 1 | std::uint64_t(run.held)}) {
        for (; value >= 0x80; value >>= 7)
            *at++ = std::uint8_t(value | 0x80);
        *at++ = std::uint8_t(value);
    }
    return std::size_t(at - into);
}

std::size_t ChangeList::Writer::SizeOf(ObjectID end, const Run& run) {
    std::size_t size = 0;
    for (std::uint64_t value : {run.first - end, run.count << 1 | std::uint64_t(run.held)})
        size += std::bit_width(value | 1) / 7 + (std::bit_width(value | 1) % 7 != 0);
    return size;
}

std::size_t ChangeList::size() const {
    std::size_t count = 0;
    Reader reader(*this);
    for (Run run; reader.Next(run);)
        count += run.count;
    return count;
}

ObjectIDs ChangeList::Ids() const {
    ObjectIDs ids;
    ids.reserve(size());
    Reader reader(*this);
    for (Run run; reader.Next(run);)
        for (ObjectID object = run.first; object < run.end(); ++object)
            ids.push_back(object);
    return ids;
}

bool History::SwapOnThreads(ChangeList& changes) {
    // Fewer changes than this are swapped by the calling thread alone, and about as many make a piece.
    constexpr std::size_t kChangesPerThread = 16384;
    if (changes.held.size() < 2 * kChangesPerThread)
        return false;
    // Pieces of whole runs, each with where its runs and its sides begin. Every run holds sides.
    struct Piece {
        ChangeList::Reader from;
        const std::uint8_t* stop;
        std::size_t firstSide;
    };
    std::vector<Piece> pieces;
    std::size_t side = 0;
    ChangeList::Reader reader(changes);
    for (ChangeList::Run run;;) {
        const ChangeList::Reader at = reader;
        if (!reader.Next(run))
            break;
        if (pieces.empty() || side - pieces.back().firstSide >= kChangesPerThread) {
            if (!pieces.empty())
                pieces.back().stop = at.Position();
            pieces.push_back({at, nullptr, side});
        }
        side += run.count;
    }
    pieces.back().stop = reader.Position();
    const auto forEach = [&](const Piece& piece, const auto& visit) {
        auto held = changes.held.begin() + std::ptrdiff_t(piece.firstSide);
        ChangeList::Reader runs = piece.from;
        for (ChangeList::Run run; runs.Position() != piece.stop && runs.Next(run);)
            for (ObjectID object = run.first; object < run.end(); ++object)
                if (!visit(object, *held++))
                    return;
    };
    // Where a slot and its side hold records of one type, swapping them leaves the pages, their counts and the lists
    // by type as they are, and each thread writes only its own slots. Reading the table while nothing writes is safe.
    std::atomic<bool> other = false;
    OnThreads(Cores(), pieces.size(), [&](std::size_t piece) {
        forEach(pieces[piece], [&](ObjectID object, const RecordPtr& held) {
            const RecordPtr* slot = Slot(object);
            if (slot && *slot && held && (*slot)->type == held->type)
                return true;
            other.store(true, std::memory_order_relaxed);
            return false;
        });
    });
    if (other)
        return false;
    OnThreads(Cores(), pieces.size(), [&](std::size_t piece) {
        forEach(pieces[piece], [&](ObjectID object, RecordPtr& held) {
            const_cast<RecordPtr*>(Slot(object))->swap(held);
            return true;
        });
    });
    model.revision += changes.held.size();
    changes.ForEach([&](ObjectID object, const RecordPtr&) { faceIndex.Note(object); });
    return true;
}

void History::Roll(Delta& delta) {
    // Where each change is a record changed rather than made or deleted, as in a move, both sides are there either
    // way, and the sides are swapped in place.
    bool allHeld = true;
    ChangeList::Reader reader(delta.changes);
    for (ChangeList::Run run; allHeld && reader.Next(run);)
        allHeld = run.held;
    if (allHeld) {
        if (SwapOnThreads(delta.changes))
            return;
        auto side = delta.changes.held.begin();
        bool lost = false;
        delta.changes.ForEach([&](ObjectID object, const RecordPtr&) {
            *side = Store(object, std::move(*side));
            lost = lost || !*side;
            ++side;
        });
        if (!lost)
            return;
        // Some records are absent on the other side, as where the delta deleted them: the list is built again
        // without sides for them.
        ChangeList swapped = std::move(delta.changes);
        delta.changes = {};
        ChangeList::Writer writer(delta.changes);
        auto held = swapped.held.begin();
        swapped.ForEach([&](ObjectID object, const RecordPtr&) {
            writer.Add(object, *held != nullptr);
            if (*held)
                delta.changes.held.push_back(std::move(*held));
            ++held;
        });
        writer.Finish();
        delta.changes.held.shrink_to_fit();
        return;
    }
    ChangeList rolled;
    ChangeList::Writer writer(rolled);
    // A delta that changed records, rather than making or deleting them, holds as many sides either way.
    rolled.held.reserve(delta.changes.held.size());
    auto side = delta.changes.held.begin();
    reader = ChangeList::Reader(delta.changes);
    for (ChangeList::Run run; reader.Next(run);)
        for (ObjectID object = run.first; object < run.end(); ++object) {
            RecordPtr record = Store(object, run.held ? std::move(*side++) : nullptr);
            writer.Add(object, record != nullptr);
            if (record)
                rolled.held.push_back(std::move(record));
        }
    writer.Finish();
    // Grown one at a time, the list may have twice the room that it needs, and it stays until rolled again.
    if (rolled.held.capacity() > rolled.held.size() + rolled.held.size() / 4)
        rolled.held.shrink_to_fit();
    delta.changes = std::move(rolled);
}

std::vector<RecordPtr> History::RecordsAt(std::size_t position, std::span<const ObjectID> objects) const {
    Require(position <= deltas.size(), "The history has no such delta.");
    std::vector<RecordPtr> records(objects.size());
    std::vector<bool> found(objects.size());
    std::size_t left = objects.size();
    // An applied delta holds each object as it was before, an undone one as it became after, so the one nearest to
    // `position` on the way from the current state holds it as it was there.
    const auto take = [&](const ChangeList& changes) {
        auto from = objects.begin();
        std::size_t next = 0;
        ChangeList::Reader reader(changes);
        for (ChangeList::Run run; reader.Next(run);) {
            from = std::lower_bound(from, objects.end(), run.first);
            for (auto at = from; at != objects.end() && *at < run.end(); ++at)
                if (const std::size_t i = at - objects.begin(); !found[i]) {
                    found[i] = true;
                    --left;
                    if (run.held)
                        records[i] = changes.held[next + (*at - run.first)];
                }
            if (run.held)
                next += run.count;
        }
    };
    for (std::size_t i = position; i < applied && left > 0; ++i)
        take(deltas[i].changes);
    for (std::size_t i = position; i > applied && left > 0; --i)
        take(deltas[i - 1].changes);
    if (left == 0)
        return records;
    // What open transactions have changed is as it was when their log first met it.
    std::unordered_map<ObjectID, const RecordPtr*> logged;
    for (std::size_t entry = 0, hint = 0; entry < model.log.size(); ++entry)
        if (const Model::LogEntry at = model.log[entry];
            at.object != INVALID_ID && model.log.HistoryOf(entry, hint) == this)
            logged.try_emplace(at.object, &at.before);
    for (std::size_t i = 0; i < objects.size(); ++i)
        if (!found[i]) {
            const auto entry = logged.find(objects[i]);
            records[i] = entry == logged.end() ? Share(objects[i]) : *entry->second;
        }
    return records;
}

std::vector<RecordPtr> History::OtherSides(const Delta& delta, std::span<const ObjectID> objects) const {
    Require(!deltas.empty() && &delta >= &deltas.front() && &delta <= &deltas.back(),
            "The delta is not the history's.");
    const std::size_t index = &delta - deltas.data();
    return RecordsAt(index < applied ? index + 1 : index, objects);
}

std::vector<Change> CombineChanges(const History& history, std::span<const Delta> deltas) {
    const std::span<const Delta> all = history.deltas;
    Require(deltas.empty() || (deltas.data() >= all.data() && deltas.data() + deltas.size() <= all.data() + all.size()),
            "The deltas are not the history's.");
    if (deltas.empty())
        return {};
    ObjectIDs objects = deltas.front().changes.Ids();
    if (deltas.size() > 1) {
        for (const Delta& delta : deltas.subspan(1)) {
            const ObjectIDs more = delta.changes.Ids();
            objects.insert(objects.end(), more.begin(), more.end());
        }
        std::ranges::sort(objects);
        objects.erase(std::unique(objects.begin(), objects.end()), objects.end());
    }
    const std::size_t first = deltas.data() - all.data();
    std::vector<RecordPtr> befores = history.RecordsAt(first, objects);
    std::vector<RecordPtr> afters = history.RecordsAt(first + deltas.size(), objects);
    std::vector<Change> changes;
    changes.reserve(objects.size());
    for (std::size_t i = 0; i < objects.size(); ++i)
        if (befores[i] || afters[i])
            changes.push_back({std::move(befores[i]), std::move(afters[i])});
    return changes;
}

} // namespace Gryph
