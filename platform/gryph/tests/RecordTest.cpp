#include "gryph/model/Record.h"
#include "gryph/model/History.h"

#include <gtest/gtest.h>

namespace Gryph {
namespace {

// The type, the stamp and the count of holders share their bytes with the data's padding, so every way of changing
// the data, in place or by copying, must leave them as they were.
TEST(RecordTest, ChangingTheDataKeepsTheRestOfTheRecord) {
    const std::vector<Record> values{MakeRecord(VertexData{{1, 2, 3}, true}),
                                     MakeRecord(CircleData{.radius = 2, .center = {4, 5, 6}}),
                                     MakeRecord(FaceData{Plane::through({0, 0, 1}, UnitVector3d::kZ)}),
                                     MakeRecord(EdgeData{true}),
                                     MakeRecord(CoedgeData{false}),
                                     Record()};
    RecordPtr shared = AllocateRecord(
        {.id = 9, .owners = IdList(ObjectIDs{1, 2}), .attributes = AttributeIdList(ObjectIDs{3}), .stamp = 77});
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
            ASSERT_EQ(record.stamp, 77u);
            ASSERT_EQ(record.id, 9u);
            ASSERT_EQ(record.owners.toVector(), (ObjectIDs{1, 2}));
            ASSERT_EQ(record.attributes.toVector(), (ObjectIDs{3}));
            ASSERT_EQ(shared.use_count(), 3u);
        }
    }
    const Record copy = *shared;
    EXPECT_EQ(copy, *shared);
    EXPECT_EQ(copy.stamp, 77u);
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
    const std::vector<std::vector<Change>> cases{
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
    ChangeList list;
    list.Append(4, one);
    EXPECT_ANY_THROW(list.Append(4, nullptr)) << "ids must ascend";
    EXPECT_ANY_THROW(list.Append(2, two));
    EXPECT_EQ(list.size(), 1);
}

} // namespace
} // namespace Gryph
