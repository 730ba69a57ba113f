/*
 * Runs the energy-analysis client against a loopback server with scripted answers and checks the
 * requests it sends, the notifications it shows and the global state behind the Energy functions.
 * An analysis creates a project, calls back so that the test can restart the status timer as an
 * upload would, then polls the translation, the run ids and the run's status in turn. The fixture
 * replaces the notification hooks with recorders and supplies connections with a short poll
 * period. Scripts, hooks and callbacks may run on other threads than the test, so what they share
 * with it is atomic or locked.
 */
#include "core/document/Model.h"
#include "core/energy/EnergyAnalysis.h"
#include "core/notifications/UI.h"
#include "core/system/Services.h"
#include "testing/LoopbackServer.h"
#include "testing/TestApplication.h"
#include "ui/account/SignInManager.h"
#include "ui/cloudservices/ClimoraClient.h"
#include "ui/cloudservices/tests/ScriptedServer.h"

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <future>
#include <mutex>

using namespace Velmo;
using namespace std::chrono_literals;
using Reply = LoopbackServer::Reply;
namespace Energy = Velmo::Analysis::CLM;

namespace {

// Expected when a stage after the project's creation fails. A signed-out start shows it too, ahead
// of kProjectError.
constexpr char kServiceError[] = "Error with lucen. Please try again later.";
constexpr char kProjectError[] = "Lucen project could not be created. Please try again later.";
constexpr char kComplete[] = "Energy analysis complete.";

class ClimoraClient : public testing::Test {
protected:
    // The analysis state belongs to no client, so without the reset a test would start from what
    // the one before it left.
    void SetUp() override {
        Energy::ResetDashboardData();
        UI::SetNativeShowNotification([this](const std::string& text, NotificationType, int, UI::LinkCallback) {
            const std::lock_guard lock(mutex);
            notifications.push_back(text);
            auto handle = std::make_shared<NotificationHandleType>();
            // Ids count from 1 because the text is already in the list: the first notification
            // gets id 1 and is found again at index 0. They hold only until a test clears the
            // list.
            handle->id = notifications.size();
            return handle;
        });
        UI::SetNativeCloseNotification([this](NotificationHandle handle) {
            const std::lock_guard lock(mutex);
            closed.push_back(notifications.at(handle->id - 1));
        });
    }

    // The hooks capture the fixture, which is destroyed after each test, so they must be replaced
    // before it goes.
    void TearDown() override {
        UI::SetNativeShowNotification({});
        UI::SetNativeCloseNotification({});
    }

    // The address is copied into its closure, while the sign-in flag is read at each call, so a
    // test can sign a living client out. The signers return their arguments behind "get " or "post
    // ", which lets the Authorization header show which signer ran and over what address.
    CLM::Connection ConnectionTo(const ScriptedServer& service) {
        return {
            .baseUrl = [url = service.GetUrl()] { return url; },
            .isLoggedIn = [this] { return signedIn.load(); },
            .sign = [](const std::string& base, const std::string& uri) { return "get " + base + uri; },
            .signBody = [](const std::string& base, const std::string& uri) { return "post " + base + uri; },
            .period = 20ms,
        };
    }

    // Returns a copy taken under the lock, so that a test can compare it while the client may
    // still be adding to the list.
    std::vector<std::string> Notifications() {
        const std::lock_guard lock(mutex);
        return notifications;
    }

    // Waits for at least this many. Tests compare the whole list afterwards, which is what catches
    // a surplus notification.
    bool WaitForNotifications(size_t count) {
        return WaitFor([&] { return Notifications().size() >= count; });
    }

    // The texts of the closed notifications rather than their handles, in the order of closing.
    std::vector<std::string> Closed() {
        const std::lock_guard lock(mutex);
        return closed;
    }

