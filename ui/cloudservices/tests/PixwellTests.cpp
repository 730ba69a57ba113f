/*
 * Drives the render client and its controller against loopback servers, one scripted as the
 * rendering service and, where a package is uploaded, another as the storage. A render asks the
 * service for an upload address and a final address, PUTs the package to the first and POSTs a job
 * that names the second; a failed step ends it with one notification. Settings go through
 * QSettings and outlast a controller, so the fixture clears them before each test. A callback that
 * must not come cannot be waited for, so tests send a later request and treat its answer as proof
 * that the earlier one was dealt with.
 */
#include "syndral/Request.h"
#include "testing/TestApplication.h"
#include "ui/cloudservices/PixwellClient.h"
#include "ui/cloudservices/PixwellController.h"
#include "ui/cloudservices/tests/ScriptedServer.h"

#include <QSettings>
#include <QTemporaryDir>
#include <cpprest/base_uri.h>
#include <gtest/gtest.h>

#include <fstream>
#include <future>
#include <set>

using namespace Velmo;
using Reply = LoopbackServer::Reply;

namespace {

constexpr char kSubmitted[] = "File submitted for render successfully.";
// The scene address a job carries until the storage request has produced a final one.
constexpr char kPlaceholder[] = "https://render-scenes.invalid/velmo/scene.znr";

class CloudRender : public testing::Test {
protected:
    // Stored settings would otherwise reach the next test, and those that expect defaults or count
    // the keys would fail.
    void SetUp() override { QSettings().clear(); }

    Pixwell::Connection ConnectionTo(const ScriptedServer& service) {
        // The sign-in flag is read at each call, so a test can change it under an existing client.
        return {.baseUrl = [url = service.GetUrl()] { return url; }, .isLoggedIn = [this] { return signedIn.load(); }};
    }

    /// A file of the scratch folder with this content.
    std::string File(const std::string& name, const std::string& content) {
        const std::string path = folder.filePath(QString::fromStdString(name)).toStdString();
        // Binary mode keeps the bytes as given. The stream is a temporary, so the file is flushed
        // and closed before its path is returned.
        std::ofstream(path, std::ios::binary) << content;
        return path;
    }

    bool WaitForNotifications(size_t count) {
        return WaitFor([&] { return shown.Texts().size() >= count; });
    }

