#pragma once

#include "core/messages/Message.h"
#include "gryph/Math.h"

#include <string>
#include <utility>

namespace Velmo {

struct Area;

/// Where the sketch stands, and when.
struct SunLocationData {
    double latitude = 42.36;   ///< degrees north
    double longitude = -71.06; ///< degrees east
    double timeOfDay = 14;     ///< hours since local midnight
    int day = 21;              ///< from 1
    int month = 9;             ///< from 1
    int year = 2026;
    bool daylightSavingTime = false;

    bool IsValid() const;
    bool operator==(const SunLocationData&) const = default;
};

void to_json(json& value, const SunLocationData& data);
void from_json(const json& value, SunLocationData& data);

/// Hours since local midnight: 0 and 24 under the midnight sun, both noon in the polar night.
struct SunRiseData {
    double sunrise = 0;
    double sunset = 0;
};

/// Follows every change of the place, the date, the time or the shadows.
extern const Message<> kSunDirectionChanged;

/// The user chose a place: (longitude, latitude).
extern const Message<std::pair<double, double>> kSetLocation;

/// The sketch's place and time, which are saved with it. Setters ignore values that are out of range.
namespace SunAndLocation {

SunLocationData GetLocationDateTime();
SunLocationData GetSunLocationData();
SunRiseData GetSunRiseAndSet();

/// The unit vector towards the sun at the sketch's place and time; below the horizon at night.
Gryph::Vector3d GetSunDirection();

/// Sets place and time at once, as restoring a scene does. Playback passes false and leaves the sketch unmodified.
void SetLocationDateTime(const SunLocationData& data, bool markModified = true);

/// `notify` broadcasts the change. The steps of a drag pass `finished` false and end with UpdateShadows; the renderer
/// is quick enough to follow each of them.
void SetDate(int day, int month, int year, bool notify, bool finished);
void SetTimeOfDay(double hours, bool notify, bool finished);
void UpdateShadows();

void SetLocation(double longitude, double latitude, bool notify);

bool GetDaylightSavingTime();
void SetDaylightSavingTime(bool enabled, bool notify);

/// Empty until the user has set a location.
std::string GetProjectAddress();
void SetProjectAddress(const std::string& address);

/// The sun editor is a dome of the sun's paths over the model, on which the sun can be dragged.
bool GetSunEditorEnabled();
void SetSunEditorEnabled(bool enabled);

int GetDayOfYear(int year, int month, int day);
/// The minute of the day that the clock shows at this time: 14.999 hours is 14:59. A typed minute comes back as typed.
int GetMinuteOfDay(double hours);
void GetMonthAndDayFromDayOfYear(int year, int dayOfYear, int& month, int& day);

Area GetArea();

} // namespace SunAndLocation
} // namespace Velmo
