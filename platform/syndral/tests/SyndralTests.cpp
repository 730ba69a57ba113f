/*
 * Tests requests, forms and timers against servers on this machine, without reaching any other
 * host. Most request tests use Echo, which returns the request it received as the body, so that a
 * test can look in the answer for what was sent. Asynchronous outcomes are brought back to the
 * test's thread through promises. The timer tests run short intervals and check what happens when
 * a callback stops or restarts its own timer.
 */
#include "syndral/MultiPart.h"
#include "syndral/RepeatTimer.h"
#include "syndral/Request.h"
#include "testing/LoopbackServer.h"
#include "testing/TestApplication.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <memory>
#include <thread>

using namespace web::utils;
using namespace std::chrono_literals;
using Reply = LoopbackServer::Reply;

namespace {

Reply Echo(const std::string& request) {
    // The spaces around the path make it match only as the whole target of the request line.
    return {request.find(" /missing ") == std::string::npos ? 200 : 404, request};
}

// Sends no reply, so the client's own time-out has to end the request.
std::optional<Reply> StaySilent(const std::string&) {
    return std::nullopt;
}

/// Which handler of an asynchronous request runs.
std::future<std::string> Outcome(const std::string& url, std::stop_token cancellation = {}) {
    // The promise is shared because std::function needs handlers that can be copied, and a promise
    // can only be moved.
    const auto outcome = std::make_shared<std::promise<std::string>>();
    request(
        kGet, url, {}, [outcome](const std::string&) { outcome->set_value("response"); },
        [outcome](int status) { outcome->set_value("error " + std::to_string(status)); },
        [outcome] { outcome->set_value("cancel"); }, cancellation);
    return outcome->get_future();
}

} // namespace

TEST(Request, PlainHttpIsForThisMachineOnly) {
    for (const char* url : {"https://a.example/x", "wss://a.example", "http://localhost:80/", "http://127.0.0.2:1"})
        EXPECT_TRUE(IsAllowedUrl(url)) << url;
    for (const char* url : {"http://a.example", "http://127.0.0.1.a.example", "http://localhost@a.example",
                            "ws://10.0.0.1", "file:///etc/passwd", "https://", "not a url", ""})
        EXPECT_FALSE(IsAllowedUrl(url)) << url;
}

TEST(Request, CarriesBinaryBodiesAndHeaders) {
    const LoopbackServer server(Echo);
    // The length is given because the zero byte would otherwise end the string after "a".
    const std::string body("a\0\xff", 3);
    std::string response;
    ASSERT_TRUE(request(kPut, server.GetUrl() + "/p?q=1", body, response, {.headers = {{"Origin", "here"}}}));
    EXPECT_TRUE(response.starts_with("PUT /p?q=1 "));
    EXPECT_NE(response.find("Origin:here"), std::string::npos) << response;
    EXPECT_TRUE(response.ends_with(body));
    // The 404 makes the call false although the server answered.
    EXPECT_FALSE(request(kGet, server.GetUrl() + "/missing", {}, response));
}

TEST(Request, HeadersDoNotFollowARedirection) {
    const LoopbackServer other(Echo);
    const LoopbackServer server([&](const std::string&) {
        return Reply{302, "", "Location: " + other.GetUrl() + "/\r\n"};
    });
    std::string response;
    // Without headers of its own the request follows the redirection and ends with the 200 of the
    // other server.
    EXPECT_TRUE(request(kGet, server.GetUrl(), {}, response));
    // With a header the redirection is not followed, so the 302 itself is the answer, which is no
    // 2xx status.
    EXPECT_FALSE(request(kGet, server.GetUrl(), {}, response, {.headers = {{"Authorization", "Bearer secret"}}}));
}

TEST(Request, GivesUpOnASilentServer) {
    const LoopbackServer server(StaySilent);
    std::string response;
    EXPECT_FALSE(request(kGet, server.GetUrl(), {}, response, {.timeout = 100ms}));
}

TEST(Request, RunsTheHandlerOfItsOutcome) {
    const LoopbackServer server(Echo);
    EXPECT_EQ(Outcome(server.GetUrl()).get(), "response");
    EXPECT_EQ(Outcome(server.GetUrl() + "/missing").get(), "error 404");
    // The address is refused before anything is sent, so the status is kNoAnswer, which is 0.
    EXPECT_EQ(Outcome("http://a.example").get(), "error 0");

    std::stop_source cancellation;
    const LoopbackServer silent([&](const std::string&) {
        // The stop is requested once the request has reached the server, so it interrupts an
        // exchange under way and not one that has yet to start.
        cancellation.request_stop();
        return std::nullopt;
    });
    EXPECT_EQ(Outcome(silent.GetUrl(), cancellation.get_token()).get(), "cancel");
}