    std::atomic<bool> signedIn = true;
    std::mutex mutex;
    std::vector<std::string> notifications;
    std::vector<std::string> closed;
};

/// A service through which an analysis succeeds, after a few answers that keep the client asking.
std::optional<Reply> Succeeding(const std::string& line, int count) {
    // The count starts at 0 for each request line separately. The three translation, two run and
    // three status requests expected of a full analysis depend on that.
    if (line.starts_with("POST /clm/api/v1/project/create/json"))
        return JsonReply("17");
    // The comparison is case-sensitive, and the translation is asked for under "/dashboard" while
    // the runs are under "/Dashboard". Both "Processing" and "Unknown" must keep the client
    // asking.
    if (line.starts_with("GET /dashboard/OpenAPI/v1/translation/"))
        return JsonReply(count == 0 ? "\"Processing\"" : count == 1 ? "\"Unknown\"" : "\"Finished\"");
    // A run id of 0 means that there is no run yet. The second answer gives 5 and 2, which become
    // the two parts of the status path below.
    if (line.starts_with("GET /Dashboard/OpenAPI/v1/run?"))
        return JsonReply(count == 0 ? "{\"runId\": 0}" : "{\"runId\": 5, \"altRunId\": 2}");
    // The second answer has no "status" at all, which must count as still running and not as a
    // failure.
    if (line == "GET /Dashboard/OpenAPI/v1/run/5/2/status")
        return JsonReply(count == 0   ? "{\"status\": \"Run submitted for analysis\"}"
                         : count == 1 ? "{\"progress\": 1}"
                                      : "{\"status\": \"Finished\"}");
    return Reply{404};
}

} // namespace

TEST_F(ClimoraClient, FollowsAnAnalysisFromTheProjectToTheFinishedRun) {
    ScriptedServer service(Succeeding);
    CLM::Client client(ConnectionTo(service));
    // Starts as Idle, so the later check for Running passes only if the callback ran, and ran
    // while the analysis was under way.
    std::atomic<int> whileUploading = Energy::Idle;
    client.StartEnergyAnalysis("Villa <A&B>", [&] {
        whileUploading = Energy::GetAnalysisStatus();
        client.RestartStatusTimer(); // as after the model's upload
    });
    // There is no wait for Running first: StartEnergyAnalysis has to set it before it returns, or
    // this would end at once on Idle.
    ASSERT_TRUE(WaitFor([] { return Energy::GetAnalysisStatus() != Energy::Running; }));
    ASSERT_EQ(Energy::GetAnalysisStatus(), Energy::Complete) << testing::PrintToString(Notifications());
    EXPECT_EQ(whileUploading.load(), Energy::Running);
    EXPECT_EQ(Notifications(), std::vector<std::string>{kComplete});
    EXPECT_EQ(Energy::GetProjectId(), 17);

    // With false the call hands back the token already in use, so the addresses built from it
    // match those the client requested.
    const std::string token = Energy::GetClientToken(false);
    ASSERT_FALSE(token.empty());
    const std::string translation = "GET /dashboard/OpenAPI/v1/translation/" + token + "?format=json";
    const std::string run = "GET /Dashboard/OpenAPI/v1/run?clientToken=" + token;
    const std::string status = "GET /Dashboard/OpenAPI/v1/run/5/2/status";
    // Each poll waits for the answer to the one before, however slowly it comes, so none is sent past the answer
    // that ends its stage.
    EXPECT_EQ(service.Lines(), (std::vector<std::string>{"POST /clm/api/v1/project/create/json", translation,
                                                         translation, translation, run, run, status, status, status}));

    const std::vector<std::string> requests = service.Requests();
    const std::string& create = requests[0];
    EXPECT_EQ(ScriptedServer::Header(create, "Content-Type"), "application/xml");
    EXPECT_EQ(ScriptedServer::Header(create, "Authorization"),
              "post " + service.GetUrl() + "/clm/api/v1/project/create/json");
    // The title shows the escaping: "<A&B>" has to arrive as "&lt;A&amp;B&gt;". The piece that
    // begins with the blank line after the headers shows that the body opens directly with the
    // root element.
    for (const char* piece :
         {"><BuildingTypeId>19</BuildingTypeId><CultureInfo>en-US</CultureInfo><Demo>true</Demo>"
          "<Latitude>42.360000</Latitude><Longitude>-71.060000</Longitude><ScheduleId>1</"
          "ScheduleId><Title>Project for model Villa &lt;A&amp;B&gt;</Title></NewProjectItem>",
          "\r\n\r\n<NewProjectItem xmlns='http", "xmlns:i='http://www.w3.org/2001/XMLSchema-instance'"})
        EXPECT_NE(create.find(piece), std::string::npos) << piece << "\n" << create;
    // Dropping the four characters of "GET " leaves the path with its query, so the signature has
    // to cover the query as well.
    EXPECT_EQ(ScriptedServer::Header(requests[1], "Authorization"), "get " + service.GetUrl() + translation.substr(4));
}

