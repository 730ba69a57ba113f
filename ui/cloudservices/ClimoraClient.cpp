/*
 * Drives an energy analysis on a web service through a chain of signed requests: create a project,
 * poll the translation of the model, start a run, then poll the run's status. Timer ticks send the
 * polls, and the reply handlers stop one stage's timer and start the next, while the caller begins
 * the polling with RestartStatusTimer once the project exists. A generation number ties replies to
 * their analysis, so those of an earlier one are dropped. Weather queries and the dashboard
 * address stand outside this chain and use just the connection, the tokens or the environment.
 */
#include "ui/cloudservices/ClimoraClient.h"

#include "core/document/Model.h"
#include "core/energy/EnergyAnalysis.h"
#include "core/notifications/UI.h"
#include "core/sun/SunAndLocation.h"
#include "core/system/Services.h"
#include "lingvel/I18N.h"
#include "syndral/Request.h"
#include "ui/account/SignInManager.h"

#include <QSaveFile>
#include <QString>
#include <cpprest/base_uri.h>

#include <iomanip>
#include <mutex>
#include <sstream>

namespace Velmo::CLM {
namespace {

namespace Energy = Velmo::Analysis::CLM;

constexpr char kDataContractNamespace[] = "http://schemas.climora.example/clm/api/DataContract/";
constexpr char kSchemaInstanceNamespace[] = "http://www.w3.org/2001/XMLSchema-instance";

void Notify(const std::string& text, NotificationType type, int milliseconds) {
    UI::ShowNotification(text, type, milliseconds);
}

/// Six decimals, with a point whatever the user's language.
std::string FormatDegrees(double value) {
    std::ostringstream text;
    text.imbue(std::locale::classic());
    text << std::fixed << std::setprecision(6) << value;
    return text.str();
}

// The title is free text, so it is escaped before it enters the XML: "R&D" becomes "R&amp;D".
// Unescaped, an "&" or "<" would make the body malformed.
std::string ProjectItem(const std::string& title) {
    const SunLocationData location = SunAndLocation::GetSunLocationData();
    return std::string("<NewProjectItem xmlns='") + kDataContractNamespace + "' xmlns:i='" + kSchemaInstanceNamespace +
           "'><BuildingTypeId>19</BuildingTypeId><CultureInfo>en-US</CultureInfo><Demo>true</Demo><Latitude>" +
           FormatDegrees(location.latitude) + "</Latitude><Longitude>" + FormatDegrees(location.longitude) +
           "</Longitude><ScheduleId>1</ScheduleId><Title>Project for model " +
           QString::fromStdString(title).toHtmlEscaped().toStdString() + "</Title></NewProjectItem>";
}

/// The integer value of `key`, when the reply has one.
std::optional<int> IntegerField(const json& reply, const char* key) {
    // The order matters: a refusal arrives here as null, and indexing a const json with a key it
    // lacks is undefined, so type and presence are tested first.
    if (!reply.is_object() || !reply.contains(key) || !reply[key].is_number_integer())
        return std::nullopt;
    return reply[key].get<int>();
}

/// In the shortest form of six significant digits, with a point whatever the user's language.
std::string FormatCoordinate(double value) {
    std::ostringstream text;
    text.imbue(std::locale::classic());
    // Default formatting keeps significant digits, not decimals: -122.419416 becomes -122.419.
    text << value;
    return text.str();
}

// Escapes reserved characters too, so a value such as "a,b&c" becomes "a%2Cb%26c" and cannot start
// another query parameter.
std::string EncodeData(const std::string& text) {
    return web::uri::encode_data_string(text);
}

/// Writes a file whole or not at all.
bool WriteAtomically(const std::string& path, const std::string& content) {
    // QSaveFile writes to a temporary file and replaces the target on commit. If opening or
    // writing fails, commit is not reached and a file already at `path` keeps its content.
    QSaveFile file(QString::fromStdString(path));
    return file.open(QIODevice::WriteOnly) &&
           file.write(content.data(), static_cast<qint64>(content.size())) == static_cast<qint64>(content.size()) &&
           file.commit();
}

} // namespace

// The functions look up address and sign-in state at the time of each call, so a change of
// environment or user reaches the next request. A missing address becomes an empty string, which
// callers treat like being signed out. Members not named here, such as the period, keep their
// defaults.
Connection Connection::Default() {
    return {
        .baseUrl = [] { return Services::GetAddress(Services::Service::EnergyAnalysis).value_or(std::string()); },
        .isLoggedIn = [] { return SignInManager::Instance()->IsLoggedIn(); },
        .sign = [](const std::string& base,
                   const std::string& uri) { return SignInManager::Instance()->SignRequest(base, uri); },
        .signBody = [](const std::string& base,
                       const std::string& uri) { return SignInManager::Instance()->SignBodyRequest(base, uri); },
    };
}

// Held by shared_ptr because replies may arrive after the Client is gone: they keep a weak pointer
// and do nothing once it has expired. weak_from_this needs that ownership, so a State has to be
// created with make_shared.
struct Client::State : std::enable_shared_from_this<State> {
    using Handler = void (State::*)(const json& reply);