    std::atomic<bool> signedIn = true;
    ShownNotifications shown;
    QTemporaryDir folder;
};

/// The price, or nothing when there was no callback. One that is `expected` is waited for; otherwise a later
/// request is answered first, by when the callback would have come.
std::optional<std::pair<int, int>> Price(Pixwell::Client& client, ScriptedServer& service, bool expected) {
    // Shared with the callback, which may still run after this function has given up and returned.
    auto price = std::make_shared<std::promise<std::pair<int, int>>>();
    auto future = price->get_future();
    // The empty prefix matches every request, so this counts all that have arrived so far.
    const int requests = service.Count("");
    client.GetPrice({{"job", 1}}, [price](int p, int q) { price->set_value({p, q}); });
    if (expected)
        return future.wait_for(std::chrono::seconds(60)) == std::future_status::ready ? std::optional(future.get())
                                                                                      : std::nullopt;
    // The price request must have reached the server before the next one is sent, or the answer to
    // that one would say nothing about it.
    if (!WaitFor([&] { return service.Count("") > requests; }))
        return std::nullopt;
    auto sentinel = std::make_shared<std::promise<void>>();
    // Submit calls back for a refusal as well, so it serves as a marker whatever the script
    // answers.
    client.Submit({}, [sentinel](bool) { sentinel->set_value(); });
    sentinel->get_future().wait();
    // A wait of zero only looks: by now the price has either come or is not coming.
    if (future.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
        return std::nullopt;
    return future.get();
}

/// A storage that keeps what is uploaded to it.
std::optional<Reply> Storage(const std::string& line, int) {
    // The path picks the outcome, so a test chooses between success and refusal by the upload
    // address it hands out.
    return line.starts_with("PUT /bucket/") ? Reply{200} : line.starts_with("PUT /forbidden") ? Reply{403} : Reply{404};
}

} // namespace

TEST_F(CloudRender, QuotesAJobOrGivesNothingForAnAnswerThatIsNoQuote) {
    // A refusal with a JSON body still calls back, with zeros, while an answer that cannot be read
    // as two whole numbers gives no callback at all. The status alone does not decide: both
    // refusals here are 402.
    const struct {
        const char* name;
        std::optional<Reply> reply;
        std::optional<std::pair<int, int>> price;
    } cases[] = {
        {"quoted", JsonReply("{\"price\": 12, \"quota\": 40}"), std::pair(12, 40)},
        {"refused", JsonReply("{\"error\": \"x\"}", 402), std::pair(0, 0)},
        {"refused without JSON", Reply{402, "<html>Payment required</html>"}, std::nullopt},
        {"not whole", JsonReply("{\"price\": 1.5, \"quota\": 40}"), std::nullopt},
        {"no quota", JsonReply("{\"price\": 12}"), std::nullopt},
        {"nonsense", Reply{200, "\x01\x02"}, std::nullopt},
    };
    for (const auto& [name, reply, price] : cases) {
        SCOPED_TRACE(name);
        // Everything but the price request is answered with 500, which is enough for the marker
        // request that Price sends when it expects no callback.
        ScriptedServer service(
            [&](const std::string& line, int) { return line.starts_with("POST /render/price") ? reply : Reply{500}; });
        Pixwell::Client client(ConnectionTo(service));
        EXPECT_EQ(Price(client, service, price.has_value()), price);
        // The price request comes first; in the cases without a quote, the marker follows it.
        const std::string request = service.Requests().at(0);
        EXPECT_TRUE(request.starts_with("POST /render/price HTTP/1.1\r\n"));
        EXPECT_EQ(ScriptedServer::Header(request, "Content-Type"), "application/json");
        EXPECT_EQ(ScriptedServer::Header(request, "Authorization"), "");
        EXPECT_EQ(ScriptedServer::Body(request), "{\"job\":1}");
    }
}

TEST_F(CloudRender, SendsNothingWhileSignedOut) {
    ScriptedServer service([](const std::string&, int) { return JsonReply("{\"price\": 1, \"quota\": 2}"); });
    Pixwell::Client client(ConnectionTo(service));
    // Signing out after the client was made shows that the state is checked at each call and not
    // once at construction.
    signedIn = false;
    std::atomic<int> callbacks = 0;
    client.GetPrice({}, [&](int, int) { ++callbacks; });
    client.GetStorage([&](const std::string&, const std::string&) { ++callbacks; });
    client.Submit({}, [&](bool) { ++callbacks; });

    signedIn = true;
    // The same client works again once signed in. Had one of the three earlier calls been sent or
    // queued, its line would show up beside this one.
    EXPECT_EQ(Price(client, service, true), std::pair(1, 2));
    EXPECT_EQ(service.Lines(), std::vector<std::string>{"POST /render/price"});
    EXPECT_EQ(callbacks, 0);
}

TEST_F(CloudRender, DecodesTheStorageAddressesAndIgnoresARefusal) {
    ScriptedServer service([](const std::string&, int count) {
        // The upload address is decoded exactly once: "%3A" becomes ":", but "%252F" becomes "%2F"
        // and stays so, which keeps the signature in the query as it was issued.
        return count == 0 ? JsonReply("{\"uploadZNRUrl\": \"https%3A%2F%2Fs.example%2Fb%2Fk%3Fsig%3Da%252Fb\", "
                                      "\"finalZNRUrl\": \"https://f.example/k\"}")
                          : JsonReply("{\"uploadZNRUrl\": \"https://x.example\", \"finalZNRUrl\": \"x\"}", 500);
    });
    Pixwell::Client client(ConnectionTo(service));
    std::vector<std::pair<std::string, std::string>> replies;
    std::mutex mutex;
    // Runs on a thread of the client's, so the list is locked here and copied under the lock for
    // the checks.
    const auto record = [&](const std::string& upload, const std::string& final) {
        const std::lock_guard lock(mutex);
        replies.emplace_back(upload, final);
    };
    const auto recorded = [&] {
        const std::lock_guard lock(mutex);
        return replies;
    };
    client.GetStorage(record);
    // The client keeps the addresses before it calls back with them, so the wait is for the call.
    ASSERT_TRUE(WaitFor([&] { return !recorded().empty(); }));
    EXPECT_EQ(recorded(), (std::vector<std::pair<std::string, std::string>>{
                              {"https://s.example/b/k?sig=a%2Fb", "https://f.example/k"}}));
    EXPECT_EQ(client.GetUploadUrl(), "https://s.example/b/k?sig=a%2Fb");

    client.GetStorage(record);
    // The second answer has well-formed addresses under a 500, so only the status can tell the
    // client to ignore them.
    ASSERT_TRUE(WaitFor([&] { return service.Count("GET /render/storage") == 2; }));
    // The refusal is known once a later request is answered.
    std::promise<void> submitted;
    client.Submit({}, [&](bool) { submitted.set_value(); });
    submitted.get_future().wait();
    EXPECT_EQ(recorded().size(), 1U);
    // A refusal leaves the address from the last good answer in place.
    EXPECT_EQ(client.GetUploadUrl(), "https://s.example/b/k?sig=a%2Fb");
}

TEST_F(CloudRender, ASubmissionIsAcceptedOnlyWithStatus200) {
    // Success means exactly 200: a 202 is turned down although it is a success code in HTTP, and
    // the body "true" of the 500 is not looked at.
    for (const auto& [reply, accepted] :
         {std::pair(Reply{200}, true), std::pair(Reply{202}, false), std::pair(Reply{500, "true"}, false)}) {
        ScriptedServer service([reply = reply](const std::string&, int) { return reply; });
        Pixwell::Client client(ConnectionTo(service));
        std::promise<bool> submitted;
        client.Submit({{"SceneId", "s"}}, [&](bool ok) { submitted.set_value(ok); });
        EXPECT_EQ(submitted.get_future().get(), accepted);
        EXPECT_EQ(service.JsonBodies("POST /render/submit"), std::vector<json>({{{"SceneId", "s"}}}));
    }

    // A service that cannot be reached did not accept the job.
    Pixwell::Client client({.baseUrl = [] { return "http://render.example"; }, .isLoggedIn = [] { return true; }});
    // Names under .example are reserved and do not resolve, so the request fails without an
    // answer. The callback still has to come, or the wait below would not end.
    std::promise<bool> submitted;
    client.Submit({}, [&](bool ok) { submitted.set_value(ok); });
    EXPECT_FALSE(submitted.get_future().get());
}

TEST_F(CloudRender, UploadsEachPackageToItsOwnStorageWithoutAContentType) {
    ScriptedServer first(Storage);
    ScriptedServer second(Storage);
    // No service address and nobody signed in: an upload depends on neither, only on the address
    // it is given.
    Pixwell::Client client({.baseUrl = [] { return std::string(); }, .isLoggedIn = [] { return false; }});
    const auto Upload = [&](const std::string& url, const std::string& content) {
        auto status = std::make_shared<std::promise<int>>();
        // False means that the upload was declined at once and no callback follows, so waiting
        // would hang. The -1 is this helper's own mark for that case.
        if (!client.Upload(url, {content.begin(), content.end()}, [status](int s) { status->set_value(s); }))
            return -1;
        return status->get_future().get();
    };
    // The explicit length keeps the zero byte, at which a plain literal would end, and shows that
    // packages are sent as binary.
    EXPECT_EQ(Upload(first.GetUrl() + "/bucket/key?sig=a%2Fb%2B", std::string("a\0b", 3)), 200);
    EXPECT_EQ(Upload(second.GetUrl() + "/bucket/other", "c"), 200);
    EXPECT_EQ(Upload(second.GetUrl() + "/forbidden", "c"), 403);
    // Empty content and an empty address are declined before anything is sent, which is why
    // neither appears among the recorded requests.
    EXPECT_EQ(Upload(second.GetUrl() + "/bucket/none", ""), -1);
    EXPECT_EQ(Upload("", "c"), -1);
    // An unreachable host is different: the upload is accepted, and the callback reports kNoAnswer
    // in place of an HTTP status.
    EXPECT_EQ(Upload("http://storage.example/bucket/k", "c"), web::utils::kNoAnswer);

    // The query arrives just as it was given; "%2F" and "%2B" are neither decoded nor encoded
    // again.
    EXPECT_EQ(first.Lines(), std::vector<std::string>{"PUT /bucket/key?sig=a%2Fb%2B"});
    EXPECT_EQ(second.Lines(), (std::vector<std::string>{"PUT /bucket/other", "PUT /forbidden"}));
    const std::string request = first.Requests().at(0);
    EXPECT_EQ(ScriptedServer::Header(request, "Content-Type"), "");
    EXPECT_EQ(ScriptedServer::Body(request), std::string("a\0b", 3));
}

TEST_F(CloudRender, BuildsTheJobFromTheDefaults) {
    const auto controller = std::make_shared<PixwellController>();
    controller->SetUserInfo("u1", QString::fromUtf8("Zoë Ng"));
    json job;
    controller->BuildJobJson(job);
    // These are the values of a controller on which only the user was set, so a changed default
    // has to be changed here too. The scene id is empty and the address is the placeholder because
    // no render has started.
    const json expected = json::parse(R"({
        "ConsumerServiceKey": "velmo", "ProductVersion": "Velmo 2017", "UsesBonusJobs": false,
        "UserInfo": {"EmailFlag": true, "UserID": "u1", "UserName": "Zoë Ng"},
        "Scenes": [{
            "SceneInfo": {"FileUri": "https://render-scenes.invalid/velmo/scene.znr", "SceneId": ""},
            "Renderings": [{"ImageInfo": {
                "Actions": ["Render"],
                "ImageParams": {"RenderImageFormat": "TIFF", "RenderResolutionX": 480, "RenderResolutionY": 640,
                                "ResultFileName": ""},
                "Render": {"ExposureType": "Native", "RenderCameraName": "perspective", "RenderQuality": "standard",
                           "RenderingType": "image"}}}]}]})");
    EXPECT_EQ(job, expected);
    // Building the job stored the settings.
    EXPECT_EQ(QSettings().value("Pixwell/RenderResolutionX").toInt(), 480);
    EXPECT_EQ(QSettings().allKeys().size(), 10);