TEST_F(ClimoraClient, AProjectThatIsNotCreatedEndsTheAnalysis) {
    // The refused case carries a body that would be a valid id, so its status alone must reject
    // it. The last case is a JSON string holding digits, which is not accepted as a number.
    const struct {
        const char* name;
        std::optional<Reply> reply;
    } cases[] = {
        {"refused", Reply{500, "17"}},
        {"not JSON", JsonReply("Service unavailable")},
        {"negative", JsonReply("-1")},
        {"a string", JsonReply("\"17\"")},
    };
    for (const auto& [name, reply] : cases) {
        SCOPED_TRACE(name);
        notifications.clear();
        ScriptedServer service([&](const std::string&, int) { return reply; });
        CLM::Client client(ConnectionTo(service));
        std::atomic<bool> created = false;
        client.StartEnergyAnalysis("A", [&] { created = true; });
        ASSERT_TRUE(WaitForNotifications(1));
        EXPECT_EQ(Notifications(), std::vector<std::string>{kProjectError});
        EXPECT_EQ(Energy::GetAnalysisStatus(), Energy::Idle);
        EXPECT_FALSE(created);
    }

    // A project id of 0 is a project.
    ScriptedServer zero([](const std::string&, int) { return JsonReply("0"); });
    CLM::Client client(ConnectionTo(zero));
    std::atomic<bool> created = false;
    client.StartEnergyAnalysis("A", [&] { created = true; });
    ASSERT_TRUE(WaitFor([&] { return created.load(); }));
    EXPECT_EQ(Energy::GetProjectId(), 0);
    // This callback does not restart the status timer, so no later stage ends the analysis and it
    // is still running here.
    EXPECT_EQ(Energy::GetAnalysisStatus(), Energy::Running);
}

TEST_F(ClimoraClient, ANoConnectionOrSignedOutStartTellsTheUser) {
    std::string url;
    {
        // The server lives only for this block. Its address is kept, so the client is given one
        // where nothing listens any more.
        ScriptedServer gone(Succeeding);
        url = gone.GetUrl();
    }
    ScriptedServer service(Succeeding);
    CLM::Connection connection = ConnectionTo(service);
    connection.baseUrl = [url] { return url; };
    {
        CLM::Client client(connection);
        client.StartEnergyAnalysis("A", {});
        ASSERT_TRUE(WaitForNotifications(1));
        EXPECT_EQ(Notifications(), std::vector<std::string>{kProjectError});
        EXPECT_EQ(Energy::GetAnalysisStatus(), Energy::Idle);
    }

    notifications.clear();
    signedIn = false;
    CLM::Client client(ConnectionTo(service));
    client.StartEnergyAnalysis("A", {});
    // Compared without waiting: a signed-out start has to show both messages, in this order,
    // before it returns.
    EXPECT_EQ(Notifications(), (std::vector<std::string>{kServiceError, kProjectError}));
    EXPECT_EQ(Energy::GetAnalysisStatus(), Energy::Idle);
    EXPECT_TRUE(service.Lines().empty());
}