    explicit State(Connection connection) : connection(std::move(connection)) {}
    // Ticks capture a raw `this`, so the timers have to be stopped before the members go.
    ~State() { StopTimers(); }

    /// Replies of requests sent before this call are dropped.
    void Forget() {
        // Taking the mutex waits for a handler that is running, so no earlier handler is halfway
        // through when this returns. The mutex is not recursive: do not call this from a reply
        // handler or from the project callback, which already hold it.
        const std::lock_guard lock(handlerMutex);
        ++generation;
    }

    void ZeroCounters() {
        // `polls` is left out on purpose. It keeps counting, so a late reply of an earlier
        // analysis cannot carry the number of a new poll.
        runId = 0;
        altRunId = 0;
        translationPolls = 0;
        runAttempts = 0;
        statusPolls = 0;
        unansweredPoll = 0;
    }

    /// Whether a tick may ask again: the poll before it has been answered. Ticks do not wait for replies, so a slow
    /// service would otherwise get a pile of requests and, before its first answer came back, the attempts of the run
    /// would be used up.
    bool IsAnswered() const { return unansweredPoll == 0; }

    /// A signed query that waits for its reply.
    json Query(const std::string& path) const;

    // Requests already sent are not cancelled. Replies to polls are dropped because their timer no
    // longer runs, but the reply to the project request has no timer and is dropped only through
    // Forget.
    void StopTimers() {
        for (web::utils::repeat_timer* timer : {&translationTimer, &runTimer, &statusTimer}) {
            if (timer->isRunning())
                timer->stop();
        }
    }

    // Ends the analysis: with the timers stopped no further tick asks, and the status returns to
    // idle so that another analysis can start.
    void ShowServiceError() {
        StopTimers();
        KeepUntilNextRun(UI::ShowNotification(Tr("Error with lucen. Please try again later."), NotificationType::Error,
                                              UI::kUntilClosed));
        Energy::SetAnalysisStatus(Energy::Idle);
    }

    void ShowProjectError() {
        KeepUntilNextRun(UI::ShowNotification(Tr("Lucen project could not be created. Please try again later."),
                                              NotificationType::Error, UI::kUntilClosed));
        Energy::SetAnalysisStatus(Energy::Idle);
    }

    /// An error of one analysis stays until the user closes it or the next analysis starts.
    void KeepUntilNextRun(NotificationHandle balloon) {
        const std::lock_guard lock(balloonMutex);
        if (balloon)
            errorBalloons.push_back(std::move(balloon));
    }

    void CloseErrorsOfEarlierRuns() {
        // The list is swapped out under the lock and closed after it, so the notification code
        // does not run while the mutex is held.
        std::vector<NotificationHandle> balloons;
        {
            const std::lock_guard lock(balloonMutex);
            balloons.swap(errorBalloons);
        }
        for (const NotificationHandle& balloon : balloons)
            UI::CloseNotification(balloon);
    }

