#pragma once

#include "gryph/Json.h"
#include "syndral/RepeatTimer.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>

namespace Velmo::CLM {

/// How the client reaches the Climora service: by default the configured address and the signed-in account.
struct Connection {
    /// The service's address without a trailing "/"; empty when it is not set.
    std::function<std::string()> baseUrl;
    std::function<bool()> isLoggedIn;
    /// The "Authorization" header of a request without a body to `uri`, relative to `base` (which ends in "/").
    std::function<std::string(const std::string& base, const std::string& uri)> sign;
    /// The same for a request with a body.
    std::function<std::string(const std::string& base, const std::string& uri)> signBody;
    /// How often the translation, the run start and the run are asked about.
    std::chrono::milliseconds period = std::chrono::seconds(15);

    static Connection Default();
};

/// Creates a project on the energy-analysis service, follows the translation of the uploaded model, starts the
/// simulation and follows it to the end, telling the user through notifications and the core's analysis state.
/// Replies that belong to an analysis which was cancelled or replaced are dropped.
class Client {
public:
    explicit Client(Connection connection = Connection::Default());
    ~Client();

    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;

    /// `onProjectCreated` runs on a worker thread once the service has accepted the project.
    void StartEnergyAnalysis(const std::string& title, std::function<void()> onProjectCreated);
    /// Follows the translation of the model that was uploaded.
    void RestartStatusTimer();
    /// Cancels the analysis.
    void ResetAnalysisState();
    /// Cancels the analysis as a new document identity begins.
    void Reset();
    void StopTimers();

    // Weather queries for plug-ins. Each waits for the reply and returns its JSON whatever the status, or false.
    json GetWeatherDashboard();
    json GetNearestWeatherStations(double latitude, double longitude);
    json GenerateWeatherWidget(const std::string& stationId, const std::string& widgetIds,
                               const std::string& widgetVersions);

    /// Writes the nearest station's weather to `path`, replacing it whole or not at all. `done` gets the outcome, at
    /// once when signed out and otherwise on a worker thread. Not cancelled by Reset.
    void DownloadNearestWeatherData(double latitude, double longitude, const std::string& path,
                                    std::function<void(bool)> done);

    /// The results page of the analysis, percent-encoded twice as the sign-in page takes a target address.
    std::string GetDashboardUrl() const;

private:
    struct State;
    std::shared_ptr<State> analysis;
};

} // namespace Velmo::CLM