TEST_F(ClimoraClient, AFailedTranslationOrRunEndsTheAnalysis) {
    // The second prefix ends in a slash, so it matches the status request but not "run?", and the
    // analysis gets as far as polling the run.
    for (const char* failing : {"GET /dashboard/", "GET /Dashboard/OpenAPI/v1/run/"}) {
        SCOPED_TRACE(failing);
        notifications.clear();
        ScriptedServer service([&](const std::string& line, int count) {
            if (!line.starts_with(failing))
                return Succeeding(line, count);
            return line.ends_with("/status") ? JsonReply("{\"status\": \"Failed\"}") : JsonReply("\"Failed\"");
        });
        CLM::Client client(ConnectionTo(service));
        client.StartEnergyAnalysis("A", [&] { client.RestartStatusTimer(); });
        ASSERT_TRUE(WaitForNotifications(1));
        EXPECT_EQ(Energy::GetAnalysisStatus(), Energy::Idle);
        // The project exists by now, so the message about its creation must not appear beside this
        // one.
        EXPECT_EQ(Notifications(), std::vector<std::string>{kServiceError});
    }
}

TEST_F(ClimoraClient, AnErrorStaysUntilTheNextAnalysisStarts) {
    std::atomic<bool> failing = true;
    ScriptedServer service([&](const std::string& line, int count) {
        return failing && line.ends_with("/status") ? JsonReply("{\"status\": \"Failed\"}") : Succeeding(line, count);
    });
    CLM::Client client(ConnectionTo(service));
    client.StartEnergyAnalysis("A", [&] { client.RestartStatusTimer(); });
    ASSERT_TRUE(WaitForNotifications(1));
    EXPECT_EQ(Notifications(), std::vector<std::string>{kServiceError});
    EXPECT_TRUE(Closed().empty()) << "the error waits for the user";

    // The status line has been asked for once already, so the second analysis starts at count 1 in
    // Succeeding: it gets the progress answer first and then "Finished".
    failing = false;
    client.StartEnergyAnalysis("A", [&] { client.RestartStatusTimer(); });
    // No wait here either, since the old error has to be closed by the time the new start returns.
    EXPECT_EQ(Closed(), std::vector<std::string>{kServiceError});
    ASSERT_TRUE(WaitFor([] { return Energy::GetAnalysisStatus() == Energy::Complete; }));
    EXPECT_EQ(Notifications(), (std::vector<std::string>{kServiceError, kComplete}));
}

TEST_F(ClimoraClient, AsksForTheRunThreeTimesAtMost) {
    // An answer without "runId" is treated like a run id of 0, even though it names an alternative
    // run.
    ScriptedServer service([](const std::string& line, int count) {
        return line.starts_with("GET /Dashboard/OpenAPI/v1/run?") ? JsonReply("{\"altRunId\": 3}")
                                                                  : Succeeding(line, count);
    });
    CLM::Client client(ConnectionTo(service));
    client.StartEnergyAnalysis("A", [&] { client.RestartStatusTimer(); });
    ASSERT_TRUE(WaitForNotifications(1));
    EXPECT_EQ(Notifications(), std::vector<std::string>{kServiceError});
    EXPECT_EQ(service.Count("GET /Dashboard/OpenAPI/v1/run?"), 3);
    EXPECT_EQ(Energy::GetAnalysisStatus(), Energy::Idle);
}

TEST_F(ClimoraClient, GivesUpOnATranslationThatNeverEnds) {
    ScriptedServer service([](const std::string& line, int count) {
        return line.starts_with("GET /dashboard/") ? JsonReply("\"Processing\"") : Succeeding(line, count);
    });
    CLM::Connection connection = ConnectionTo(service);
    // Keeps the test short: 481 polls take about a second at 2 ms, against nearly ten at the
    // fixture's 20 ms.
    connection.period = 2ms;
    CLM::Client client(connection);
    client.StartEnergyAnalysis("A", [&] { client.RestartStatusTimer(); });
    // Giving up shows the same error twice, unlike a "Failed" answer, so both must be there before
    // the lists are compared.
    ASSERT_TRUE(WaitForNotifications(2));
    EXPECT_EQ(Notifications(), (std::vector<std::string>{kServiceError, kServiceError}));
    EXPECT_EQ(service.Count("GET /dashboard/"), 481);
}

