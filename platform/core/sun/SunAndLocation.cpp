/*
 * Keeps the sketch's place, date, time and address in one file-level state and derives sun
 * directions and rise times from it through SunPath. The setters of place, date and time copy the
 * current data, alter the copy and pass it to Change, the one route by which they reach the state.
 * GetArea ties the same state to reset, save and load.
 */
#include "core/sun/SunAndLocation.h"

#include "core/app/Area.h"
#include "core/document/Model.h"
#include "core/properties/ProjectProperties.h"
#include "core/sun/SunPosition.h"

#include <QDate>

namespace Velmo {

VELMO_DEFINE_MESSAGE(kSunDirectionChanged);
VELMO_DEFINE_MESSAGE(kSetLocation);

bool SunLocationData::IsValid() const {
    constexpr int kLastYear = 9999;
    // Each test is a comparison that must hold, so NaN fails it. QDate::isValid also refuses days
    // such as 31 April, or 29 February outside a leap year.
    return std::abs(latitude) <= 90 && std::abs(longitude) <= 180 && timeOfDay >= 0 && timeOfDay <= 24 && year >= 1 &&
           year <= kLastYear && QDate::isValid(year, month, day);
}

void to_json(json& value, const SunLocationData& data) {
    value = {{"latitude", data.latitude},
             {"longitude", data.longitude},
             {"timeOfDay", data.timeOfDay},
             {"day", data.day},
             {"month", data.month},
             {"year", data.year},
             {"daylightSavingTime", data.daylightSavingTime}};
}

void from_json(const json& value, SunLocationData& data) {
    data = {value.at("latitude"), value.at("longitude"), value.at("timeOfDay"),         value.at("day"),
            value.at("month"),    value.at("year"),      value.at("daylightSavingTime")};
    if (!data.IsValid())
        throw std::invalid_argument("The location or the date is out of range.");
}

namespace SunAndLocation {
namespace {

struct State {
    SunLocationData data;
    std::string address;
    bool editorEnabled = false;
    /// For `data`; the view asks on every frame.
    std::optional<SunPath> path;
} state;

const SunPath& GetPath() {
    // Built on first use after a change. The reference holds only until the next change, reset or
    // load replaces the path.
    if (!state.path)
        state.path.emplace(state.data);
    return *state.path;
}

/// Refused values are announced too, so that the controls which sent them go back.
void Change(const SunLocationData& data, bool notify, bool markModified = true) {
    if (data.IsValid() && data != state.data) {
        state.data = data;
        // Without this, GetSunDirection would go on using the path of the former day and place.
        state.path.reset();
        if (markModified)
            Model::MarkModified();
    }
    if (notify)
        kSunDirectionChanged.Broadcast();
}

std::function<void()> Load(const json& entry) {
    // The entry is parsed here, into a State of its own, so a missing key or a bad date throws
    // before the current state is touched. The new State has no path and its editor is switched
    // off.
    return [loaded = State{entry.at("sun"), entry.at("address")}] { state = loaded; };
}

} // namespace

SunLocationData GetLocationDateTime() {
    return state.data;
}

SunLocationData GetSunLocationData() {
    return state.data;
}

SunRiseData GetSunRiseAndSet() {
    // Taken at noon, so that the time slider's scale does not shift while it is dragged.
    SunLocationData noon = state.data;
    noon.timeOfDay = 12;
    return SunPath(noon).GetRiseAndSet();
}

Gryph::Vector3d GetSunDirection() {
    return GetPath().DirectionAt(state.data.timeOfDay);
}

void SetLocationDateTime(const SunLocationData& data, bool markModified) {
    Change(data, true, markModified);
}

void SetDate(int day, int month, int year, bool notify, bool) {
    SunLocationData data = state.data;
    data.day = day;
    data.month = month;
    data.year = year;
    Change(data, notify);
}

void SetTimeOfDay(double hours, bool notify, bool) {
    SunLocationData data = state.data;
    data.timeOfDay = hours;
    Change(data, notify);
}

void UpdateShadows() {
    kSunDirectionChanged.Broadcast();
}

void SetLocation(double longitude, double latitude, bool notify) {
    SunLocationData data = state.data;
    // Wraps the longitude into -180 to 180: 190 becomes -170. Latitude is not wrapped, so 95 is
    // refused by Change.
    data.longitude = std::remainder(longitude, 360);
    data.latitude = latitude;
    Change(data, notify);
    // Sent after kSunDirectionChanged, and also when the place is the same as before, but not for
    // a refused one.
    if (notify && data.IsValid())
        kSetLocation.Broadcast({data.longitude, latitude});
}

bool GetDaylightSavingTime() {
    return state.data.daylightSavingTime;
}

void SetDaylightSavingTime(bool enabled, bool notify) {
    SunLocationData data = state.data;
    data.daylightSavingTime = enabled;
    Change(data, notify);
}

std::string GetProjectAddress() {
    return state.address;
}

void SetProjectAddress(const std::string& address) {
    // The exchange stores the new address and compares the old one, so setting the same text again
    // neither modifies the model nor broadcasts.
    if (std::exchange(state.address, address) == address)
        return;
    Model::MarkModified();
    kProjectPropertiesChanged.Broadcast();
}

bool GetSunEditorEnabled() {
    return state.editorEnabled;
}

void SetSunEditorEnabled(bool enabled) {
    // A view setting: it is not saved and does not mark the model modified. The broadcast makes
    // SunEditor draw or remove its dome.
    state.editorEnabled = enabled;
    kSunDirectionChanged.Broadcast();
}

int GetDayOfYear(int year, int month, int day) {
    return QDate(year, month, day).dayOfYear();
}

int GetMinuteOfDay(double hours) {
    // The small term keeps a typed 12:02, which is not exact in hours, from coming back as 12:01.
    return static_cast<int>(hours * 60 + 1e-6);
}

void GetMonthAndDayFromDayOfYear(int year, int dayOfYear, int& month, int& day) {
    const QDate newYear(year, 1, 1);
    // Days outside the year are clamped: 0 gives 1 January, and 366 in 2026 gives 31 December. Day
    // 60 is 1 March in 2026 but 29 February in 2028.
    const QDate date = newYear.addDays(qBound(1, dayOfYear, newYear.daysInYear()) - 1);
    month = date.month();
    day = date.day();
}

Area GetArea() {
    // The function that Load returns swaps the state silently; the broadcast comes from the loaded
    // step.
    return {.name = "sun",
            .reset = [] { state = {}; },
            .save =
                [] {
                    return json{{"sun", state.data}, {"address", state.address}};
                },
            .load = Load,
            .loaded = UpdateShadows};
}

} // namespace SunAndLocation
} // namespace Velmo
