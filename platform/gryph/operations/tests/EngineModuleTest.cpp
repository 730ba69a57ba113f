#include "gryph/Module.h"
#include "gryph/operations/draft/Boolean.h"
#include "gryph/operations/draft/Storage.h"
#include "gryph/operations/tests/OperationsFixture.h"

#include <gmock/gmock.h>

#include <functional>

namespace Gryph {

using namespace Modelling;
using testing::HasSubstr;
using testing::StartsWith;

/// The operations that need the solid engine, when its module cannot be loaded.
class EngineModule : public OperationsFixture {
protected:
    void TearDown() override {
        SetModuleFolderForTests({});
        OperationsFixture::TearDown();
    }
};

TEST_F(EngineModule, WithoutItTheEngineOperationsFailWithTheReasonAndChangeNothing) {
    const ObjectID cube = Cube(), other = Box({5, 5, 5}, {15, 15, 15}), plain = Box({0, 20, 0}, {5, 25, 5});
    ObjectID pyramid = INVALID_ID;
    ASSERT_GOOD(APIAddPyramid(kRoot, {20, 0, 0}, {40, 10, 10}, pyramid));
    const ObjectID edge = EdgeAt({5, 0, 10});
    SetModuleFolderForTests("/no such folder");
    const std::vector<Record> before = Snapshot();
    // The oblong pyramid's apex opens into a ridge, which only the engine offsets.
    const std::function<Result()> calls[] = {
        [&] { return APIFillet(kRoot, {edge}, 1); },
        [&] { return APIOffsetBody(kRoot, {pyramid}, -1); },
    };
    for (const auto& call : calls) {
        const Result result = call();
        EXPECT_THAT(result.GetErrorString(), StartsWith("Unable to load the solid engine (")) << &call - calls;
        EXPECT_THAT(result.GetErrorString(), HasSubstr("/no such folder/libGryphEngine.so")) << &call - calls;
        EXPECT_TRUE(Snapshot() == before) << &call - calls;
    }
    EXPECT_THROW(Combine(Load(Root(), cube), Load(Root(), other), BooleanKind::Unite, BooleanMethod::Engine), Error);

    // What the kernel does itself still works, and the next operation looks for the module again.
    ObjectIDs joined;
    ASSERT_GOOD(APIJoin(kRoot, {cube, other}, joined));
    ASSERT_GOOD(APIOffsetBody(kRoot, {plain}, 1));
    SetModuleFolderForTests({});
    ASSERT_GOOD(APIOffsetBody(kRoot, {pyramid}, -1));
}

} // namespace Gryph
