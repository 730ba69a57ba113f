/*
 * Checks the data handed to the cloud documents page and the thumbnail code beside it, by
 * comparing built JSON, script calls, sizes and URL matches with literal expectations. The page
 * tests call free builder functions directly, while the last test runs a real worker thread
 * against a loopback HTTP server. Several tests write QSettings keys and change the shared
 * SignInManager, so a test has to set the values it depends on before it calls the code that reads
 * them.
 */
#include "ui/clouddocs/PageData.h"
#include "ui/clouddocs/CreateThumbnailWorkerThread.h"
#include "ui/clouddocs/GallerySize.h"
#include "ui/clouddocs/module/ThumbnailRequestInterceptor.h"

#include "core/properties/FamilyInformation.h"
#include "core/tarsis/RecordsJson.h"
#include "testing/LoopbackServer.h"
#include "testing/TestApplication.h"
#include "ui/account/SignInManager.h"
#include "ui/account/tests/SignInFixtures.h"

#include <QElapsedTimer>
#include <QSettings>
#include <QStandardPaths>
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>

using namespace Velmo;
using namespace Velmo::DepotraDocs;
using nlohmann::json;

namespace {

// Family information is attached even when `isFamily` is false, so the negative case exercises the
// flag and not a missing pointer.
Tarsis::FileInfo FamilyFile(const std::string& name, bool isFamily, const std::string& reference) {
    Tarsis::FileInfo file;
    file.id = "/hub/project/" + name;
    file.name = name;
    ArdelFamilyInformation family;
    family.bIsGeneratedFromARF = isFamily;
    family.familyReference = reference;
    family.familyType = "72\" x 84\"";
    file.familyInfo = std::make_shared<const ArdelFamilyInformation>(family);
    return file;
}

} // namespace

TEST(CloudDocsPageData, FamilyFilesCarryTheirFamilyAndNamesKeepTheirPercent) {
    Tarsis::FolderContents contents;
    // Three shapes of reference: a path with folder and extension, a bare name, and a path whose
    // file is not flagged as a family.
    contents.files = {FamilyFile("door.vmdf", true, "lib\\Door - Single.ard"), FamilyFile("plain.vmdf", true, "Plain"),
                      FamilyFile("mass.vmdf", false, "lib\\Mass.ard")};
    // "%41" is itself a valid escape for "A". Sent unescaped, this name would show as "100A.vmd"
    // after the page decodes it; sent as "100%2541.vmd" it decodes back to "100%41.vmd".
    Tarsis::FileInfo percent;
    percent.id = "/hub/project/100%41.vmd";
    percent.name = "100%41.vmd";
    contents.files.push_back(percent);
    Tarsis::FolderInfo folder;
    folder.id = "/hub/project/50%/";
    folder.name = "50%";
    contents.folders.push_back(folder);

    const json items = BuildItemsJson(contents);
    const json& files = items.at("filesList");
    // The folder and the extension are cut from the reference: "lib\Door - Single.ard" gives "Door
    // - Single".
    EXPECT_EQ(files[0]["familyName"], "Door - Single");
    EXPECT_EQ(files[0]["familyType"], "72\" x 84\"");
    // For a family the flat familyName and familyType replace the nested record, so neither the
    // record nor the raw reference reaches the page.
    EXPECT_FALSE(files[0].contains("extensionInfo"));
    EXPECT_FALSE(files[0].contains("familyReference"));
    EXPECT_EQ(files[1]["familyName"], "Plain");
    // Not a family: left as it is.
    EXPECT_EQ(files[2]["extensionInfo"]["type"], 0);
    EXPECT_EQ(files[2]["extensionInfo"]["familyReference"], "lib\\Mass.ard");
    EXPECT_FALSE(files[2].contains("familyName"));
    // The page decodes names as it shows them, so they arrive with their "%" escaped; ids stay as they are.
    EXPECT_EQ(files[3]["name"], "100%2541.vmd");
    EXPECT_EQ(files[3]["id"], "/hub/project/100%41.vmd");
    EXPECT_EQ(items["foldersList"][0]["name"], "50%25");

    // What the page sends back reads as the record.
    const auto file = files[3].get<Tarsis::FileInfo>();
    // Reading back works on the id, which was sent unescaped and so still equals the original.
    EXPECT_EQ(file.id, percent.id);
    EXPECT_EQ(file.permissions, Tarsis::PermissionsInfo());
    // The id is mandatory: a record without one throws instead of yielding a file with an empty
    // id.
    EXPECT_THROW(json::parse(R"({"name": "no id"})").get<Tarsis::FileInfo>(), json::exception);
}

