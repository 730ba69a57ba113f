/*
 * Checks the SAT reader and writer through whole models: text is read into a fresh model, which is
 * then measured and its records counted. Curved samples must become closed solids of nearly the
 * right volume, a model written and read again must keep its shape and strings, and damaged text
 * must be refused without leaving a body. Most inputs are the sample cylinder with one or more
 * pieces of text swapped.
 */
#include "gryph/sat/Sat.h"
#include "gryph/Gryph.h"
#include "gryph/model/Transaction.h"
#include "gryph/operations/Operations.h"
#include "gryph/sat/tests/SatSamples.h"

#include <gtest/gtest.h>

#include <numbers>

using namespace Gryph;

namespace {

constexpr HistoryID kRoot = Model::kRootHistory;
constexpr double kPi = std::numbers::pi;
using SatSamples::kCylinder;
using SatSamples::kHeader;

const std::string kSphere = kHeader + R"(body $-1 $1 $-1 $-1 #
lump $-1 $-1 $2 $0 #
shell $-1 $-1 $-1 $3 $-1 $1 #
face $-1 $-1 $-1 $2 $-1 $4 forward single #
sphere-surface $-1 1 2 3 5 1 0 0 0 0 1 forward_v I I I I #
End-of-ACIS-data
)";

// Changes the first match only. If there is none, replace() throws std::out_of_range, so a sample
// that has changed cannot slip through unaltered.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    return text.replace(text.find(from), from.size(), to);
}

/// The cylinder's lower disc under half a sphere whose poles lie on the rim.
std::string Dome() {
    // The first face now goes on to the third, which passes over the upper disc, and the side
    // loses its second loop. The records no longer reached stay in the text, so the numbers in the
    // other pointers still fit.
    std::string text = Replaced(kCylinder, "face $-1 $4 $6", "face $-1 $5 $6");
    text = Replaced(text, "loop $-1 $9 $12", "loop $-1 $-1 $12");
    return Replaced(text, "cone-surface $-1 0 0 0 0 0 1 5 0 0 1", "sphere-surface $-1 0 0 0 5 0 0 1 1 0 0");
}

/// Reads into a new model, and measures that.
Result Load(const std::string& text, Measurement& measurement, const SatReadOptions& options = {}) {
    // The model is measured after a refused read too, so the measuring must also succeed on an
    // empty one.
    ReplaceCurrentModel(std::make_unique<Model>());
    const Result result = Edit(kRoot, [&](History& root) { ReplaceBodies(root, {}, ReadSat(text, options)); });
    EXPECT_TRUE(APIMeasureReadOnly(kRoot, INVALID_ID, measurement));
    return result;
}

size_t Count(nObjectType type) {
    return CurrentModel().Root().AllOfType(type).size();
}

TEST(Sat, FacetsCylindersAndSpheresIntoClosedSolids) {
    Measurement solid;
    ASSERT_TRUE(Load(kCylinder, solid));
    // A prism of 24 sides: 24 / 2 * 5 * 5 * sin(15 degrees) * 10 = 776.457, where the true
    // cylinder has 785.398. With the two discs that makes 26 faces; 12 sides make 14 below.
    EXPECT_NEAR(solid.volume, 776.457, 1e-3);
    EXPECT_EQ(Count(nObjectType::Face), 26u);
    EXPECT_EQ(Count(nObjectType::Cylinder), 1u);
    ASSERT_TRUE(Load(kCylinder, solid, {.curveSides = 48, .surfaceSides = 12}));
    EXPECT_EQ(Count(nObjectType::Face), 14u);

    for (const auto& [text, volume] : {std::pair{kSphere, 500 * kPi / 3}, {Dome(), 250 * kPi / 3}}) {
        const Result result = Load(text, solid, {.surfaceSides = 48});
        ASSERT_TRUE(result) << result.GetErrorString();
        EXPECT_TRUE(solid.closed);
        EXPECT_NEAR(solid.volume, volume, volume * 0.01);
    }
}

TEST(Sat, RoundTripsHolesMirroredInstancesAndStrings) {
    ReplaceCurrentModel(std::make_unique<Model>());
    ObjectID block = 0, shaft = 0, group = 0;
    ObjectIDs pierced;
    ASSERT_TRUE(APIAddBox(kRoot, {0, 0, 0}, {10, 10, 10}, block));
    // The shaft sticks out at both ends and so cuts right through, taking 2 * 2 * 10 from 1000 and
    // leaving 960. The block then has 6 outer faces and 4 in the hole, which two instances double
    // to 20.
    ASSERT_TRUE(APIAddBox(kRoot, {4, 4, -1}, {6, 6, 11}, shaft));
    ASSERT_TRUE(APICut(kRoot, block, {shaft}, pierced));
    // Holds the marks that end a record, count a string and start a pointer, so it survives only
    // if it is read by its length.
    ASSERT_TRUE(Utils::SetOrCreateStringAttributeForObject(kRoot, pierced[0], "Use", "Shop # 1 @ $2"));
    ASSERT_TRUE(APICreateGroup(kRoot, pierced, group, {{}, Transf3d::mirroring({UnitVector3d::kX, -5})}));

    Measurement solid;
    ASSERT_TRUE(Load(WriteSat(CurrentModel().Root(), {group}, 304.8), solid));
    EXPECT_NEAR(solid.volume, 2 * 960, 1e-6);
    EXPECT_EQ(Count(nObjectType::Face), 20u);
    EXPECT_EQ(Utils::GetStringAttributeForObject(kRoot, CurrentModel().Root().Elements()[1], "Use"), "Shop # 1 @ $2");
}

TEST(Sat, RefusesDamagedFilesAndUnknownSurfaces) {
    Measurement nothing;
    // In order: no text, no SAT, a file cut short, a pointer past the end, a pointer to a record
    // of the wrong type, a ring of faces, a circle of radius 0, a string longer than the file, and
    // a surface that is not known.
    for (const std::string& text :
         {std::string(), std::string("solid cube"), kCylinder.substr(0, 600), Replaced(kCylinder, "$23", "$99"),
          Replaced(kCylinder, "$23", "$0"), Replaced(kCylinder, "face $-1 $-1 $8", "face $-1 $4 $8"),
          Replaced(kCylinder, "0 0 10 0 0 1 5 0 0 1", "0 0 10 0 0 1 0 0 0 1"),
          Replaced(kCylinder, "5 0 10 #", "5 0 @99999 #"), Replaced(kCylinder, "cone-surface", "torus-surface")}) {
        EXPECT_FALSE(Load(text, nothing)) << text;
        EXPECT_EQ(Count(nObjectType::Body), 0u);
    }
}

} // namespace
