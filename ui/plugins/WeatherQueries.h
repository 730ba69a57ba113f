#pragma once

#include "gryph/Json.h"

#include <string>

// The energy-analysis service's weather data, for plug-ins. Each waits for the reply on the calling thread and
// answers null without a main window, false when the request fails and otherwise the service's JSON.

json FetchDashboardWidgetsJson();
json FetchNearestWeatherStationsJson(double latitude, double longitude);
json FetchWidgetsForStationJson(const std::string& stationId, const std::string& widgetIds,
                                const std::string& widgetVersions);

/// Whether a user is signed in.
bool IsUserSignedIn();
