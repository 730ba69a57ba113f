/*
 * Drives the kernel through its script interface, with JSON going in and coming out, and checks
 * the answers against known boxes. The fixture registers the script methods, and each test sends
 * its requests through one helper that adds the method's name and the root history. What one call
 * creates goes by its id into the next, so the calls in a test build on each other.
 */
#include "gryph/tests/KernelFixture.h"

#include "gryph/scripting/KernelMethods.h"
#include "gryph/scripting/ScriptInstance.h"
#include "gryph/storage/Transfer.h"

namespace Gryph {
namespace {

class KernelMethods : public KernelTest {
protected:
    KernelMethods() {
        Scripting::RegisterGryphGeomMethods(script);
        Scripting::RegisterGryphMethods(script);
        Scripting::RegisterGryphGroupInstancePathMethods(script);
        Scripting::RegisterGryphUtilsMethods(script);
    }

    // Takes the arguments by value, since two keys are added to them. An empty `{}` arrives as a
    // JSON null, which becomes an object at the first key. A reply that is not JSON throws and so
    // fails the test.
    json Call(const std::string& name, json arguments) {
        arguments["TestAPI"] = "Gryph." + name;
        arguments["history"] = kRoot;
        return json::parse(script.CallAPI(arguments));
    }

    ScriptInstance script{[](const std::string&) {}, [](const std::string&) { return std::string(); },
                          [](const std::string&) {}};
};

TEST_F(KernelMethods, BuildMoveAndMeasure) {
    const json body = Call("APIAddBox", {{"min", {0, 0, 0}}, {"max", {10, 20, 30}}});
    const json shift = Call("Transf3d.translation", {{"offset", {1, 2, 3}}});
    // The transform travels as a flat array, row by row, so the x offset is at index 3.
    EXPECT_EQ(shift[3], 1);
    EXPECT_EQ(Call("APITransformObjects", {{"objects", {body}}, {"transform", shift}}), true);
    EXPECT_EQ(Call("APIGetBoxReadOnly", {{"object", body}}), R"({"min": [1, 2, 3], "max": [11, 22, 33]})"_json);
    // The invalid id measures the whole history. For 10 x 20 x 30 the edges add up to 4 * 60 = 240
    // and the faces to 2 * (200 + 300 + 600) = 2200.
    EXPECT_EQ(Call("APIMeasureReadOnly", {{"object", kScriptInvalidID}}),
              R"({"length": 240, "area": 2200, "volume": 6000, "closed": true})"_json);
    EXPECT_EQ(Call("APIGetObjectMaterialReadOnly", {{"object", body}}), kScriptInvalidID);
    EXPECT_EQ(Call("APICheckHistoryValidityReadOnly", {}), json::array());
    EXPECT_NE(Call("APIDebugObjectReadOnly", {{"object", body}}).get<std::string>().find("children"),
              std::string::npos);

    // A failed call answers null: here for a box without height, then for a corner with only two
    // numbers.
    EXPECT_EQ(Call("APIAddBox", {{"min", {0, 0, 0}}, {"max", {1, 1, 0}}}), nullptr);
    EXPECT_EQ(Call("APIAddBox", {{"min", {0, 0}}, {"max", {1, 1, 1}}}), nullptr);
}

TEST_F(KernelMethods, DataGoesByItsFieldNames) {
    const json layer = Call("APICreateLayer", {{"data", {{"name", "Roof"}, {"displayed", false}}}});
    const json data = Call("APIGetLayerDataReadOnly", {{"layer", layer}});
    // `pickable` was not given, so it must read back as its default, true.
    EXPECT_EQ(json::array({data["name"], data["displayed"], data["pickable"]}), json::array({"Roof", false, true}));
}

TEST_F(KernelMethods, AModelIsMergedFromItsTextAndBadTextChangesNothing) {
    const json body = Call("APIAddBox", {{"min", {0, 0, 0}}, {"max", {10, 20, 30}}});
    std::unique_ptr<Model> copied;
    ASSERT_TRUE(
        ExtractObjects(CurrentModel(), {GroupInstancePath(ObjectHistoryID{kRoot, body.get<ObjectID>()})}, copied));
    const json text = EncodedModel{std::move(copied)};
    const json shift = Call("Transf3d.translation", {{"offset", {0, 0, 30}}});
    const json merged = Call("APIMergeModel", {{"model", text}, {"transform", shift}});
    ASSERT_EQ(merged.size(), 1u);
    EXPECT_EQ(Call("APIGetBoxReadOnly", {{"object", merged[0]}}), R"({"min": [0, 0, 30], "max": [10, 20, 60]})"_json);

    const std::string whole = text.get<std::string>();
    // Text that is not base 64, a model cut short, text too short for a model, and a number
    // instead of text.
    for (const json& bad : {json("not base 64"), json(whole.substr(0, whole.size() - 8)), json("AAAA"), json(7)})
        EXPECT_EQ(Call("APIMergeModel", {{"model", bad}}), nullptr) << bad;
    // Two boxes of 6000 each: the failed merges left nothing behind.
    EXPECT_EQ(Call("APIMeasureReadOnly", {{"object", kScriptInvalidID}})["volume"], 12000);
}

} // namespace
} // namespace Gryph