TEST_F(ClimoraClient, DropsRepliesThatArriveAfterCancel) {
    std::promise<void> cancelled;
    std::atomic<bool> second = false;
    std::atomic<int> laterPolls = 0;
    // The script needs the client, which is made after the server, so the pointer is filled in
    // before the first analysis starts.
    CLM::Client* current = nullptr;
    ScriptedServer service([&](const std::string& line, int count) {
        if (!line.ends_with("/status"))
            return Succeeding(line, count);
        // Both analyses poll the same run address, so the flag and not the request line tells them
        // apart.
        if (second) {
            ++laterPolls;
            return JsonReply("{\"status\": \"Run submitted for analysis\"}");
        }
        // Cancelling inside the script puts the reset between the request and its answer, so
        // "Finished" is certain to arrive late. It happens for the first request only, because a
        // promise can be set just once.
        if (count == 0) {
            current->ResetAnalysisState();
            cancelled.set_value();
        }
        return JsonReply("{\"status\": \"Finished\"}");
    });
    auto client = std::make_unique<CLM::Client>(ConnectionTo(service));
    current = client.get();
    client->StartEnergyAnalysis("A", [&] { client->RestartStatusTimer(); });
    cancelled.get_future().wait();
    EXPECT_EQ(Energy::GetAnalysisStatus(), Energy::Idle);
    // No project is -1, since 0 is a valid id.
    EXPECT_EQ(Energy::GetProjectId(), -1);

    // The old "Finished" was answered before the next analysis began, and must not end that one.
    second = true;
    client->StartEnergyAnalysis("B", [&] { client->RestartStatusTimer(); });
    // Three polls of the new analysis give the old reply time to arrive. Had it been taken for the
    // new run, the status would be Complete and a notification shown.
    ASSERT_TRUE(WaitFor([&] { return laterPolls >= 3; }));
    EXPECT_EQ(Energy::GetAnalysisStatus(), Energy::Running);
    EXPECT_TRUE(Notifications().empty());

    // Destroyed while it polls, the client stops at once.
    client.reset();
    EXPECT_TRUE(Notifications().empty());
}

TEST_F(ClimoraClient, WeatherQueriesEncodeTheirArgumentsAndReturnAnyJson) {
    ScriptedServer service([](const std::string& line, int) -> std::optional<Reply> {
        // The 404 with a JSON body is returned to the caller and the 200 with HTML gives false, so
        // it is the body and not the status that decides.
        if (line.find("getNearestStations") != std::string::npos)
            return Reply{404, "{\"stations\": []}"};
        if (line.find("Widget/Generate") != std::string::npos)
            return Reply{200, "<html>"};
        return JsonReply("[1]");
    });
    CLM::Client client(ConnectionTo(service));
    // Coordinates go out with six significant digits, so 42.36012345 is sent as 42.3601 and
    // 0.00001 as 1e-05.
    EXPECT_EQ(client.GetNearestWeatherStations(42.36012345, 0.00001), json::parse("{\"stations\": []}"));
    EXPECT_EQ(client.GetWeatherDashboard(), json::array({1}));
    for (const auto [unit, system] : {std::pair{UnitType::MetricMeter, "si"}, {UnitType::ImperialFeetInches, "ip"}}) {
        Model::SetUnitTypeCurrent(unit);
        EXPECT_EQ(client.GenerateWeatherWidget("a b&c", "1,2", "3"), false);
        // The "&" within the station id has to become "%26", or it would begin a new query
        // parameter.
        EXPECT_EQ(service.Lines().back(), "GET /Dashboard/OpenAPI/v1/Widget/Generate/?widgetsToRenderIds=1%2C2"
                                          "&widgetsToRenderVersions=3&stationId=a%20b%26c&unitSystem=" +
                                              std::string(system));
    }
    EXPECT_EQ(service.Lines()[0], "GET /clm/api/v1/weather/getNearestStations/42.3601/1e-05/10/json");
    EXPECT_EQ(service.Lines()[1],
              "GET /Dashboard/OpenAPI/v1/Dashboard/?applications=velmo&applicationContainers=weather");
    EXPECT_EQ(ScriptedServer::Header(service.Requests()[1], "Authorization"),
              "get " + service.GetUrl() +
                  "/Dashboard/OpenAPI/v1/Dashboard/?applications=velmo&applicationContainers=weather");

    signedIn = false;
    EXPECT_EQ(client.GetWeatherDashboard(), false);
    // One station, one dashboard and two widget requests make four; the signed-out query must add
    // none.
    EXPECT_EQ(service.Lines().size(), 4u);
}