    // Alpha is on for each call, yet only the exact names "TIFF" and "PNG" gain the suffix; "JPEG"
    // and the lower-case "png" pass through unchanged. The job is reused, so each build must
    // replace the format of the one before.
    const auto Format = [&](const std::string& format) {
        controller->SetImageFormat(format);
        controller->SetAlpha(true);
        controller->BuildJobJson(job);
        return job["Scenes"][0]["Renderings"][0]["ImageInfo"]["ImageParams"]["RenderImageFormat"];
    };
    EXPECT_EQ(Format("TIFF"), "TIFF_ALPHA");
    EXPECT_EQ(Format("PNG"), "PNG_ALPHA");
    EXPECT_EQ(Format("JPEG"), "JPEG");
    EXPECT_EQ(Format("png"), "png");
}

TEST_F(CloudRender, KeepsItsSettings) {
    {
        // The block ends this controller's life, so the next one can only know the new values from
        // the stored settings.
        const auto controller = std::make_shared<PixwellController>();
        int x = 0;
        int y = 0;
        controller->GetResolution(x, y);
        EXPECT_EQ(std::pair(x, y), std::pair(480, 640));
        EXPECT_EQ(controller->GetRatio(), 1.0F);
        std::string quality, camera, type, exposure;
        controller->GetRenderStrings(quality, camera, type, exposure);
        EXPECT_EQ(std::vector<std::string>({quality, camera, type, exposure}),
                  std::vector<std::string>({"standard", "perspective", "image", "Native"}));
        EXPECT_EQ(controller->GetImageFormat(), "TIFF");
        EXPECT_TRUE(controller->GetEmailFlag());
        EXPECT_FALSE(controller->GetAlpha());

        controller->SetResolution(1000, 563);
        controller->SetRatio(0.5625F);
        controller->SetRenderStrings("high", "top", "panorama", "Advanced");
        controller->SetImageFormat("PNG");
        controller->SetEmailFlag(false);
        controller->SetAlpha(true);
    }
    const auto controller = std::make_shared<PixwellController>();
    int x = 0;
    int y = 0;
    controller->GetResolution(x, y);
    EXPECT_EQ(std::pair(x, y), std::pair(1000, 563));
    // 0.5625 is 9/16, which a float holds exactly, so the value can be compared for equality after
    // being stored and read back.
    EXPECT_EQ(controller->GetRatio(), 0.5625F);
    std::string quality, camera, type, exposure;
    controller->GetRenderStrings(quality, camera, type, exposure);
    // The camera is not kept.
    EXPECT_EQ(std::vector<std::string>({quality, camera, type, exposure}),
              std::vector<std::string>({"high", "perspective", "panorama", "Advanced"}));
    EXPECT_EQ(controller->GetImageFormat(), "PNG");
    EXPECT_FALSE(controller->GetEmailFlag());
    EXPECT_TRUE(controller->GetAlpha());

    controller->ResetToDefaults();
    controller->GetResolution(x, y);
    EXPECT_EQ(std::pair(x, y), std::pair(480, 640));
    // The reset restores the resolution but leaves the email flag as the user set it.
    EXPECT_FALSE(controller->GetEmailFlag());
}

