/*
 * Binds the core's functions to the names under which scripts call them. Each register function
 * fills the instance it is given with one group of methods and keeps nothing itself. Most bindings
 * point straight at the C++ function, so a script call meets the same checks, clamping and
 * broadcasts as a call from C++. The version and the usage counts pass through small functions
 * that turn them into JSON first.
 */
#include "core/scripting/MethodSets.h"

#include "core/app/Application.h"
#include "core/app/DebugMode.h"
#include "core/app/Settings.h"
#include "core/app/Statistics.h"
#include "core/app/Version.h"
#include "core/messages/MessageListener.h"
#include "core/system/Text.h"

namespace Velmo::Scripting {

namespace {

// Leaves out the build numbers and the build label. For release 1.0.0 a script gets major 1, minor
// 0, patch 0 and the text "1.0.0".
json DescribeVersion() {
    const Version& version = GetVersion();
    return {{"major", version.releaseMajor},
            {"minor", version.releaseMinor},
            {"patch", version.releasePatch},
            {"text", version.text}};
}

// Keys of a JSON object must be strings, so the event number is turned into text: event 12, logged
// twice, becomes the entry "12" with count 2 and the detail of the second call. With nothing
// logged the result is an empty object, not null.
json DescribeUsage() {
    json events = json::object();
    // GetUsage() returns a copy, which lives until the loop ends, so other threads can go on
    // logging meanwhile.
    for (const auto& [event, usage] : Statistics::GetUsage())
        events[std::to_string(event)] = {{"count", usage.count}, {"lastDetail", usage.lastDetail}};
    return events;
}

} // namespace

void RegisterVelmoCoreMethods(Gryph::ScriptInstance& instance) {
    instance.Bind("Velmo.GetVersion", "", DescribeVersion);
    instance.Bind("Velmo.IsAppInitialized", "", IsAppInitialized);
    // A script can move time on by itself; before start-up is complete the call does nothing.
    instance.Bind("Velmo.HandleTimerTick", "seconds", HandleTimerTick);
    instance.Bind("Velmo.DebugMode.GetMode", "name", DebugMode::GetMode);
    instance.Bind("Velmo.DebugMode.SetMode", "name, on", DebugMode::SetMode);
    instance.Bind("Velmo.DebugMode.GetAllModes", "techPreview", DebugMode::GetAllModes);
}

// The locale and the switch for keyboard shortcuts are not bound here, and the language can be
// read but not set.
void RegisterVelmoCoreConfigurationMethods(Gryph::ScriptInstance& instance) {
    instance.Bind("Velmo.GetSnap", "", GetSnap);
    instance.Bind("Velmo.SetSnap", "snap", SetSnap);
    instance.Bind("Velmo.GetShowEditableDimensions", "", GetShowEditableDimensions);
    instance.Bind("Velmo.SetShowEditableDimensions", "show", SetShowEditableDimensions);
    instance.Bind("Velmo.GetTouchEnabled", "", GetTouchEnabled);
    instance.Bind("Velmo.SetTouchEnabled", "enabled", SetTouchEnabled);
    instance.Bind("Velmo.GetCameraSyncEnabled", "", GetCameraSyncEnabled);
    instance.Bind("Velmo.SetCameraSyncEnabled", "enabled", SetCameraSyncEnabled);
    instance.Bind("Velmo.GetUnitTypeDefault", "", GetUnitTypeDefault);
    instance.Bind("Velmo.SetUnitTypeDefault", "unit", SetUnitTypeDefault);
    instance.Bind("Velmo.GetCurveAccuracyOrCountDefault", "", GetCurveAccuracyOrCountDefault);
    instance.Bind("Velmo.SetCurveAccuracyOrCountDefault", "value", SetCurveAccuracyOrCountDefault);
    instance.Bind("Velmo.GetSurfaceAccuracyOrCountDefault", "", GetSurfaceAccuracyOrCountDefault);
    instance.Bind("Velmo.SetSurfaceAccuracyOrCountDefault", "value", SetSurfaceAccuracyOrCountDefault);
    instance.Bind("Velmo.Getbcp47NameCode", "", Getbcp47NameCode);
}

void RegisterVelmoCoreUtilsMethods(Gryph::ScriptInstance& instance) {
    instance.Bind("Velmo.Utils.ToLower", "text", [](const std::string& text) { return Utils::ToLower(text); });
    instance.Bind("Velmo.Utils.ToUpper", "text", [](const std::string& text) { return Utils::ToUpper(text); });
}

void RegisterVelmoCoreMessagingMethods(Gryph::ScriptInstance& instance) {
    instance.Bind("Velmo.Messaging.GetMessageNames", "", MessageBroadcaster::GetMessageNames);
}

void RegisterVelmoCoreStatisticsMethods(Gryph::ScriptInstance& instance) {
    // A pointer to a function does not carry its default arguments, so the default of `detail` is
    // repeated in the parameter text. Keep it in step with the declaration of Log().
    instance.Bind("Velmo.Statistics.Log", "event, detail = \"\"", Statistics::Log);
    instance.Bind("Velmo.Statistics.GetUsage", "", DescribeUsage);
}

} // namespace Velmo::Scripting
