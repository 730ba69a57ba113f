/*
 * Checks which pictures and terrain a site image accepts, and how strictly map service answers are
 * read. The first two tests share a fixture that lays a blank image and writes small picture files
 * to a temporary path for ReloadImage and ReloadTerrain. The last needs no model and feeds
 * hand-made JSON to the parser.
 */
#include "core/site/Site.h"
#include "core/document/Model.h"
#include "core/layers/Layers.h"
#include "core/site/MapService.h"
#include "core/undo/UndoManagement.h"
#include "gryph/Measures.h"
#include "testing/CoreFixture.h"

#include <QImage>

using namespace Velmo;

namespace {

class Site : public CoreFixture {
protected:
    std::string Picture(const std::string& name, Qt::GlobalColor color) const {
        QImage picture(4, 4, QImage::Format_RGB32);
        picture.fill(color);
        picture.save(QString::fromStdString(TempPath(name)));
        return TempPath(name);
    }

    // Centred on (0, 0) and 700 feet wide, so it reaches from -350 to 350 both ways, as the
    // terrain test's box expects.
    const Gryph::ObjectHistoryID image{
        Model::GetHistoryID(), SunAndLocation::AddSatelliteImage(40, -105, -0.002, 0.003, 64, 64, 700, 700, "A", 0, 0)};
};

TEST_F(Site, ThePlaceholderNeverReplacesAFetchedPicture) {
    const std::string placeholder = Picture(kNoConnectionPicture, Qt::gray);
    EXPECT_TRUE(ReloadImage(image, placeholder));
    EXPECT_TRUE(ReloadImage(image, Picture("satellite.png", Qt::green)));
    const auto fetched = GetImageData(image).bytes;
    EXPECT_FALSE(ReloadImage(image, placeholder));
    EXPECT_EQ(GetImageData(image).bytes, fetched);
}

TEST_F(Site, TerrainIsBuiltOnceOnItsLayerAndRisesWhereTheGridDoes) {
    const std::string picture = Picture("satellite.png", Qt::green);
    // Rows run from south to north, at 100, 110 and 140 feet. With the lowest moved to 0, the top
    // lies at 40.
    const std::vector<double> risingNorth{100, 100, 100, 110, 110, 110, 140, 140, 140};
    // Three rows of four need 12 heights, and 9 are given.
    EXPECT_FALSE(ReloadTerrain(image, picture, 3, 4, risingNorth));
    ASSERT_TRUE(ReloadTerrain(image, picture, 3, 3, risingNorth));
    // Saving clears the modified mark, so the repeat below shows that the same terrain changes
    // nothing.
    ASSERT_TRUE(SaveFile(TempPath("site.vmd"), SaveOptions::All, {}, true));
    ASSERT_TRUE(ReloadTerrain(image, picture, 3, 3, risingNorth));
    EXPECT_FALSE(Model::IsModified());

    const auto terrain = Layers::GetAllObjectsOnLayers({Layers::GetLayerID("Terrain")}, false);
    ASSERT_EQ(terrain.size(), 1u);
    Gryph::Interval3d box;
    ASSERT_TRUE(Gryph::APIGetBoxReadOnly(image.history, terrain[0].GetFinalObjectID(), box));
    EXPECT_EQ(box, (Gryph::Interval3d{{-350, -350, 0}, {350, 350, 40}}));

    // One undo takes back the picture, the terrain and its layer together.
    UndoManagement::Undo();
    EXPECT_TRUE(Layers::GetAllLayers().empty());
    EXPECT_FALSE(HasSitePicture(image));
}

TEST(MapService, ReadsOnlyWellFormedAnswers) {
    const auto answer = [](const json& resource) {
        return json{{"resourceSets", {{{"resources", {resource}}}}}}.dump();
    };
    json grid = std::vector(1024, 3.048);
    EXPECT_DOUBLE_EQ(MapService::ParseElevations(answer({{"elevations", grid}})).heights.at(1023), 10);
    grid[7] = "high";
    EXPECT_THROW(MapService::ParseElevations(answer({{"elevations", grid}})), json::exception);
    // The text is still in the list, now at index 6, yet the count is what gets reported: it is
    // checked before the values are read.
    grid.erase(grid.begin());
    EXPECT_EQ(MapService::ParseElevations(answer({{"elevations", grid}})).problem,
              "No terrain was made: the map service sent 1023 heights where 1024 were needed.");
    for (const std::string& other : {answer({{"elevations", {1, 2}}}), std::string(R"({"resourceSets": 5})")}) {
        const MapService::Elevations none = MapService::ParseElevations(other);
        EXPECT_TRUE(none.heights.empty());
        EXPECT_TRUE(none.problem.starts_with("No terrain was made")) << other;
    }

    // An explicit null means no imagery; an answer that is not JSON does not.
    EXPECT_FALSE(MapService::LacksImagery(answer({{"vintageStart", "2020"}})));
    EXPECT_TRUE(MapService::LacksImagery(answer({{"vintageStart", nullptr}})));
    EXPECT_FALSE(MapService::LacksImagery("<html>"));
}

} // namespace