TEST_F(CloudRender, ARenderIsUploadedAndSubmitted) {
    ScriptedServer storage(Storage);
    ScriptedServer service([&](const std::string& line, int) {
        // The host is encoded here and the rest is written already encoded, so once decoded the
        // address ends in "/bucket/scene.znr?sig=1", the path the storage is expected to see.
        if (line == "GET /render/storage")
            return JsonReply("{\"uploadZNRUrl\": \"" + web::uri::encode_data_string(storage.GetUrl()) +
                             "%2Fbucket%2Fscene.znr%3Fsig%3D1\", \"finalZNRUrl\": \"https://f.example/scene.znr\"}");
        return line == "POST /render/submit" ? std::optional(Reply{200}) : std::optional(Reply{404});
    });
    const auto controller = std::make_shared<PixwellController>(ConnectionTo(service));
    controller->SetUserInfo("u1", "Ada Byron");
    // Three letters, a zero byte and seven more letters make the 11 bytes; the zero shows that the
    // file is not read as text.
    controller->StartRender("scene-7", File("scene.znr", std::string("ZNR\0package", 11)));
    // The notification comes after the submission has been answered, so all the requests are on
    // record by now.
    ASSERT_TRUE(WaitForNotifications(1));
    EXPECT_EQ(shown.Texts(), std::vector<std::string>{kSubmitted});

    EXPECT_EQ(service.Lines(), (std::vector<std::string>{"GET /render/storage", "POST /render/submit"}));
    EXPECT_EQ(storage.Lines(), std::vector<std::string>{"PUT /bucket/scene.znr?sig=1"});
    EXPECT_EQ(ScriptedServer::Body(storage.Requests().at(0)), std::string("ZNR\0package", 11));
    const json job = service.JsonBodies("POST /render/submit").at(0);
    EXPECT_EQ(job["Scenes"][0]["SceneInfo"],
              json({{"FileUri", "https://f.example/scene.znr"}, {"SceneId", "scene-7"}}));
    EXPECT_EQ(job["UserInfo"]["UserName"], "Ada Byron");

    // Later quotes name the uploaded scene.
    json quote;
    controller->BuildJobJson(quote);
    EXPECT_EQ(quote["Scenes"][0]["SceneInfo"]["FileUri"], "https://f.example/scene.znr");
}

