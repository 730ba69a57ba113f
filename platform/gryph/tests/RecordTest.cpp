#include "gryph/model/Record.h"
#include "gryph/model/History.h"

#include <gtest/gtest.h>

#include <random>

namespace Gryph {
namespace {

// The data keeps which kind it holds, and the count of a shared record's holders, beside its own bytes, and the id
// shares its word with the type and the mark of a new record, so every way of changing the data, in place or by
// copying, must leave the rest of the record as it was.
TEST(RecordTest, ChangingTheDataKeepsTheRestOfTheRecord) {
    const std::vector<Record> values{MakeRecord(VertexData{{1, 2, 3}, true}),
                                     MakeRecord(CircleData{.radius = 2, .center = {4, 5, 6}}),
                                     MakeRecord(FaceData{Plane::through({0, 0, 1}, UnitVector3d::kZ)}),
                                     MakeRecord(EdgeData{true}),
                                     MakeRecord(CoedgeData{false}),
                                     Record()};
    // A face lies in the largest block, which has room for any data.
    Record face = MakeRecord(FaceData{});
    face.id = kIdLimit - 1;
    face.Owners().Assign(ObjectIDs{1, 2});
    face.Attributes().push_back(3);
    RecordPtr shared = AllocateRecord(std::move(face));
    shared.SetFresh(true);
    const RecordPtr holder = shared, another = shared;
    auto& record = const_cast<Record&>(*shared);
    for (const Record& value : values) {
        for (int way = 0; way < 3; ++way) {
            if (way == 0)
                record.data = value.data;
            else if (way == 1)
                record.data = Record(value).data;
            else
                record.data = std::move(Record(value).data);
            record.type = value.type;
            ASSERT_TRUE(record.HasSameData(value)) << TypeName(value.type) << way;
            ASSERT_EQ(record.type, value.type);
            ASSERT_EQ(record.id, kIdLimit - 1);
            ASSERT_EQ(record.Owners().toVector(), (ObjectIDs{1, 2}));
            ASSERT_EQ(record.Attributes().toVector(), (ObjectIDs{3}));
            ASSERT_EQ(shared.use_count(), 3u);
            ASSERT_TRUE(shared.IsFresh());
        }
    }
    const Record copy = *shared;
    EXPECT_EQ(copy, *shared);
    EXPECT_FALSE(AllocateRecord(copy).IsFresh());
    // A vertex keeps its flag apart from its point, and both make its data.
    const RecordPtr smooth = AllocateRecord(MakeRecord(VertexData{{1, 2, 3}, true}));
    const RecordPtr sharp = AllocateRecord(Record(*smooth)),
                    elsewhere = AllocateRecord(MakeRecord(VertexData{{1, 2, 4}, true}));
    const_cast<Record&>(*sharp).Set(VertexData{{1, 2, 3}, false});
    EXPECT_EQ(smooth->As<VertexData>(), (VertexData{{1, 2, 3}, true}));
    EXPECT_EQ(sharp->TryAs<VertexData>(), (VertexData{{1, 2, 3}, false}));
    EXPECT_FALSE(smooth->HasSameData(*sharp));
    EXPECT_FALSE(smooth->HasSameData(*elsewhere));
    EXPECT_FALSE(smooth->TryAs<EdgeData>());
    EXPECT_FALSE(AllocateRecord(MakeRecord(EdgeData{true}))->TryAs<VertexData>());
}

/// A record of each type, with links long enough to lie on the heap.
std::vector<Record> RecordsOfEveryType() {
    std::vector<Record> records;
    for (nObjectType type : {nObjectType::Body, nObjectType::Lump, nObjectType::Shell, nObjectType::Loop}) {
        records.emplace_back();
        records.back().type = type;
    }
    records.push_back(MakeRecord(FaceData{Plane::through({0, 0, 1}, UnitVector3d::kZ)}));
    records.push_back(MakeRecord(CoedgeData{false}));
    records.push_back(MakeRecord(EdgeData{true}));
    records.push_back(MakeRecord(VertexData{{1, 2, 3}, true}));
    using Boxed = decltype(BoxedData::value);
    [&]<std::size_t... kIndex>(std::index_sequence<kIndex...>) {
        (records.push_back(MakeRecord(std::variant_alternative_t<kIndex, Boxed>{})), ...);
    }
    (std::make_index_sequence<std::variant_size_v<Boxed>>());
    // Links of every form: held in place, in a block of 32-bit ids, and in one of 64-bit ids; and ids up to the
    // largest.
    ObjectID id = 100;
    for (std::size_t i = 0; i < records.size(); ++i) {
        Record& record = records[i];
        record.id = (id += 10) + (i % 3 == 2 ? ObjectID{1} << 40 : i % 3 == 1 ? kIdLimit - 1000 : 0);
        record.Owners().Assign(i % 3 == 0 ? ObjectIDs{record.id + 1}
                                          : ObjectIDs{record.id + 1, record.id + 2, record.id + 3});
        record.Children().push_back(record.id + 4);
        record.Attributes().Assign(ObjectIDs{record.id + 5, record.id + 6});
    }
    return records;
}

/// Changes the links and the data, to data of the same size.
void ChangeLinksAndData(Record& record) {
    record.Owners().push_back(record.id + 7);
    record.Children().remove(record.id + 4);
    // A narrow list turns wide.
    record.Attributes().Replace(record.id + 5, record.id + (ObjectID{1} << 45));
    const double seed = double(record.id);
    if (const auto* coedge = record.TryAs<CoedgeData>())
        record.Set(CoedgeData{!coedge->forward});
    else if (const auto* edge = record.TryAs<EdgeData>())
        record.Set(EdgeData{!edge->smooth});
    else if (record.TryAs<FaceData>())
        record.Set(FaceData{Plane::through({0, 0, seed}, UnitVector3d::kX)});
    else if (record.TryAs<VertexData>())
        record.Set(VertexData{{seed, 0, 0}, false});
    else if (record.data.GetIf<BoxedData>())
        record.Set(CircleData{.radius = seed});
    record = Record(record);
}

// A record takes a block only as large as its data needs. Each record must read back as it was made and as it was
// changed in place, however it was shared, and no change may reach into the block after it: any that did would change
// a neighbour. Freed blocks are taken again only for records of their own size.
TEST(RecordTest, RecordsOfEveryTypeKeepTheirDataAndLeaveTheirNeighboursAlone) {
    const std::vector<Record> made = RecordsOfEveryType();
    std::vector<Record> expected;
    std::vector<RecordPtr> shared;
    std::vector<bool> fresh;
    const auto share = [&](std::size_t round) {
        for (std::size_t copy = 0; copy < 100; ++copy)
            for (const Record& record : made) {
                expected.push_back(record);
                Record moved = record;
                shared.push_back((copy + round) % 2 ? AllocateRecord(record) : AllocateRecord(std::move(moved)));
                fresh.push_back((copy + round) % 3 == 0);
                shared.back().SetFresh(fresh.back());
            }
    };
    const auto check = [&](const std::string& when) {
        ASSERT_EQ(shared.size(), expected.size());
        for (std::size_t i = 0; i < shared.size(); ++i) {
            ASSERT_EQ(*shared[i], expected[i]) << when << " " << TypeName(expected[i].type) << " " << i;
            ASSERT_EQ(shared[i]->type, expected[i].type) << when << " " << i;
            ASSERT_EQ(shared[i].IsFresh(), fresh[i]) << when << " " << i;
            ASSERT_EQ(shared[i].use_count(), 1u) << when << " " << i;
            const Record copy = *shared[i];
            ASSERT_EQ(copy, expected[i]) << when << " " << i;
        }
    };
    share(0);
    check("made");
    for (std::size_t i = 0; i < shared.size(); i += 2) {
        ChangeLinksAndData(expected[i]);
        ChangeLinksAndData(const_cast<Record&>(*shared[i]));
    }
    check("changed");
    // Free every other record and share the records again, to take the freed blocks.
    for (std::size_t i = shared.size(); i-- > 0;)
        if (i % 3 != 1) {
            shared.erase(shared.begin() + std::ptrdiff_t(i));
            expected.erase(expected.begin() + std::ptrdiff_t(i));
            fresh.erase(fresh.begin() + std::ptrdiff_t(i));
        }
    share(1);
    check("shared again");
    const RecordPtr holder = shared.front();
    EXPECT_EQ(shared.front().use_count(), 2u);
}

/// What a record's links must read back as.
struct PlainLinks {
    ObjectIDs owners, children, attributes;
};

void ExpectLinks(const Record& record, const PlainLinks& expected, const std::string& when) {
    ASSERT_EQ(record.Owners().toVector(), expected.owners) << when;
    ASSERT_EQ(record.Children().toVector(), expected.children) << when;
    ASSERT_EQ(record.Attributes().toVector(), expected.attributes) << when;
    ASSERT_EQ(record.Owners().size(), expected.owners.size()) << when;
    ASSERT_EQ(record.Children().size(), expected.children.size()) << when;
    ASSERT_EQ(record.Attributes().size(), expected.attributes.size()) << when;
    ObjectIDs owned = expected.children;
    owned.insert(owned.end(), expected.attributes.begin(), expected.attributes.end());
    ASSERT_EQ(record.Owned().toVector(), owned) << when;
    ObjectIDs visited;
    record.Attributes().ForEach([&](ObjectID id) { visited.push_back(id); });
    record.Owners().ForEach([&](ObjectID id) { visited.push_back(id); });
    ObjectIDs attributesThenOwners = expected.attributes;
    attributesThenOwners.insert(attributesThenOwners.end(), expected.owners.begin(), expected.owners.end());
    ASSERT_EQ(visited, attributesThenOwners) << when;
    const std::array<IdRange, 3> links = record.Links();
    ASSERT_EQ(links[0].toVector(), expected.owners) << when;
    ASSERT_EQ(links[1].toVector(), expected.children) << when;
    ASSERT_EQ(links[2].toVector(), expected.attributes) << when;
    for (const auto& [range, plain] :
         {std::pair(record.Owners(), &expected.owners), std::pair(record.Children(), &expected.children),
          std::pair(record.Attributes(), &expected.attributes)})
        if (!plain->empty()) {
            ASSERT_EQ(range.front(), plain->front()) << when;
            ASSERT_EQ(range[plain->size() - 1], plain->back()) << when;
        }
}

// A record's owners, children and attributes share one list, and the record's header keeps how many are owners and
// how many attributes, or says that there are too many for it and the list keeps their count. Random edits of all
// three, with ids at the edges of the list's forms (in place, packed, 32-bit and 64-bit blocks) and records with
// hundreds of owners or attributes, must read back as three plain lists, through copies, moves and sharing, and a
// record compares equal to one made at once with the same links.
TEST(RecordTest, OwnersChildrenAndAttributesKeepWhatPlainListsKeepThroughRandomEdits) {
    const ObjectIDs pool{
        0, 1, 2, 3, 4, 254, 255, 256, 0x7ffffffe, 0x7fffffff, 0x80000000, 1ull << 40, ~ObjectID{0} - 1};
    std::mt19937 random(11);
    for (int round = 0; round < 180; ++round) {
        Record record = MakeRecord(VertexData{{1, 2, 3}, false});
        record.id = 40;
        PlainLinks expected;
        // Most rounds draw small ids, which keep the lists in place, packed or narrow.
        const std::size_t draw = round % 3 == 0 ? pool.size() : 8;
        for (int step = 0; step < 60; ++step) {
            const ObjectID id = pool[random() % draw];
            const int which = int(random() % 3);
            ObjectIDs& part = which == 0 ? expected.owners : which == 1 ? expected.children : expected.attributes;
            LinkIds changed = which == 0 ? record.Owners() : which == 1 ? record.Children() : record.Attributes();
            switch (random() % 10) {
            case 0:
            case 1:
                changed.remove(id);
                std::erase(part, id);
                break;
            case 2: {
                const ObjectID replacement = pool[random() % pool.size()];
                changed.Replace(id, replacement);
                std::ranges::replace(part, id, replacement);
                break;
            }
            case 3:
                changed.Sort();
                std::ranges::sort(part);
                break;
            case 4: {
                ObjectIDs ids(random() % 4, id);
                if (round % 4 == 1 && random() % 3 == 0)
                    ids.resize(250 + random() % 20, id + 1);
                changed.Assign(ids);
                part = ids;
                break;
            }
            case 5:
                // Enough at once to cross the count that the header holds.
                if (round % 4 == 1) {
                    for (int i = 0; i < 120; ++i) {
                        const ObjectID more = pool[random() % draw];
                        changed.push_back(more);
                        part.push_back(more);
                    }
                    break;
                }
                [[fallthrough]];
            case 6: {
                // An id moves to another part.
                ObjectIDs& to = which == 2 ? expected.owners : which == 0 ? expected.children : expected.attributes;
                LinkIds other = which == 2 ? record.Owners() : which == 0 ? record.Children() : record.Attributes();
                if (!part.empty()) {
                    const ObjectID moved = part[random() % part.size()];
                    changed.remove(moved);
                    std::erase(part, moved);
                    other.push_back(moved);
                    to.push_back(moved);
                }
                break;
            }
            case 7: changed.reserve(part.size() + 3); [[fallthrough]];
            default: changed.push_back(id); part.push_back(id);
            }
            const std::string when = "round " + std::to_string(round) + " step " + std::to_string(step);
            ExpectLinks(record, expected, when);
            ASSERT_EQ(changed.size(), part.size()) << when;
            ASSERT_EQ(changed.contains(id), std::ranges::find(part, id) != part.end()) << when;

            Record made = MakeRecord(VertexData{{1, 2, 3}, false});
            made.id = 40;
            ObjectIDs all = expected.owners;
            all.insert(all.end(), expected.children.begin(), expected.children.end());
            all.insert(all.end(), expected.attributes.begin(), expected.attributes.end());
            made.SetLinks(IdList(all), expected.owners.size(), expected.attributes.size());
            ASSERT_EQ(made, record) << when;
            // Made as the history adds a record: the owned first, then the owners.
            Record added = MakeRecord(VertexData{{1, 2, 3}, false});
            added.id = 40;
            ObjectIDs owned(all.begin() + std::ptrdiff_t(expected.owners.size()), all.end());
            added.SetOwned(IdList(owned), expected.attributes.size());
            for (ObjectID owner : expected.owners)
                added.Owners().push_back(owner);
            ASSERT_EQ(added, record) << when;
            const RecordPtr shared = AllocateRecord(record);
            ExpectLinks(*shared, expected, when + " shared");
            Record moved = std::move(made);
            ASSERT_EQ(moved, record) << when;
            ExpectLinks(made, {}, when + " moved from");
            made = moved;
            ASSERT_EQ(made, *shared) << when;
            // An id that moves between the parts changes the record.
            if (!expected.children.empty()) {
                Record other = record;
                const ObjectID last = expected.children.back();
                other.Children().remove(last);
                other.Attributes().push_back(last);
                ASSERT_NE(other, record) << when;
            }
            if (!expected.owners.empty() && expected.children.empty()) {
                Record other = record;
                const ObjectID last = expected.owners.back();
                other.Owners().remove(last);
                other.Children().push_back(last);
                ASSERT_NE(other, record) << when;
            }
        }
    }
}

// A record shared in a small block has no room for larger data: giving it some must fail, and leave the data as it
// was.
TEST(RecordTest, ASharedRecordCannotTakeDataLargerThanItsBlock) {
    const Record face = MakeRecord(FaceData{Plane::through({0, 0, 1}, UnitVector3d::kZ)});
    const Record circle = MakeRecord(CircleData{.radius = 2});
    const std::vector<std::pair<Record, Record>> cases{
        {MakeRecord(EdgeData{true}), face},
        {MakeRecord(EdgeData{true}), circle},
        {MakeRecord(CoedgeData{}), face},
        {Record(nObjectType::Loop, {}), circle},
        {circle, face},
        {circle, MakeRecord(VertexData{{1, 2, 3}, true})},
        {MakeRecord(VertexData{{1, 2, 3}, true}), face},
    };
    for (const auto& [small, large] : cases) {
        const RecordPtr shared = AllocateRecord(small);
        auto& record = const_cast<Record&>(*shared);
        EXPECT_THROW(record.data = large.data, std::logic_error) << TypeName(small.type) << TypeName(large.type);
        EXPECT_THROW(record.data = Record(large).data, std::logic_error);
        if (const auto* face = large.TryAs<FaceData>())
            EXPECT_THROW(record.Set(*face), std::logic_error);
        EXPECT_EQ(record, small);
        EXPECT_THROW(record = large, std::logic_error);
        EXPECT_EQ(shared.use_count(), 1u);
        // A copy of it has room for any data.
        Record copy = *shared;
        copy = large;
        EXPECT_EQ(copy, large);
    }
}

// A delta's list keeps consecutive ids as runs, and no pointers for a run whose side is null; whatever the runs, it
// must read back every id with its side.
TEST(ChangeListTest, ReadsBackTheIdsAndTheSideThatItKeeps) {
    const auto record = [](ObjectID id) {
        Record made = MakeRecord(EdgeData{});
        made.id = id;
        return AllocateRecord(std::move(made));
    };
    const RecordPtr one = record(1), two = record(2), three = record(3), twoLater = record(2), five = record(5);
    const RecordPtr nine = record(9);
    // Runs far apart and long ones, whose numbers take several bytes, and more of them than lie in the list's place.
    const RecordPtr far = record(kIdLimit - 2), last = record(kIdLimit - 1);
    std::vector<Change> many;
    for (ObjectID id = 100; id < 1000; ++id)
        if (id % 7 != 3)
            many.push_back(id % 11 == 5 ? Change{nullptr, record(id)} : Change{record(id), record(id)});
    many.push_back({far, nullptr});
    many.push_back({nullptr, last});
    const std::vector<std::vector<Change>> cases{
        many,
        {{nullptr, one}, {far, last}},
        {{last, nullptr}},
        {},
        {{nullptr, one}, {nullptr, two}, {nullptr, three}},
        {{one, nullptr}, {two, nullptr}, {three, nullptr}},
        {{nullptr, one}, {two, twoLater}, {three, nullptr}},
        {{two, twoLater}},
        {{nullptr, one}, {nullptr, two}, {nullptr, five}, {nine, nullptr}},
        {{one, nullptr}, {nullptr, three}, {five, nullptr}, {nullptr, nine}},
    };
    for (const std::vector<Change>& changes : cases)
        for (const auto side : {&Change::before, &Change::after}) {
            const ChangeList list(changes, side);
            ASSERT_EQ(list.size(), changes.size());
            ASSERT_EQ(list.empty(), changes.empty());
            EXPECT_EQ(list.HeldCount(), std::size_t(std::ranges::count_if(
                                            changes, [&](const Change& change) { return change.*side != nullptr; })));
            std::size_t index = 0;
            list.ForEach([&](ObjectID object, const RecordPtr& kept) {
                ASSERT_LT(index, changes.size());
                EXPECT_EQ(object, changes[index].Either().id);
                EXPECT_EQ(kept, changes[index].*side);
                ++index;
            });
            ASSERT_EQ(index, changes.size());
            ObjectIDs ids;
            for (const Change& change : changes)
                ids.push_back(change.Either().id);
            EXPECT_EQ(list.Ids(), ids);
        }
    EXPECT_ANY_THROW(ChangeList({{one, nullptr}, {nullptr, twoLater}, {two, nullptr}}, &Change::before))
        << "ids must ascend";
    EXPECT_ANY_THROW(ChangeList({{five, nullptr}, {nullptr, three}}, &Change::before));
}

} // namespace
} // namespace Gryph
