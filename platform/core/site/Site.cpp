/*
 * Lays a satellite picture of the project's location on the ground and builds a terrain draped
 * with it. `AddSatelliteImage` places the image with a blank picture, sets the address and
 * location, and announces it; `ReloadImage` later puts in a picture from a file. `ReloadTerrain`
 * does the same and also builds the terrain, but only the first time: an attribute on the image
 * remembers that, so later calls renew just the picture. Site images are announced again when a
 * document has been loaded.
 */
#include "core/site/Site.h"

#include "core/app/Area.h"
#include "core/document/Model.h"
#include "core/images/ImageManager.h"
#include "core/layers/Layers.h"
#include "core/sun/SunAndLocation.h"
#include "core/system/FileSystem.h"
#include "core/undo/UndoManagement.h"
#include "gryph/Materials.h"
#include "gryph/Meshes.h"
#include "gryph/Objects.h"
#include "gryph/Utils.h"
#include "lingvel/I18N.h"

#include <QBuffer>
#include <QImage>

#include <algorithm>

namespace Velmo {

VELMO_DEFINE_MESSAGE(kSatelliteImageIsVisible);

namespace {

using namespace Gryph;

/// On a site image whose terrain has been built, whatever the user did to that terrain since.
constexpr char kHasTerrainKey[] = "SiteHasTerrain";

// One grey pixel, which the image's placement stretches over the whole site.
SharedArray<char> BlankPicture() {
    QImage picture(1, 1, QImage::Format_RGB32);
    picture.fill(Qt::lightGray);
    QBuffer file;
    picture.save(&file, "PNG");
    return std::vector<char>(file.data().begin(), file.data().end());
}

// The heights run row by row. There must be at least two rows and two columns, as both counts less
// one are divisors, and exactly rows times columns heights; `ReloadTerrain` checks this.
MeshData MakeTerrainMesh(const Transf3d& placement, size_t rows, size_t columns, const std::vector<double>& heights) {
    // The picture lies on the ground; the terrain rises from it.
    const double lowest = *std::ranges::min_element(heights);

    std::vector<double> points;
    std::vector<float> uvs;
    std::vector<std::uint32_t> triangles;
    const auto stride = static_cast<std::uint32_t>(columns);
    for (std::uint32_t i = 0; i < heights.size(); ++i) {
        // Both the place in the picture and the texture coordinates: with 32 rows and columns, i =
        // 33 is column 1 of row 1, so u and v are 1/31.
        const double u = double(i % stride) / double(columns - 1), v = double(i / stride) / double(rows - 1);
        const Point3d ground = placement * Point3d{u, v, 0};
        // Heights of 100, 103 and 101 rise 0, 3 and 1 above the picture.
        points.insert(points.end(), {ground.x, ground.y, ground.z + heights[i] - lowest});
        uvs.insert(uvs.end(), {float(u), float(v)});
        // The last column and row start no cell. In a grid of 3 by 3, point 0 gives the triangles
        // 0, 1, 4 and 0, 4, 3, both counter-clockwise in u and v.
        if (u < 1 && v < 1)
            triangles.insert(triangles.end(), {i, i + 1, i + stride + 1, i, i + stride + 1, i + stride});
    }
    return {.points = std::move(points), .triangles = std::move(triangles), .uvs = std::move(uvs)};
}

bool AddTerrain(const ObjectHistoryID& image, size_t rows, size_t columns, const std::vector<double>& heights) {
    // Read after `ReloadImage` has run, so the material gets the new picture and not the blank
    // one.
    const Velmo::ImageData site = GetImageData(image);
    const std::string name = Tr("Terrain");
    // The two axes of the placement are as long as the picture is wide and high.
    const MaterialData drape{.name = name, .scale = {site.placement.axis(0).length(), site.placement.axis(1).length()}};
    ObjectID mesh = INVALID_ID, material = INVALID_ID;
    Layers::AddLayer(image.history, name, true);
    // The chain stops at the first failure. The attribute comes last, so an image is marked only
    // once its terrain is complete.
    return APICreateMesh(image.history, MakeTerrainMesh(site.placement, rows, columns, heights), mesh) &&
           APICreateMaterial(image.history, drape, {{.bytes = site.bytes, .name = "satellite.png"}}, material) &&
           APISetObjectsMaterial(image.history, {mesh}, material) &&
           Layers::AssignLayerToObjects(name, {GroupInstancePath(ObjectHistoryID{image.history, mesh})}) &&
           Utils::SetOrCreateStringAttributeForObject(image.history, image.object, kHasTerrainKey, "true");
}

void AnnounceSiteImages() {
    for (const auto& [id, image] : ImageManager::GetAllImages(Velmo::Model::GetHistoryID(), SortOrder::BottomFirst))
        if (image.isSiteImage)
            kSatelliteImageIsVisible.Broadcast(id);
}

} // namespace

ObjectID SunAndLocation::AddSatelliteImage(double centerLat, double centerLon, double latSpan, double lonSpan,
                                           int pixelWidth, int pixelHeight, double physicalWidth, double physicalHeight,
                                           const std::string& address, double x, double y) {
    // The frame starts at the picture's lower left corner, so that its centre falls on x, y: with
    // x = 0 and a width of 200 it runs from -100 to 100.
    const Velmo::ImageData image{.name = Tr("Satellite Image"),
                                 .bytes = BlankPicture(),
                                 .placement =
                                     Transf3d::frame({x - physicalWidth / 2, y - physicalHeight / 2, 0},
                                                     {physicalWidth, 0, 0}, {0, physicalHeight, 0}, UnitVector3d::kZ),
                                 .isSiteImage = true,
                                 .site = {centerLat, centerLon, std::abs(latSpan), std::abs(lonSpan),
                                          std::uint64_t(pixelWidth), std::uint64_t(pixelHeight)}};
    // Nothing has touched the model yet, so a refusal leaves no trace. The sum is not finite if
    // either span is not, and the negated comparisons also refuse NaN.
    if (!SunLocationData{centerLat, centerLon}.IsValid() || !std::isfinite(latSpan + lonSpan) || pixelWidth <= 0 ||
        pixelHeight <= 0 || !(physicalWidth > 0) || !(physicalHeight > 0) || !image.placement.isInvertible())
        return INVALID_ID;

    const HistoryID root = Velmo::Model::GetHistoryID();
    const ObjectID id = ImageManager::AddImage(root, image);
    SetProjectAddress(address);
    // Longitude comes first here, unlike in this function's own parameters.
    SetLocation(centerLon, centerLat, true);
    // Sent last, so that listeners find the image, the address and the location in place.
    kSatelliteImageIsVisible.Broadcast({root, id});
    return id;
}

bool HasSitePicture(const ObjectHistoryID& image) {
    const std::string path = GetImageData(image).filePath;
    return !path.empty() && FileSystem::GetFileName(path) != kNoConnectionPicture;
}

bool ReloadImage(const ObjectHistoryID& image, const std::string& path) {
    const Velmo::ImageData site = GetImageData(image);
    const auto bytes = FileSystem::ReadFile(path);
    if (!site.isSiteImage || !bytes)
        return false;
    // The same picture again counts as success, without a change to the model.
    if (std::ranges::equal(*bytes, site.bytes))
        return true;
    // A real picture is not given up for the one that says there is no connection. `ReloadTerrain`
    // then fails too, before it builds anything.
    if (FileSystem::GetFileName(path) == kNoConnectionPicture && HasSitePicture(image))
        return false;
    return ImageManager::SetImagePicture(image.history, image.object, path);
}

bool ReloadTerrain(const ObjectHistoryID& image, const std::string& path, size_t rows, size_t columns,
                   const std::vector<double>& heights) {
    // Dividing avoids a product of rows and columns that could overflow: 1024 heights in 32 rows
    // leave no remainder and give 32 columns. It also means that the heights are not empty, which
    // the search for the lowest relies on.
    if (rows < 2 || columns < 2 || heights.size() % rows != 0 || heights.size() / rows != columns)
        return false;
    // Gathers the new picture and the terrain into one undo step; `Apply` is reached only if both
    // succeeded.
    UndoManagement::StateManager step(image.history);
    if (!ReloadImage(image, path))
        return false;
    // The attribute is asked, not the mesh, so a terrain that the user has deleted is not built
    // again.
    if (!Utils::GetStringAttributeForObject(image.history, image.object, kHasTerrainKey) &&
        !AddTerrain(image, rows, columns, heights))
        return false;
    step.Apply(Tr("Import Terrain"));
    return true;
}

Area GetSiteArea() {
    return {.name = "site", .loaded = AnnounceSiteImages};
}

} // namespace Velmo