TEST_F(CloudRender, EachFailureOfARenderStartIsToldAndEndsIt) {
    const std::string empty = File("empty.znr", "");
    const std::string scene = File("scene.znr", "ZNR");
    // Each case breaks one step and lists the requests made up to that point. The final address is
    // remembered as soon as storage is granted, so later failures still leave it in the job, while
    // the first two cases keep the placeholder.
    const struct {
        const char* name;
        std::string path;
        std::string uploadPath;
        std::string finalUrl;
        Reply submission;
        std::string shown;
        std::vector<std::string> requests;
        /// Where later quotes say the scene is.
        std::string fileUri = "https://f.example/k";
    } cases[] = {
        {"no scene file",
         "",
         "/bucket/k",
         "https://f.example/k",
         Reply{200},
         "Please select a ZNR file to render in the render panel.",
         {},
         kPlaceholder},
        {"no final address",
         scene,
         "/bucket/k",
         "",
         Reply{200},
         "Failed to retrieve Pixwell AWS render uri.",
         {"GET /render/storage"},
         kPlaceholder},
        {"missing file",
         scene + ".none",
         "/bucket/k",
         "https://f.example/k",
         Reply{200},
         "Failed to read ZRN file for upload.",
         {"GET /render/storage"}},
        {"empty file",
         empty,
         "/bucket/k",
         "https://f.example/k",
         Reply{200},
         "Failed to read ZRN file for upload.",
         {"GET /render/storage"}},
        {"upload refused",
         scene,
         "/forbidden",
         "https://f.example/k",
         Reply{200},
         "Failed to upload file to S3.",
         {"GET /render/storage", "PUT /forbidden"}},
        {"submission refused",
         scene,
         "/bucket/k",
         "https://f.example/k",
         Reply{500},
         "Failed to submit file.",
         {"GET /render/storage", "PUT /bucket/k", "POST /render/submit"}},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        shown.Clear();
        ScriptedServer storage(Storage);
        ScriptedServer service([&](const std::string& line, int) {
            // The address is sent unencoded this time. It contains no percent sign, so decoding
            // leaves it unchanged.
            if (line == "GET /render/storage")
                return JsonReply("{\"uploadZNRUrl\": \"" + storage.GetUrl() + test.uploadPath +
                                 "\", \"finalZNRUrl\": \"" + test.finalUrl + "\"}");
            return std::optional(test.submission);
        });
        const auto controller = std::make_shared<PixwellController>(ConnectionTo(service));
        controller->StartRender("s", test.path);
        ASSERT_TRUE(WaitForNotifications(1));
        EXPECT_EQ(shown.Texts(), std::vector<std::string>{test.shown});
        std::vector<std::string> requests = service.Lines();
        // The upload happens between the storage request and the submission, so its line goes in
        // at index 1. That position exists whenever the storage has a line, since the service was
        // asked first, and no case uploads more than once.
        for (const std::string& line : storage.Lines())
            requests.insert(requests.begin() + 1, line);
        EXPECT_EQ(requests, test.requests);
        json job;
        controller->BuildJobJson(job);
        // The scene id is set even when the render ends before its first request.
        EXPECT_EQ(job["Scenes"][0]["SceneInfo"], json({{"FileUri", test.fileUri}, {"SceneId", "s"}}));
    }

    shown.Clear();
    ScriptedServer service([](const std::string&, int) { return Reply{200}; });
    signedIn = false;
    const auto controller = std::make_shared<PixwellController>(ConnectionTo(service));
    controller->StartRender("s", scene);
    // Checked without waiting: a signed-out start is refused before StartRender returns.
    EXPECT_EQ(shown.Texts(), std::vector<std::string>{"User not signed in."});
    signedIn = true;
    const auto unset = std::make_shared<PixwellController>(
        Pixwell::Connection{.baseUrl = [] { return std::string(); }, .isLoggedIn = [] { return true; }});
    unset->StartRender("s", scene);
    // The list was not cleared after the signed-out start, so this message is the second. It has
    // to name the setting that holds the service address.
    ASSERT_EQ(shown.Texts().size(), 2U);
    EXPECT_NE(shown.Texts()[1].find("\"Services/Rendering\""), std::string::npos) << shown.Texts()[1];
    EXPECT_TRUE(service.Lines().empty());
}

