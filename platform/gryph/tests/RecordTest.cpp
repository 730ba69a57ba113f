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

// A delta's list leaves out a side that is null throughout; each kind of delta must read back as it was made.
TEST(ChangeListTest, ReadsBackTheChangesThatItWasMadeOf) {
    const auto record = [](ObjectID id) {
        Record made = MakeRecord(EdgeData{});
        made.id = id;
        return AllocateRecord(std::move(made));
    };
    const RecordPtr one = record(1), two = record(2), three = record(3), twoLater = record(2);
    const std::vector<std::vector<Change>> cases{
        {},
        {{nullptr, one}, {nullptr, two}},
        {{one, nullptr}, {two, nullptr}, {three, nullptr}},
        {{nullptr, one}, {two, twoLater}, {three, nullptr}},
        {{two, twoLater}},
    };
    for (const std::vector<Change>& changes : cases) {
        const ChangeList list(changes);
        ASSERT_EQ(list.size(), changes.size());
        ASSERT_EQ(list.empty(), changes.empty());
        std::size_t index = 0;
        for (const ChangeList::Entry change : list) {
            ASSERT_EQ(change.before, changes[index].before);
            ASSERT_EQ(change.after, changes[index].after);
            ASSERT_EQ(&change.Either(), &changes[index].Either());
            ++index;
        }
        ASSERT_EQ(index, changes.size());
        const std::vector<Change> back = list.ToVector();
        ASSERT_TRUE(std::ranges::equal(back, changes, [](const Change& a, const Change& b) {
            return a.before == b.before && a.after == b.after;
        }));
    }
}

} // namespace
} // namespace Gryph
