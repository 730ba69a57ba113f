/*
 * Binds the sun and location functions for scripts under the prefix "Velmo.SunAndLocation.". Each
 * input string names the arguments in the order of the C++ parameters, so the two must be changed
 * together.
 */
#include "core/site/Site.h"
#include "core/sun/SunPosition.h"
#include "gryph/scripting/ScriptInstance.h"

namespace Velmo::Scripting {

void RegisterVelmoCoreSunAndLocationMethods(Gryph::ScriptInstance& instance) {
    using namespace SunAndLocation;
    const auto bind = [&](const std::string& name, const char* inputs, auto function) {
        instance.Bind("Velmo.SunAndLocation." + name, inputs, function);
    };
    // Unlike the C++ function of this name, it takes the place and moment as arguments and does
    // not read the sketch's state.
    bind("GetSunDirection", "latitude, longitude, utcSeconds", SunDirectionAt);
    bind("GetLocationDateTime", "", GetLocationDateTime);
    bind("SetLocationDateTime", "data, markModified = true", SetLocationDateTime);
    // Only SunLocationData has JSON conversions in its header, so the rise and set times are put
    // into an object by hand.
    bind("GetSunRiseAndSet", "", [] {
        const SunRiseData day = GetSunRiseAndSet();
        return json{{"sunrise", day.sunrise}, {"sunset", day.sunset}};
    });
    bind("SetDate", "day, month, year, notify = true, finished = true", SetDate);
    bind("SetTimeOfDay", "hours, notify = true, finished = true", SetTimeOfDay);
    // Longitude comes first here, but latitude does in GetSunDirection above.
    bind("SetLocation", "longitude, latitude, notify = true", SetLocation);
    bind("GetDaylightSavingTime", "", GetDaylightSavingTime);
    bind("SetDaylightSavingTime", "enabled, notify = true", SetDaylightSavingTime);
    bind("GetProjectAddress", "", GetProjectAddress);
    bind("SetProjectAddress", "address", SetProjectAddress);
    bind("GetSunEditorEnabled", "", GetSunEditorEnabled);
    bind("SetSunEditorEnabled", "enabled", SetSunEditorEnabled);
    bind("AddSatelliteImage",
         "centerLat, centerLon, latSpan, lonSpan, pixelWidth, pixelHeight, physicalWidth, physicalHeight, address, "
         "x = 0, y = 0",
         AddSatelliteImage);
}

} // namespace Velmo::Scripting