    /// Sends a signed request of analysis `sentIn`. The handler gets the JSON of a successful reply, or null for a
    /// refusal; `onDropped` runs when no JSON came back at all. A reply to a `poller` that has stopped meanwhile is
    /// dropped, as another reply has ended its stage. The poller's next tick waits until the reply has been handled.
    void Send(unsigned sentIn, const web::utils::repeat_timer* poller, const char* method, const std::string& path,
              const std::string& body, Handler handler, std::function<void(State&)> onDropped = {}) {
        const std::string base = connection.baseUrl();
        // Nothing is sent when signed out or without an address. The handler gets null straight
        // away on the calling thread, as it would for a refusal.
        if (!connection.isLoggedIn() || base.empty()) {
            ShowServiceError();
            (this->*handler)(nullptr);
            return;
        }
        const bool hasBody = method != std::string(web::utils::kGet);
        web::utils::RequestOptions options;
        // Base and path passed for signing are the ones that form the URL below; change them
        // together, or the signature describes another address.
        options.headers["Authorization"] =
            hasBody ? connection.signBody(base + "/", path) : connection.sign(base + "/", path);
        if (hasBody)
            options.contentType = "application/xml";
        // Poll numbers start at 1, which leaves 0 to mean that nothing is outstanding. The number
        // is stored before the request goes out, so even an immediate reply finds it.
        const unsigned poll = poller ? ++polls : 0;
        if (poller)
            unansweredPoll = poll;
        // A reply that finds the client gone, or another analysis under way, is dropped.
        const auto handle = [weak = weak_from_this(), sentIn, poller, poll](const std::function<void(State&)>& step) {
            if (const std::shared_ptr<State> self = weak.lock()) {
                // Declared after `self`, so the mutex is released before the last reference can
                // destroy the State that owns it. `poller` points into that State and is valid for
                // the same reason.
                const std::lock_guard lock(self->handlerMutex);
                if (self->generation == sentIn && (!poller || poller->isRunning()))
                    step(*self);
                // After the step, so that a tick that comes meanwhile does not ask a stage which the reply ends.
                unsigned answered = poll;
                // Clears the mark only if it still names this poll: a late reply to poll 7 leaves
                // poll 8 outstanding.
                self->unansweredPoll.compare_exchange_strong(answered, 0);
            }
        };
        web::utils::request(
            method, base + "/" + path, body,
            [handle, handler, onDropped](const std::string& text) {
                handle([&](State& self) {
                    // Parsing without exceptions gives a discarded value for malformed text. Polls
                    // pass no `onDropped`, so for them nothing happens and the next tick asks
                    // again.
                    const json reply = json::parse(text, nullptr, false);
                    if (!reply.is_discarded())
                        (self.*handler)(reply);
                    else if (onDropped)
                        onDropped(self);
                });
            },
            [handle, handler, onDropped](int status) {
                // A refusal reaches the handler as null, and each stage judges it: the translation
                // ends with an error, while the run and status stages ignore it and keep polling.
                // No answer at all counts as a dropped reply.
                handle([&](State& self) {
                    if (status != web::utils::kNoAnswer)
                        (self.*handler)(nullptr);
                    else if (onDropped)
                        onDropped(self);
                });
            },
            {}, {}, options);
    }

    void Start(const std::string& title, std::function<void()> onProjectCreated) {
        // Timers stop first and Forget follows, so that no old reply can write run ids or counters
        // after they are zeroed. The request then carries the generation that Forget has just
        // raised.
        StopTimers();
        Forget();
        CloseErrorsOfEarlierRuns();
        ZeroCounters();
        Energy::SetAnalysisStatus(Energy::Running);
        this->onProjectCreated = std::move(onProjectCreated);
        Send(generation, nullptr, web::utils::kPost, "clm/api/v1/project/create/json", ProjectItem(title),
             &State::OnProjectCreated, [](State& self) { self.ShowProjectError(); });
    }

    void OnProjectCreated(const json& reply) {
        // The reply is a bare number, the project id. Null from a refusal, other types and
        // negative values mean failure; 0 is accepted.
        if (!reply.is_number() || reply.get<double>() < 0) {
            ShowProjectError();
            return;
        }
        Energy::SetProjectId(reply.get<std::int64_t>());
        clientToken = Energy::GetClientToken(true);
        Energy::GetDashboardToken(true);
        // Polling does not start here; the callback is the place to call RestartStatusTimer. It
        // runs with handlerMutex held, so it must not start or reset an analysis or destroy the
        // client, as these lock the same mutex.
        if (onProjectCreated)
            onProjectCreated();
    }

    /// Starts `timer` with a tick of the analysis under way.
    void Repeat(web::utils::repeat_timer& timer, void (State::*tick)(unsigned)) {
        // The generation is captured once, when the timer starts. A tick that outlives its
        // analysis therefore sends the old number and its reply is dropped.
        timer.start(connection.period, [this, tick, sentIn = generation.load()] { (this->*tick)(sentIn); });
    }

    void TranslationTick(unsigned sentIn) {
        if (!IsAnswered())
            return;
        // The old value is compared, so counts 0 to 480 send a poll and the next one gives up.
        // Ticks skipped above are not counted.
        if (translationPolls++ > maxPolls) {
            ShowServiceError();
            OnTranslationStatus(nullptr);
            return;
        }
        Send(sentIn, &translationTimer, web::utils::kGet,
             "dashboard/OpenAPI/v1/translation/" + Energy::GetClientToken(false) + "?format=json", {},
             &State::OnTranslationStatus);
    }

