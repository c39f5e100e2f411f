/*
 * Runs WebRequest against a local HTTP server process and file addresses, and checks what reaches
 * the callback. Get only starts a transfer; WaitForResults waits for finished ones, and the
 * callback runs in a later engine step. Fetch wraps that cycle for a single request, while the
 * tests on dropped and offline requests drive it by hand. A request lives as long as its
 * WebRequest object, so the tests keep that object in scope for as long as they want an answer.
 */
#include "platform/net/WebRequest.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <optional>

#include "platform/core/Time.h"
#include "platform/device/Device.h"
#include "support/HttpServerProcess.h"
#include "support/SceneFixture.h"

namespace {

using platform::WebError;
using platform::WebRequest;
using platform::WebRequestOptions;
using platform::WebResponse;

class WebRequestTest : public testsupport::SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        // The stream is a temporary that closes at the end of the statement, so the file is
        // complete before a request can ask for it.
        std::ofstream(files.File("hello.txt")) << "hello";
        std::ofstream(files.File("config.json")) << R"({"a":1})";
    }
    void TearDown() override {
        // The offline flag sits on the shared Device, so it is reset here or later tests would
        // fail without reaching the server.
        platform::Device::Get().SetOffline(false);
        SceneFixture::TearDown();
    }

    struct Result {
        WebResponse response;
        int frame = 0;
    };

    // Starts a GET and steps the engine until its callback ran (at most 15 s of waiting on the server).
    std::optional<Result> Fetch(const std::string& url, WebRequestOptions options = {}) {
        std::optional<Result> got;
        const int asked = platform::Time().frameCount;
        // req is declared after got and so is destroyed first. As a dropped request never calls
        // back, a late answer cannot write into a dead local when the wait gives up.
        WebRequest req = WebRequest::Get(
            url,
            [&](const WebResponse& r) {
                got = Result{r, platform::Time().frameCount};
            },
            options);
        EXPECT_FALSE(got) << "delivered inside the call";
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(15);
        while (!got && std::chrono::steady_clock::now() < until) {
            // Sleeps up to 50 ms for a finished transfer instead of spinning; the Step after it is
            // what delivers the result.
            WebRequest::WaitForResults(std::chrono::milliseconds(50));
            Step();
        }
        if (got) {
            // The callback must run in a later frame than the one that asked.
            EXPECT_GT(got->frame, asked);
        }
        EXPECT_FALSE(req.pending());
        return got;
    }

    testsupport::TempDir files;
    // Declared after files because it needs that folder's path; members are destroyed in reverse,
    // so the server stops before its folder is removed.
    testsupport::HttpServerProcess server{files.path()};
};

TEST_F(WebRequestTest, AnswersAndFaultsMapToOneResultEach) {
    ASSERT_TRUE(server.running());
    WebRequestOptions quick;
    // Far below Fetch's 15 s, so the request's own timeout is what ends the wait.
    quick.totalTimeoutMs = 400;
    WebRequestOptions small;
    small.maxBytes = 1 << 20;
    struct Case {
        std::string url;
        WebRequestOptions options;
        WebError error;
        // The status is kept when a fault comes after an answer has begun, such as 200 for a body
        // over the limit or 302 for a refused redirect. It is 0 when no HTTP answer came, file
        // addresses included.
        long status;
        // HTTP errors keep the body the server sent; the other faults deliver none, not even a
        // partial one.
        std::string body;
    };
    const Case cases[] = {
        {server.Url("/hello.txt"), {}, WebError::None, 200, "hello"},
        {server.Url("/hop/3"), {}, WebError::None, 200, "arrived"},
        {server.Url("/status/500"), {}, WebError::Http, 500, "status 500"},
        {server.Url("/status/404"), {}, WebError::Http, 404, "status 404"},
        {server.Url("/slow/3000"), quick, WebError::Timeout, 0, ""},
        {server.Url("/hang"), quick, WebError::Timeout, 0, ""},
        {server.Url("/big/50"), small, WebError::TooLarge, 200, ""},
        {server.Url("/stream/50"), small, WebError::TooLarge, 200, ""},
        {server.Url("/loop"), {}, WebError::TooManyRedirects, 302, ""},
        {server.Url("/to-file"), {}, WebError::BadAddress, 302, ""},
        {"http://127.0.0.1:1/", {}, WebError::Connect, 0, ""},
        {"ftp://127.0.0.1/x", {}, WebError::BadAddress, 0, ""},
        {platform::FileUrl(files.File("config.json")), {}, WebError::None, 0, R"({"a":1})"},
        {platform::FileUrl(files.File("missing.json")), {}, WebError::Transport, 0, ""},
    };
    for (const Case& c : cases) {
        auto got = Fetch(c.url, c.options);
        ASSERT_TRUE(got) << c.url;
        EXPECT_EQ(got->response.error, c.error) << c.url << ": " << got->response.message;
        EXPECT_EQ(got->response.status, c.status) << c.url;
        EXPECT_EQ(got->response.body, c.body) << c.url;
        EXPECT_EQ(got->response.ok(), c.error == WebError::None) << c.url;
        // A message is present exactly when there is an error, so callers may log it without a
        // further check.
        EXPECT_EQ(got->response.message.empty(), c.error == WebError::None) << c.url;
    }
    EXPECT_EQ(WebRequest::InFlight(), 0u);
}

