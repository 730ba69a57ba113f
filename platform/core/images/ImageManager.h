#pragma once

#include "gryph/Ids.h"
#include "gryph/SharedArray.h"
#include "gryph/math/Transf3d.h"

#include <string>
#include <utility>
#include <vector>

namespace Velmo {

struct Area;

/// The order of a stack of images.
enum class SortOrder { BottomFirst = 0, TopFirst = 1 };

/// The piece of the earth that a site image shows, in degrees.
struct GeoReference {
    double latitude = 0;
    double longitude = 0;
    double latitudeSpan = 0;
    double longitudeSpan = 0;
    /// The size of the picture to ask the map service for.
    std::uint64_t pixelWidth = 0;
    std::uint64_t pixelHeight = 0;
};

/// A picture placed in the model.
struct ImageData {
    std::string name;
    /// Where the picture came from. It is embedded, so the file may be gone.
    std::string filePath;
    /// The picture's file, as it came.
    Gryph::SharedArray<char> bytes;
    /// Takes the unit square to the picture.
    Gryph::Transf3d placement;
    /// Opacity, from 0 to 1.
    float alpha = 1;
    bool isSiteImage = false;
    /// Only for a site image.
    GeoReference site;
};

// {"name", "filePath", "placement", "alpha"} and, for a site image, "site".
void to_json(json& j, const ImageData& image);

/// A default record when the id is no image.
ImageData GetImageData(const Gryph::ObjectHistoryID& image);

/// Reference pictures: each history has a stack of them. Every change is one undo step.
namespace ImageManager {

using Gryph::HistoryID;
using Gryph::ObjectID;

/// Puts an image on top of the stack. INVALID_ID if the history is gone.
ObjectID AddImage(HistoryID history, const ImageData& image);

/// Embeds a picture file and lays it on the ground, centred on the origin, `width` by `height` feet. A file that is no
/// picture is notified and gives INVALID_ID.
ObjectID ImportImage(HistoryID history, const std::string& path, double width, double height, bool select);

/// Replaces the picture of an image by that of a file. False, changing nothing, if that is no picture.
bool SetImagePicture(HistoryID history, ObjectID image, const std::string& path);

std::vector<std::pair<Gryph::ObjectHistoryID, ImageData>> GetAllImages(HistoryID history, SortOrder order);
std::size_t GetAllImagesCount(HistoryID history);

bool SetImageName(HistoryID history, ObjectID image, const std::string& name);

/// Without `final` this only shows the opacity, as during a drag; a final call must follow, and makes the undo step.
bool SetImageAlpha(HistoryID history, ObjectID image, float alpha, bool final);

/// In the top-first list of visible images, puts the image before the one `rowsUp` rows above it (below it for a
/// negative number; past the end, last).
bool SetImagePosition(HistoryID history, ObjectID image, int rowsUp);

Area GetArea();

} // namespace ImageManager
} // namespace Velmo