TEST(CloudDocsPageData, ConfigurationAndProjectsPagePerEnvironment) {
    QSettings settings;
    // One address ends in a slash and the other does not; both must give exactly one slash before
    // "projects".
    settings.setValue("Services/Staging/CloudDocsPage", "https://docs-staging.example/");
    settings.setValue("Services/Production/CloudDocsPage", "https://docs.example");
    SignInManager* manager = SignInManager::Instance();
    // Development reads the Staging address, while Staging and Production both read the Production
    // one.
    const std::pair<Services::Environment, std::string> cases[] = {
        {Services::Environment::Development, "https://docs-staging.example/projects"},
        {Services::Environment::Staging, "https://docs.example/projects"},
        {Services::Environment::Production, "https://docs.example/projects"},
    };
    for (const auto& [environment, url] : cases) {
        manager->SetEnvironment(environment);
        EXPECT_EQ(GetProjectsPageUrl(), url) << static_cast<int>(environment);
    }

    // The loop ended on Production and the manager keeps that environment, which is why the
    // production address is expected in `quorvaDocsUrl` below. Reordering the cases would change
    // it.
    InitConfig config{PageType::SaveGallery, {}, "Save to Quorva Docs...", "House", GetProjectsPageUrl()};
    config.supportedFileTypes.Add(Files::FileOptions(Files::Types::Obj), false);
    const json init = BuildInitConfigJson(config);
    // The page type travels as its number, so renumbering the enumeration changes what the page
    // receives.
    EXPECT_EQ(init["type"], 1);
    EXPECT_EQ(init["defaultFilename"], "House");
    EXPECT_EQ(init["supportedFileTypesList"][0]["extension"], "obj");
    EXPECT_EQ(init["translatedText"]["viewFilesInCloudLinkText"], "View in Quorva Docs");
    EXPECT_EQ(init["quorvaDocsUrl"], "https://docs.example/projects");
}

TEST(CloudDocsPageData, MessagesAndTextsBecomeScriptLiterals) {
    // The result is a double-quoted literal: inner double quotes and the backslash gain a
    // backslash, while the apostrophe and the closing tag pass through unchanged.
    EXPECT_EQ(ToScriptLiteral(std::string("it's \"x\" \\' </script>")), R"("it's \"x\" \\' </script>")");
    // Both "<br>" and a real line break turn into the two characters \n inside the literal, and an
    // error sets the first argument to true.
    EXPECT_EQ(BuildDisplayMessageCall({"One<br>two\nthree", Tarsis::UI::MessageType::Error}),
              R"(DepotraDocsComponentJSAPI.displayMessage(true, "One\ntwo\nthree");)");
    EXPECT_EQ(BuildDisplayMessageCall({"Fine", Tarsis::UI::MessageType::Information}),
              R"(DepotraDocsComponentJSAPI.displayMessage(false, "Fine");)");
}

TEST(CloudDocsPageData, GalleryTakesFourFifthsOfTheScreenAtItsDpi) {
    // Worked through: 1920 * 0.8 * 96 / 144 = 1024, and 1040 * 0.8 * 96 / 144 = 554.67, which is
    // cut to 554. At 96 dpi the scale is 1, leaving 1536 by 864.
    EXPECT_EQ(GallerySize({1920, 1040}, 144, 144), QSize(1024, 554));
    EXPECT_EQ(GallerySize({1920, 1080}, 96, 96), QSize(1536, 864));
}