TEST_F(ClimoraClient, WritesTheWeatherFileWholeOrNotAtAll) {
    const QTemporaryDir folder;
    const std::string path = folder.filePath("weather.json").toStdString();
    std::atomic<int> status = 200;
    ScriptedServer service([&](const std::string&, int) {
        return Reply{status, "{\"station\": \"Z\\u00fcrich\", \"timeZone\": 1}", "Content-Type: application/json\r\n"};
    });
    CLM::Client client(ConnectionTo(service));
    // Blocks until the callback comes, so each failure below must also call back, with false, or
    // the test would hang.
    const auto download = [&](const std::string& target) {
        std::promise<bool> outcome;
        client.DownloadNearestWeatherData(47.37, 8.54, target, [&](bool written) { outcome.set_value(written); });
        return outcome.get_future().get();
    };
    const auto read = [&] {
        QFile file(QString::fromStdString(path));
        return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string();
    };

    {
        QFile old(QString::fromStdString(path));
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old");
    }
    EXPECT_TRUE(download(path)); // an existing file is fetched again
    EXPECT_EQ(service.Lines().back(), "GET /clm/api/v1/weather/data/nearest/47.37/8.54/json");
    // The server sends the letter as a JSON escape. Parsing accepts either form, so the check on
    // the raw bytes is what shows that the file holds the character itself.
    EXPECT_EQ(json::parse(read()).at("station"), "Z\u00fcrich");
    EXPECT_NE(read().find("Z\u00fcrich"), std::string::npos); // UTF-8

    const std::string written = read();
    status = 500;
    EXPECT_FALSE(download(path));
    EXPECT_FALSE(download(folder.filePath("missing/weather.json").toStdString()));
    // A failed download must leave the earlier content as it was, neither emptied nor partly
    // overwritten.
    EXPECT_EQ(read(), written);

    signedIn = false;
    const size_t sent = service.Lines().size();
    EXPECT_FALSE(download(path));
    EXPECT_EQ(service.Lines().size(), sent);
}

TEST_F(ClimoraClient, TheDashboardAddressCarriesBothTokens) {
    QSettings().setValue("Services/Production/EnergyDashboard", "https://results.example");
    QSettings().setValue("Services/Staging/EnergyDashboard", "https://trial.example");
    Energy::GetClientToken(true);
    Energy::GetDashboardToken(true);
    // The address is percent-encoded twice: "/" becomes "%2F" and then "%252F", and the "&"
    // between the tokens becomes "%26" and then "%2526".
    const std::string tokens = "%252FThermyx%252FECR%253FdashboardToken%253D" + Energy::GetDashboardToken(false) +
                               "%2526clientToken%253D" + Energy::GetClientToken(false);
    CLM::Client client;
    // Development takes the address stored under Staging, while Staging and Production both take
    // the one under Production.
    for (const auto [environment, host] : {std::pair{Services::Environment::Development, "trial.example"},
                                           {Services::Environment::Staging, "results.example"},
                                           {Services::Environment::Production, "results.example"}}) {
        SignInManager::Instance()->SetEnvironment(environment);
        EXPECT_EQ(client.GetDashboardUrl(), "https%253A%252F%252F" + std::string(host) + tokens);
    }
}