TEST_F(CloudRender, TwoRendersUnderWayEachSubmitTheirOwnScene) {
    ScriptedServer storage(Storage);
    ScriptedServer service([&](const std::string& line, int count) {
        // The count numbers the storage requests, so the first is given "/bucket/0" with the final
        // address ending in "/0", and the second gets 1 for both.
        if (line == "GET /render/storage")
            return JsonReply("{\"uploadZNRUrl\": \"" + storage.GetUrl() + "/bucket/" + std::to_string(count) +
                             "\", \"finalZNRUrl\": \"https://f.example/" + std::to_string(count) + "\"}");
        return std::optional(Reply{200});
    });
    const auto controller = std::make_shared<PixwellController>(ConnectionTo(service));
    controller->StartRender("first", File("first.znr", "first package"));
    // Starts without waiting for the first, so a controller that kept one shared address or
    // package for both would mix them up.
    controller->StartRender("second", File("second.znr", "second package"));
    ASSERT_TRUE(WaitForNotifications(2));
    // Both texts are the same, so the order in which the renders finish does not matter.
    EXPECT_EQ(shown.Texts(), (std::vector<std::string>{kSubmitted, kSubmitted}));

    std::map<std::string, std::string> uploads; // final address -> package
    const std::vector<std::string> puts = storage.Requests();
    for (const std::string& request : puts) {
        // The key is the single digit after the prefix, which is enough for the counts 0 and 1.
        const std::string key = request.substr(std::string("PUT /bucket/").size(), 1);
        uploads["https://f.example/" + key] = ScriptedServer::Body(request);
    }
    std::set<std::pair<std::string, std::string>> submitted; // scene -> package uploaded for it
    for (const json& job : service.JsonBodies("POST /render/submit")) {
        const json& scene = job["Scenes"][0]["SceneInfo"];
        // Which render got which number is not fixed, so the package is looked up through the
        // address in the job. A mix-up would pair "first" with "second package" or with nothing.
        submitted.emplace(scene["SceneId"], uploads[scene["FileUri"]]);
    }
    EXPECT_EQ(submitted, (std::set<std::pair<std::string, std::string>>{{"first", "first package"},
                                                                        {"second", "second package"}}));
}
