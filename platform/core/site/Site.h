#pragma once

#include "core/messages/Message.h"
#include "gryph/Ids.h"

#include <string>
#include <vector>

/// The site: an aerial picture at its true size, and the terrain under it. The window fetches both; the file keeps
/// them.
namespace Velmo {

struct Area;

/// The file name of the picture that stands in for one that could not be fetched.
inline constexpr char kNoConnectionPicture[] = "satelliteImageNoConnection.png";

/// A site image was added, or read from a file.
extern const Message<Gryph::ObjectHistoryID> kSatelliteImageIsVisible;

namespace SunAndLocation {

/// Makes the centre the sketch's location and lays a blank site image on the ground around (x, y). Spans are degrees,
/// of either sign; sizes are feet. INVALID_ID, changing nothing, for values that describe no place.
Gryph::ObjectID AddSatelliteImage(double centerLat, double centerLon, double latSpan, double lonSpan, int pixelWidth,
                                  int pixelHeight, double physicalWidth, double physicalHeight,
                                  const std::string& address, double x, double y);

} // namespace SunAndLocation

/// Whether a site image shows a fetched picture, and not a blank or the placeholder.
bool HasSitePicture(const Gryph::ObjectHistoryID& image);

/// Embeds a picture file in a site image; false if either is none. The placeholder never replaces a fetched picture.
bool ReloadImage(const Gryph::ObjectHistoryID& image, const std::string& path);

/// The same, and drapes the picture over terrain on the layer "Terrain". The heights are feet, from the south-west
/// corner eastwards and then northwards; the terrain is moved up or down until its lowest point lies on the picture.
bool ReloadTerrain(const Gryph::ObjectHistoryID& image, const std::string& path, size_t rows, size_t columns,
                   const std::vector<double>& heights);

Area GetSiteArea();

} // namespace Velmo
