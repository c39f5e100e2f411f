/*
 * Scene tests that drive a remote-config fetch from a local HTTP server into the stored
 * preferences and check what a good, bad, throttled, pending or offline fetch leaves there. The
 * fixture serves files from a temporary folder, boots the manager against a URL and steps frames
 * until the fetch is no longer pending. Results are judged by the six settings read back through
 * their getters and by the captured log lines. Client, offline flag and log capture are
 * process-wide, so teardown resets them.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <string>
#include <vector>

#include "foundation/Singleton.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/device/Device.h"
#include "platform/net/WebRequest.h"
#include "platform/sdk/RemoteConfigLocal.h"
#include "platform/storage/Prefs.h"
#include "services/FiBManager.h"
#include "services/HRemoteCfg.h"
#include "progress/ZuvRemoteCfgs.h"
#include "support/HttpServerProcess.h"
#include "support/SceneFixture.h"

namespace {

using platform::Log;
using platform::LogLevel;
using Zuv::ZuvRemoteCfgs;

// The six settings in the order the tests compare them.
struct Settings {
    // All six are plain ints filled by position, so a swapped pair would still compile; Read() and
    // the literals in the tests must keep this order.
    int firstLevel, firstSeconds, freqLevels, freqSeconds, rating, pleaseRate;
    bool operator==(const Settings&) const = default;
};
// Lets gtest print a failed comparison as "2,30,3,60,3,3" instead of raw bytes.
std::ostream& operator<<(std::ostream& os, const Settings& s) {
    return os << s.firstLevel << "," << s.firstSeconds << "," << s.freqLevels << "," << s.freqSeconds << ","
              << s.rating << "," << s.pleaseRate;
}

Settings Read() {
    return {ZuvRemoteCfgs::GetFirstAdLevel(),     ZuvRemoteCfgs::GetFirstAdSeconds(),
            ZuvRemoteCfgs::GetAdFequencyLevels(), ZuvRemoteCfgs::GetAdFequencySeconds(),
            ZuvRemoteCfgs::GetRatingPopUp(),      ZuvRemoteCfgs::GetPleaseRatePopUp()};
}

void Store(const Settings& s) {
    ZuvRemoteCfgs::SetFirstAdLevel(s.firstLevel);
    ZuvRemoteCfgs::SetFirstAdSeconds(s.firstSeconds);
    ZuvRemoteCfgs::SetAdFequencyLevels(s.freqLevels);
    ZuvRemoteCfgs::SetAdFequencySeconds(s.freqSeconds);
    ZuvRemoteCfgs::SetRatingPopUp(s.rating);
    ZuvRemoteCfgs::SetPleaseRatePopUp(s.pleaseRate);
}

class RemoteConfigTest : public testsupport::SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        Log::SetEnabled(true);
        Log::SetCapture([this](LogLevel level, std::string_view line) {
            lines.emplace_back(line);
            if (level == LogLevel::Warning) ++warnings;
        });
    }
    // The capture lambda holds `this`, so it has to go before the fixture does. The offline flag
    // would otherwise carry over into the next test.
    void TearDown() override {
        Log::SetCapture(nullptr);
        Log::SetEnabled(false);
        platform::Device::Get().SetOffline(false);
        SceneFixture::TearDown();
        platform::RemoteConfigClient::Set(nullptr);
    }

    // The temporary stream closes at the end of the statement, so the body is on disk before any
    // request can ask for it.
    void Serve(const std::string& name, const std::string& body) { std::ofstream(files.File(name)) << body; }

    // Boots the manager against `url` as a start-up would and steps until its fetch has been handled.
    void BootAndFetch(const std::string& url, int timeoutMs = 3000) {
        platform::RemoteConfigClient::Set(std::make_unique<platform::RemoteConfigLocal>(url, timeoutMs));
        platform::GameObject::Create("GFiBManager")->AddComponent<Zuv::FiBManager>();
        Step(62); // the fetch starts one second after the first frame
        ASSERT_TRUE(Has("Fetching data..."));
        // The server answers in real time, not in frames, so the limit is wall-clock: a fetch that
        // hangs fails the assertion below instead of blocking the run.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(15);
        while (Zuv::HRemoteCfg::IsPending() && std::chrono::steady_clock::now() < until) {
            // Sleeps up to 50 ms for a result, then steps a frame so that the result can be
            // handled; stepping alone would spin.
            platform::WebRequest::WaitForResults(std::chrono::milliseconds(50));
            Step();
        }
        ASSERT_FALSE(Zuv::HRemoteCfg::IsPending());
    }

    bool Has(const std::string& line) const {
        for (auto& l : lines)
            if (l == line) return true;
        return false;
    }
    // rfind from position 0 can match only at the start. Meant for lines that end in a time, which
    // Has() could not name in full.
    bool HasPrefix(const std::string& prefix) const {
        for (auto& l : lines)
            if (l.rfind(prefix, 0) == 0) return true;
        return false;
    }

    testsupport::TempDir files;
    // Takes the folder's path, so `files` must be declared first; destruction in reverse order
    // also stops the server before the folder goes.
    testsupport::HttpServerProcess server{files.path()};
    std::vector<std::string> lines;
    int warnings = 0;
};

TEST_F(RemoteConfigTest, FirstLaunchWithoutNetworkReadsTheDefaults) {
    EXPECT_EQ(Read(), (Settings{1, 40, 1, 40, 2, 5}));
    EXPECT_EQ(ZuvRemoteCfgs::GetDefaultAd(), 0);
    platform::Device::Get().SetOffline(true);
    BootAndFetch(server.Url("/remote.json"));
    EXPECT_EQ(Read(), (Settings{1, 40, 1, 40, 2, 5}));
    EXPECT_TRUE(Has("Fetch encountered an error."));
    EXPECT_TRUE(Has("Fetch failed for unknown reason"));
}

TEST_F(RemoteConfigTest, FetchedValuesLandInThePreferencesAndOutliveTheProcess) {
    ASSERT_TRUE(server.running());
    // Values unlike the defaults 1,40,1,40,2,5, so a key that kept its stored value can be told
    // from one that fell back to its default.
    Store({3, 30, 3, 30, 3, 3});
    // Not 32-bit integers: a text, a fraction, a value past 2^31 and a boolean are skipped key by key.
    Serve("remote.json", R"({"first_ad_level":2,"ad_frequency_seconds":60,"rating_pop_up":"7",
        "please_rate_pop_up":1.5,"first_ad_seconds":4294967296,"ad_frequency_levels":true,"defaulf_ad":9})");
    BootAndFetch(server.Url("/remote.json"));
    // Only the two valid keys move: first level 3 to 2 and frequency seconds 30 to 60. 4294967296
    // is 2^32, which would have become 0 if cut to 32 bits; the stored 30 stays.
    EXPECT_EQ(Read(), (Settings{2, 30, 3, 60, 3, 3}));
    EXPECT_EQ(ZuvRemoteCfgs::GetDefaultAd(), 0); // neither registered nor read from the client
    for (const char* want :
         {"RemoteConfig configured and ready!", "Fetching data...", "Fetch completed successfully!",
          "first_ad_level 2", "first_ad_seconds 30", "ad_frequency_levels 3", "ad_frequency_seconds 60",
          "rating_pop_up 3", "please_rate_pop_up 3", "Added remote key: first_ad_seconds"})
        EXPECT_TRUE(Has(want)) << want;
    EXPECT_TRUE(HasPrefix("Remote data loaded and ready (last fetch time "));
    EXPECT_EQ(warnings, 1) << "one line names the skipped keys";

    // The next launch, offline, reads what the last fetch stored.
    platform::Prefs::Close();
    platform::Device::Get().SetOffline(true);
    EXPECT_EQ(ZuvRemoteCfgs::GetFirstAdLevel(), 2);
    EXPECT_EQ(ZuvRemoteCfgs::GetAdFequencySeconds(), 60);
}

TEST_F(RemoteConfigTest, BadAnswersKeepTheLastGoodValuesWithOneLine) {
    ASSERT_TRUE(server.running());
    // Three kinds of unusable body: JSON cut off midway, and two valid documents whose top level
    // is not an object.
    Serve("broken.json", R"({"first_ad_level":2,)");
    Serve("list.json", R"([{"first_ad_level":2}])");
    Serve("number.json", "7");
    struct Case {
        std::string path;
        const char* outcome; // the line after "Fetch encountered an error."
    };
    const Case cases[] = {
        {"/status/429", "Fetch throttled until "},
        {"/status/500", "Fetch failed for unknown reason"},
        {"/hang", "Fetch failed for unknown reason"},
        {"/slow/2000", "Fetch failed for unknown reason"},
        {"/broken.json", "Fetch failed for unknown reason"},
        {"/list.json", "Fetch failed for unknown reason"},
        {"/number.json", "Fetch failed for unknown reason"},
        {"/loop", "Fetch failed for unknown reason"},
        {"/big/50", "Fetch failed for unknown reason"},
        {"/missing.json", "Fetch failed for unknown reason"},
    };
    // Differs from the defaults in all six fields, so a failed fetch that reset even one of them
    // would show.
    const Settings lastGood{4, 50, 2, 70, 3, 6};
    for (const Case& c : cases) {
        Store(lastGood);
        lines.clear();
        warnings = 0;
        // 500 ms in place of the default 3000 keeps a case that runs into the timeout short.
        BootAndFetch(server.Url(c.path), 500);
        EXPECT_EQ(Read(), lastGood) << c.path;
        EXPECT_TRUE(Has("Fetch encountered an error.")) << c.path;
        EXPECT_TRUE(HasPrefix(c.outcome)) << c.path;
        EXPECT_EQ(warnings, 1) << c.path;
        EXPECT_TRUE(Has("ad_frequency_seconds 70")) << c.path; // stored again, unchanged
        // Next case: a fresh process.
        host.reset();
        // The host was built on a reference to the engine, so it goes first and the engine second;
        // they are rebuilt the other way round. SetUp does not run again inside the loop, so the
        // log capture stays in place.
        engine.reset();
        Zuv::ResetAllSingletons();
        engine = std::make_unique<platform::Engine>();
        host = std::make_unique<platform::HeadlessHost>(*engine);
    }
}

TEST_F(RemoteConfigTest, ThrottledClientDoesNotAskAgainUntilRetryAfter) {
    ASSERT_TRUE(server.running());
    auto client = std::make_unique<platform::RemoteConfigLocal>(server.Url("/status/429"), 2000);
    // Ownership moves to RemoteConfigClient on the next line; this pointer stays usable as long as
    // that client is the one set.
    auto* raw = client.get();
    platform::RemoteConfigClient::Set(std::move(client));
    // Called directly, without the manager, so there is no one-second delay to step through.
    Zuv::HRemoteCfg::FetchData();
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (Zuv::HRemoteCfg::IsPending() && std::chrono::steady_clock::now() < until) {
        platform::WebRequest::WaitForResults(std::chrono::milliseconds(50));
        Step();
    }
    const auto info = raw->info();
    EXPECT_EQ(info.lastFetchStatus, platform::LastFetchStatus::Failure);
    EXPECT_EQ(info.lastFetchFailureReason, platform::FetchFailureReason::Throttled);
    const auto now =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    // The end time is in milliseconds, hence the division. `now` is read a little after the reply
    // arrived, and the tolerance of 5 s covers that gap.
    EXPECT_NEAR(double(info.throttledEndTimeMs / 1000), double(now + 120), 5); // Retry-After: 120
    // Asked again at once: refused without a request, still throttled, on the next frame.
    lines.clear();
    Zuv::HRemoteCfg::FetchData();
    // The refusal itself counts as one in flight until the next frame delivers it, so callers get
    // their answer later, as with a real reply.
    EXPECT_EQ(platform::WebRequest::InFlight(), 1u);
    Step();
    EXPECT_FALSE(Zuv::HRemoteCfg::IsPending());
    EXPECT_TRUE(HasPrefix("Fetch throttled until "));
}

TEST_F(RemoteConfigTest, FetchStillPendingLeavesThePreferencesAlone) {
    ASSERT_TRUE(server.running());
    Serve("remote.json", R"({"first_ad_level":6})");
    platform::RemoteConfigClient::Set(std::make_unique<platform::RemoteConfigLocal>(server.Url("/slow/300")));
    Zuv::HRemoteCfg::FetchData();
    // The second call must neither replace the first nor end the wait: its "still pending" line
    // appears after one step while IsPending() stays true.
    Zuv::HRemoteCfg::FetchData(); // while the first is on its way
    Step();
    EXPECT_TRUE(Has("Latest Fetch call still pending."));
    EXPECT_TRUE(Zuv::HRemoteCfg::IsPending());
    // Has to be checked before the loop below, which lets the first fetch finish and its value be
    // stored.
    EXPECT_FALSE(platform::Prefs::HasKey(ZuvRemoteCfgs::remoteFirst_ad_level));
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Sees the slow request through, so that it is not still running when the fixture is torn
    // down.
    while (Zuv::HRemoteCfg::IsPending() && std::chrono::steady_clock::now() < until) {
        platform::WebRequest::WaitForResults(std::chrono::milliseconds(50));
        Step();
    }
    EXPECT_FALSE(Zuv::HRemoteCfg::IsPending());
}

TEST(RemoteConfigKeys, FirstRegistrationWins) {
    // Registered defaults are static and outlast a test. Clearing them first keeps earlier
    // registrations from winning over the 3, and clearing them at the end leaves nothing for later
    // tests.
    Zuv::FiBManager::ResetStatics();
    Zuv::FiBManager::AddDefaultRemoteCfg("first_ad_level", 3);
    Zuv::FiBManager::AddDefaultRemoteCfg("first_ad_level", 9);
    // The second call, with 9, is dropped without replacing the value: the key still maps to 3.
    EXPECT_EQ(Zuv::FiBManager::RemoteConfigDefaults().at("first_ad_level"), 3);
    Zuv::FiBManager::ResetStatics();
}

} // namespace
