/*
 * Fetches weather data through the client that the main window holds and passes it on as JSON; one
 * shared helper finds the client for the three fetchers, while the sign-in check asks the account
 * manager instead.
 */
#include "ui/plugins/WeatherQueries.h"

#include "ui/account/SignInManager.h"
#include "ui/cloudservices/ClimoraClient.h"
#include "ui/mainwindow/QtMainWindow.h"

namespace {

/// The query's answer as the script sees it: serialised and read again.
template <typename Query>
json AskWeatherService(Query query) {
    const QtMainWindow* window = GetMainWindow();
    // The window is tested first because the client is reached through it. If either is absent the
    // query never runs and the caller gets JSON null.
    if (!window || !window->GetClimoraClient())
        return nullptr;
    return json::parse(query(*window->GetClimoraClient()).dump());
}

} // namespace

json FetchDashboardWidgetsJson() {
    return AskWeatherService([](Velmo::CLM::Client& client) { return client.GetWeatherDashboard(); });
}

json FetchNearestWeatherStationsJson(double latitude, double longitude) {
    // Capturing by reference is enough here, since the helper runs the query before it returns.
    return AskWeatherService(
        [&](Velmo::CLM::Client& client) { return client.GetNearestWeatherStations(latitude, longitude); });
}

json FetchWidgetsForStationJson(const std::string& stationId, const std::string& widgetIds,
                                const std::string& widgetVersions) {
    return AskWeatherService(
        [&](Velmo::CLM::Client& client) { return client.GenerateWeatherWidget(stationId, widgetIds, widgetVersions); });
}

bool IsUserSignedIn() {
    const SignInManager* account = SignInManager::Instance();
    return account && account->IsLoggedIn();
}