TEST(Request, FetchesAnyAnswerWithoutWaiting) {
    const LoopbackServer server(Echo);
    const auto Fetch = [](const std::string& url, const std::string& body, const RequestOptions& options = {}) {
        const auto answer = std::make_shared<std::promise<Response>>();
        fetch(
            kPost, url, body, [answer](const Response& response) { answer->set_value(response); }, options);
        return answer->get_future().get();
    };
    const Response missing = Fetch(server.GetUrl() + "/missing", "x");
    EXPECT_EQ(missing.status, 404);
    EXPECT_TRUE(missing.body.starts_with("POST /missing "));
    EXPECT_NE(missing.body.find("Content-Type:application/octet-stream"), std::string::npos) << missing.body;

    // Without a type the body goes bare, as an address signed without one requires.
    const Response bare = Fetch(server.GetUrl() + "/k?sig=a%2Fb", "bytes", {.contentType = ""});
    EXPECT_EQ(bare.status, 200);
    // The escaped slash has to arrive as %2F: decoding it would alter the signed address.
    EXPECT_TRUE(bare.body.starts_with("POST /k?sig=a%2Fb ")) << bare.body;
    EXPECT_EQ(bare.body.find("Content-Type"), std::string::npos) << bare.body;
    EXPECT_TRUE(bare.body.ends_with("\r\n\r\nbytes"));

    EXPECT_EQ(Fetch("http://a.example", "x").status, kNoAnswer);
}

TEST(MultiPart, UploadsFilesAndEscapesTheirNames) {
    const LoopbackServer server(Echo);
    MultiPartContent form;
    // A failed file adds nothing, so the same form can be used afterwards.
    EXPECT_FALSE(form.addFileFromPath("f", "none", "/no/such/file"));
    // The quote, carriage return and line feed in the name would end the parameter or the header
    // line if they went out as they are; they have to arrive as %22, %0D and %0A.
    ASSERT_TRUE(form.addFileFromPath("f", "a\"\r\nb", SourcePath(".clang-format")));
    form.addPart("user", "42");
    const std::string sent = MultiPartUpload(server.GetUrl(), form);
    for (const char* piece :
         {"multipart/form-data; boundary=", "filename=\"a%22%0D%0Ab\"", "BasedOnStyle", "\r\n\r\n42\r\n--"})
        EXPECT_NE(sent.find(piece), std::string::npos) << piece;
}

TEST(RepeatTimer, CanBeStoppedByItsOwnCallbackAndDuringALongWait) {
    std::atomic<int> calls = 0;
    repeat_timer timer;
    timer.start(1ms, [&] {
        if (++calls == 3)
            timer.stop();
    });
    // The timer counts as stopped as soon as the third callback calls stop, even if that callback
    // has not returned yet. The start below then waits for it.
    ASSERT_TRUE(WaitFor([&] { return !timer.isRunning(); }));
    timer.start(24h, [&] { ++calls; });
    EXPECT_TRUE(timer.isRunning());
    // The wait of 24 hours has to be broken off here, or the test would hang. As no interval has
    // passed, the count stays at 3.
    timer.stop();
    EXPECT_EQ(calls, 3);
}

TEST(RepeatTimer, ItsEndWaitsForTheCallThatStoppedIt) {
    // The callback and what it holds go with the thread, which must not outlive the timer.
    auto held = std::make_shared<int>();
    // Once `held` has moved into the callback, this expires only when the callback itself is
    // destroyed, which shows that the thread is done with it.
    std::weak_ptr<int> watch = held;
    std::promise<void> go;
    std::atomic<bool> stopped = false;
    {
        repeat_timer timer;
        // The future is shared because the callback has to be copyable to fit in std::function.
        timer.start(1ms, [&, held = std::move(held), wait = go.get_future().share()] {
            timer.stop();
            stopped = true;
            wait.wait();
            // A long tail, which the end of the timer has to wait for.
            std::this_thread::sleep_for(50ms);
        });
        // Makes sure that the callback has stopped its timer and is still running when the scope
        // ends, so that only the destructor is left to wait for it.
        EXPECT_TRUE(WaitFor([&] { return stopped.load(); }));
        go.set_value();
    }
    EXPECT_TRUE(watch.expired());
}

TEST(RepeatTimer, CanBeRestartedByItsOwnCallback) {
    std::atomic<int> first = 0;
    std::atomic<int> second = 0;
    repeat_timer timer;
    timer.start(1ms, [&] {
        if (++first == 2)
            timer.start(1ms, [&] { ++second; });
    });
    // Three calls show that the new run repeats. The old one was asked to stop during its second
    // call, so `first` stays at 2.
    ASSERT_TRUE(WaitFor([&] { return second >= 3; }));
    EXPECT_TRUE(timer.isRunning());
    timer.stop();
    EXPECT_EQ(first, 2);
}