    void OnTranslationStatus(const json& reply) {
        // The reply is a bare JSON string. "Processing" and "Unknown" leave the timer running, and
        // anything else, null included, ends the analysis with an error.
        if (reply == "Finished") {
            translationTimer.stop();
            Repeat(runTimer, &State::RunTick);
        } else if (reply != "Processing" && reply != "Unknown") {
            ShowServiceError();
        }
    }

    void RunTick(unsigned sentIn) {
        if (!IsAnswered())
            return;
        // With a limit of 2, counts 0, 1 and 2 send a request and the fourth tick reports the
        // error. Further attempts are needed while replies bring no positive run id.
        if (runAttempts++ > maxRunAttempts) {
            ShowServiceError();
            return;
        }
        Send(sentIn, &runTimer, web::utils::kGet, "Dashboard/OpenAPI/v1/run?clientToken=" + clientToken, {},
             &State::OnRunStarted);
    }

    void OnRunStarted(const json& reply) {
        if (const std::optional<int> id = IntegerField(reply, "runId"))
            runId = *id;
        if (const std::optional<int> id = IntegerField(reply, "altRunId"))
            altRunId = *id;
        // Without a positive run id the run timer goes on and asks again. A missing `altRunId`
        // does not hold up the next stage, which then sends 0 in its place.
        if (runId > 0) {
            runTimer.stop();
            Repeat(statusTimer, &State::StatusTick);
        }
    }

    void StatusTick(unsigned sentIn) {
        if (!IsAnswered())
            return;
        // Same counting as for the translation, with a warning that names the timeout shown before
        // the general error.
        if (statusPolls++ > maxPolls) {
            Notify(Tr("Energy Analysis Cancelled. Service took too long to respond."), NotificationType::Warning,
                   UI::kDefaultNotificationTime);
            ShowServiceError();
            return;
        }
        Send(sentIn, &statusTimer, web::utils::kGet,
             "Dashboard/OpenAPI/v1/run/" + std::to_string(runId) + "/" + std::to_string(altRunId) + "/status", {},
             &State::OnRunStatus);
    }

    void OnRunStatus(const json& reply) {
        // Null or an unexpected shape is skipped, so a single bad reply does not end a run that
        // may still be going.
        if (!reply.is_object() || !reply.contains("status") || !reply["status"].is_string())
            return;
        // Statuses other than these two change nothing, and the timer keeps asking.
        if (reply["status"] == "Finished") {
            statusTimer.stop();
            Energy::SetAnalysisStatus(Energy::Complete);
            Notify(Tr("Energy analysis complete."), NotificationType::Information, UI::kDefaultNotificationTime);
        } else if (reply["status"] == "Failed") {
            ShowServiceError();
        }
    }

    const Connection connection;
    // Atomic because reply handlers write the ids and counters are raised in ticks, which need not
    // run on the same thread.
    std::atomic<int> runId = 0;
    std::atomic<int> altRunId = 0;
    std::atomic<int> translationPolls = 0;
    std::atomic<int> runAttempts = 0;
    std::atomic<int> statusPolls = 0;
    // Counts polls, not time. Giving up takes at least about 480 times the connection's period,
    // and longer when replies are slow.
    const int maxPolls = 480;
    const int maxRunAttempts = 2;
    std::string clientToken;
    std::function<void()> onProjectCreated;
    std::mutex balloonMutex;
    std::vector<NotificationHandle> errorBalloons;

    // Lets one reply be handled at a time and keeps Forget from overlapping with a handler.
    std::mutex handlerMutex;
    std::atomic<unsigned> generation = 0;
    /// The number of the last poll sent, and that of the one still unanswered, or 0.
    std::atomic<unsigned> polls = 0;
    std::atomic<unsigned> unansweredPoll = 0;