TEST_F(WebRequestTest, ThrottledAnswerKeepsItsRetryAfter) {
    ASSERT_TRUE(server.running());
    auto got = Fetch(server.Url("/status/429"));
    ASSERT_TRUE(got);
    EXPECT_EQ(got->response.status, 429);
    EXPECT_EQ(got->response.header("Retry-After"), "120");
    // A missing header reads as an empty string and is not an error.
    EXPECT_EQ(got->response.header("no-such-header"), "");
}

TEST_F(WebRequestTest, BytesArriveUnchanged) {
    ASSERT_TRUE(server.running());
    std::string blob;
    // 7919 is odd, so each run of 256 bytes holds every byte value once, zeros and line ends
    // included; text handling anywhere on the way would show.
    for (unsigned i = 0; i < 300000; ++i)
        blob.push_back(char(i * 7919u % 256u));
    std::ofstream(files.File("blob.bin"), std::ios::binary) << blob;
    for (const std::string& url : {server.Url("/blob.bin"), platform::FileUrl(files.File("blob.bin"))}) {
        auto got = Fetch(url);
        ASSERT_TRUE(got);
        ASSERT_TRUE(got->response.ok()) << got->response.message;
        // The size must be settled first: std::equal reads as many bytes from the answer as blob
        // has.
        ASSERT_EQ(got->response.bytes().size(), blob.size());
        EXPECT_TRUE(std::equal(blob.begin(), blob.end(), got->response.bytes().begin(),
                               [](char a, uint8_t b) { return uint8_t(a) == b; }));
    }
}

TEST_F(WebRequestTest, OfflineFailsEveryRequestOnTheNextFrame) {
    platform::Device::Get().SetOffline(true);
    // The server is never asked: even a listening one answers nothing offline.
    for (const std::string& url : {server.Url("/hello.txt"), platform::FileUrl(files.File("hello.txt"))}) {
        int calls = 0;
        WebError error = WebError::None;
        // req stays in scope until after the Step, since dropping it would silence the callback.
        WebRequest req = WebRequest::Get(url, [&](const WebResponse& r) {
            ++calls;
            error = r.error;
        });
        // The outcome is known at once, yet it still must not be delivered inside Get. One Step is
        // then enough, with no waiting on transfers.
        EXPECT_EQ(calls, 0);
        Step();
        EXPECT_EQ(calls, 1) << url;
        EXPECT_EQ(error, WebError::Offline);
    }
}

// Covers both ways to drop a request: the object going out of scope, and an explicit Cancel.
TEST_F(WebRequestTest, DroppedRequestNeverCallsBack) {
    ASSERT_TRUE(server.running());
    int calls = 0;
    {
        WebRequest req = WebRequest::Get(server.Url("/slow/300"), [&](const WebResponse&) { ++calls; });
        EXPECT_TRUE(req.pending());
    }
    WebRequest other = WebRequest::Get(server.Url("/slow/600"), [&](const WebResponse&) { ++calls; });
    other.Cancel();
    EXPECT_FALSE(other.pending());
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // Keeps stepping until both transfers have left the system, so that a wrong callback would
    // have had its chance to run before calls is checked.
    while (WebRequest::InFlight() > 0 && std::chrono::steady_clock::now() < until) {
        WebRequest::WaitForResults(std::chrono::milliseconds(50));
        Step();
    }
    EXPECT_EQ(WebRequest::InFlight(), 0u);
    EXPECT_EQ(calls, 0);
}

TEST_F(WebRequestTest, SlowTransfersRunSideBySide) {
    ASSERT_TRUE(server.running());
    // A hanging transfer does not hold back a quick one started after it.
    WebRequestOptions patient;
    // Long enough that the hanging request does not time out while the quick one is fetched.
    patient.totalTimeoutMs = 10000;
    // Declared before hang, so it outlives the request whose callback refers to it.
    bool hangDone = false;
    WebRequest hang = WebRequest::Get(
        server.Url("/hang"), [&](const WebResponse&) { hangDone = true; }, patient);
    auto got = Fetch(server.Url("/hello.txt"));
    ASSERT_TRUE(got);
    EXPECT_TRUE(got->response.ok());
    EXPECT_FALSE(hangDone);
    EXPECT_TRUE(hang.pending());
}

} // namespace