TEST(CloudDocsThumbnails, OnlyThePlatformsThumbnailRequestsGetTheToken) {
    QSettings().setValue("Services/CloudPlatform", "http://127.0.0.1:8080/dav");
    // Scheme, host and port must equal the configured ones, but the "/dav" path need not be there.
    // The version needs digits after "v", the item id is a single segment, and letter case counts.
    // A matching address inside another host's query does not qualify.
    const std::pair<const char*, bool> cases[] = {
        {"http://127.0.0.1:8080/dav/previews/v1/items/3fa2/thumbnail.png?size=200", true},
        {"http://127.0.0.1:8080/previews/v12/items/3fa2/thumbnail", true},
        {"http://127.0.0.1:8080/dav/previews/v1/items/a/b/thumbnail.png", false},
        {"http://127.0.0.1:8080/dav/PREVIEWS/v1/items/3fa2/thumbnail.png", false},
        {"http://127.0.0.1:8080/dav/previews/vx/items/3fa2/thumbnail.png", false},
        {"http://127.0.0.1:8081/dav/previews/v1/items/3fa2/thumbnail.png", false},
        {"https://127.0.0.1:8080/dav/previews/v1/items/3fa2/thumbnail.png", false},
        {"http://other.example/?next=http://127.0.0.1:8080/dav/previews/v1/items/3fa2/thumbnail", false},
        {"http://other.example/dav/previews/v1/items/3fa2/thumbnail.png", false},
    };
    for (const auto& [url, expected] : cases)
        EXPECT_EQ(ThumbnailRequestInterceptor::IsThumbnailRequest(QUrl(url)), expected) << url;
}

TEST(CloudDocsThumbnails, AsksThreeTimesWhileBusyForEachQueuedFileAndStopsAtOnceWhenIdle) {
    std::atomic<int> asked = 0;
    // Requests without the bearer token are not counted, so the total below also proves that the
    // worker signs them. Answering 404 keeps the thumbnail unavailable and makes the worker use up
    // its attempts.
    LoopbackServer server([&](const std::string& request) -> std::optional<LoopbackServer::Reply> {
        if (request.starts_with("HEAD /previews/v1/items/") && request.find("Bearer worker-token") != std::string::npos)
            ++asked;
        return LoopbackServer::Reply{404};
    });
    QSettings settings;
    settings.setValue("Services/CloudPlatform", QString::fromStdString(server.GetUrl()));
    settings.setValue("Testing/WaitScale", 0.01);
    SignInWithStoredToken("worker-token");

    CreateThumbnailWorkerThread worker;
    std::vector<std::string> notified;
    // Lives on the test thread, so a signal emitted by the worker is queued and the lambda runs
    // here while events are processed. That is why `notified` needs no lock.
    QObject context;
    QObject::connect(&worker, &CreateThumbnailWorkerThread::ThumbnailRequestedSignal, &context,
                     [&](const Tarsis::FileInfo& file) { notified.push_back(file.id); });
    worker.start();
    Tarsis::FileInfo file;
    file.id = "/hub/project/a.vmd";
    worker.Enqueue(file);
    // The same file twice on purpose: the queue does not merge duplicates, so two signals and two
    // full rounds of attempts are expected.
    worker.Enqueue(file);
    EXPECT_TRUE(WaitFor([&] { return notified.size() == 2; }));
    // Checked without another wait, as the signal for a file comes after its last attempt.
    EXPECT_EQ(asked, 2 * CreateThumbnailWorkerThread::kAttempts);
    EXPECT_EQ(notified, std::vector<std::string>(2, file.id));

    QElapsedTimer timer;
    timer.start();
    worker.Stop();
    // The wait allows more time than the one second checked next, so a slow stop and a thread that
    // does not end fail in different ways.
    EXPECT_TRUE(worker.wait(5000));
    EXPECT_LT(timer.elapsed(), 1000);
    // The manager is shared by the process, so the stored sign-in is undone for the tests that
    // follow.
    SignInManager::Instance()->Logout();
    SignInManager::Instance()->Uninitialize();
}