    // Last, so that they stop before anything their ticks use goes.
    web::utils::repeat_timer translationTimer;
    web::utils::repeat_timer runTimer;
    web::utils::repeat_timer statusTimer;
};

Client::Client(Connection connection) : analysis(std::make_shared<State>(std::move(connection))) {}

Client::~Client() {
    // Stops the ticks, then waits for a running handler and invalidates the replies still to come,
    // so the project callback is not called after destruction.
    analysis->StopTimers();
    analysis->Forget();
}

void Client::StartEnergyAnalysis(const std::string& title, std::function<void()> onProjectCreated) {
    analysis->Start(title, std::move(onProjectCreated));
}

// Starts with the translation stage; the run and status timers follow from its replies. The poll
// counters are not zeroed here, so polls made since the last start or reset still count.
void Client::RestartStatusTimer() {
    analysis->Repeat(analysis->translationTimer, &State::TranslationTick);
}

// As in Start, stopping and forgetting come before the counters are cleared. Error notifications
// are not closed here; the next start does that.
void Client::ResetAnalysisState() {
    Energy::ResetDashboardData();
    StopTimers();
    analysis->Forget();
    analysis->ZeroCounters();
}

// The token returned is not used; the call is made after the dashboard data has been reset.
void Client::Reset() {
    ResetAnalysisState();
    Energy::GetDashboardToken(false);
}

// Halts polling without a new generation, so a project request still under way is handled when its
// reply arrives.
void Client::StopTimers() {
    analysis->StopTimers();
}

// Blocks the calling thread until the service answers. False stands for signed out, no address, no
// answer or a body that is not JSON; a refusal with a JSON body is returned as it came, so callers
// have to look at the content.
json Client::State::Query(const std::string& path) const {
    const std::string base = connection.baseUrl();
    if (!connection.isLoggedIn() || base.empty())
        return false;
    web::utils::RequestOptions options;
    options.headers["Authorization"] = connection.sign(base + "/", path);
    const web::utils::Response response = web::utils::fetch(web::utils::kGet, base + "/" + path, {}, options);
    const json reply = json::parse(response.body, nullptr, false);
    return response.status == web::utils::kNoAnswer || reply.is_discarded() ? json(false) : reply;
}

json Client::GetWeatherDashboard() {
    return analysis->Query("Dashboard/OpenAPI/v1/Dashboard/?applications=velmo&applicationContainers=weather");
}

json Client::GetNearestWeatherStations(double latitude, double longitude) {
    return analysis->Query("clm/api/v1/weather/getNearestStations/" + FormatCoordinate(latitude) + "/" +
                           FormatCoordinate(longitude) + "/10/json");
}

json Client::GenerateWeatherWidget(const std::string& stationId, const std::string& widgetIds,
                                   const std::string& widgetVersions) {
    // Units follow the model's current setting at the time of the call.
    const char* units = Model::IsImperialUnitType(Model::GetUnitTypeCurrent()) ? "ip" : "si";
    return analysis->Query("Dashboard/OpenAPI/v1/Widget/Generate/?widgetsToRenderIds=" + EncodeData(widgetIds) +
                           "&widgetsToRenderVersions=" + EncodeData(widgetVersions) +
                           "&stationId=" + EncodeData(stationId) + "&unitSystem=" + units);
}

// Returns at once, except that `done` is called with false directly when signed out or without an
// address. The reply holds its own copies of `path` and `done` and is not bound to a generation,
// so it is reported even after a reset or after the client is gone. `done` must not be empty, as
// it is called unchecked.
void Client::DownloadNearestWeatherData(double latitude, double longitude, const std::string& path,
                                        std::function<void(bool)> done) {
    const Connection& connection = analysis->connection;
    const std::string base = connection.baseUrl();
    if (!connection.isLoggedIn() || base.empty()) {
        done(false);
        return;
    }
    const std::string query =
        "clm/api/v1/weather/data/nearest/" + FormatCoordinate(latitude) + "/" + FormatCoordinate(longitude) + "/json";
    web::utils::RequestOptions options;
    options.headers["Authorization"] = connection.sign(base + "/", query);
    web::utils::request(
        web::utils::kGet, base + "/" + query, {},
        [path, done](const std::string& body) {
            const json weather = json::parse(body, nullptr, false);
            // The file gets the parsed JSON written out again in compact form, not the bytes
            // received. A malformed reply leaves the target untouched.
            done(!weather.is_discarded() && WriteAtomically(path, weather.dump()));
        },
        [done](int) { done(false); }, {}, {}, options);
}

std::string Client::GetDashboardUrl() const {
    // Development uses the Staging dashboard, and other environments use Production.
    const bool staging = SignInManager::Instance()->GetEnvironment() == Services::Environment::Development;
    const std::string address =
        Services::GetAddress(Services::Service::EnergyDashboard, staging ? "Staging" : "Production")
            .value_or(std::string());
    const std::string host = address.substr(address.find("://") == std::string::npos ? 0 : address.find("://") + 3);
    // The fixed parts are percent-encoded twice: "%253A" decodes to "%3A" and then to ":". Two
    // rounds of decoding are needed to get a usable URL, while host and tokens are inserted as
    // they are.
    return "https%253A%252F%252F" + host + "%252FThermyx%252FECR%253FdashboardToken%253D" +
           Energy::GetDashboardToken(false) + "%2526clientToken%253D" + Energy::GetClientToken(false);
}

} // namespace Velmo::CLM
