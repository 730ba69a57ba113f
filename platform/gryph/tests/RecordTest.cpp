#include "gryph/model/Record.h"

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

} // namespace
} // namespace Gryph
