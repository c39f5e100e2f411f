// Cross promotion against real servers on 127.0.0.1: nginx serving a folder for the normal path (the list,
// its hostile entries, the cache on the next launches) and a scripted server for faults (flaky, dead,
// truncated and non-video answers, lists that fail). Clips are made by ffmpeg.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>

#include "foundation/Singleton.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/SessionState.h"
#include "platform/net/WebRequest.h"
#include "platform/storage/Files.h"
#include "platform/storage/Paths.h"
#include "platform/video/VideoPlayer.h"
#include "services/ZuvCrossPromotionHandler.h"
#include "services/ZuvDownloadBase.h"
#include "services/ZuvDownloadImage.h"
#include "services/ZuvStreamVideo.h"
#include "support/LocalFileHost.h"
#include "support/SceneFixture.h"
#include "support/TestClips.h"

using namespace platform;
using namespace Zuv;
using testsupport::ScriptedHttpServer;
namespace fs = std::filesystem;

namespace {

// Runs the handler from an empty or prepared cache through list download, parsing, video downloads
// and saving, and checks what it offers, what it asked the server for and what is left on disk.
// Launch acts as one start of the game: it drops the engine and the singletons but keeps the data
// folder, so the cache is what carries over between launches. Log lines are captured for counting
// and reset by Launch. The last two tests need no server: they check where the cache folder lies
// and which files trimming removes.
const std::string FILES = "/site/zuvgames/files/";

// Keeps the handler's order, so comparisons also check that apps stay in list order.
std::vector<std::string> Names(const ZuvCrossPromotionHandler& h) {
    std::vector<std::string> out;
    for (const auto& a : h.m_apps)
        out.push_back(a->m_name);
    return out;
}

// Reads raw bytes, so videos and images can be compared whole; a file that cannot be opened gives
// an empty string.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

class CrossPromotionTest : public testsupport::SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        Log::SetEnabled(true);
        // The line is a view into the logger's text, so it is copied. The callback holds this
        // fixture and has to be removed before the fixture goes.
        Log::SetCapture([this](LogLevel, std::string_view line) { logs.emplace_back(line); });
        ASSERT_TRUE(testsupport::MakeClip(clip, testsupport::FlatFrames({{220, 30, 30}, {220, 30, 30}}), 10));
    }
    void TearDown() override {
        Log::SetCapture(nullptr);
        Log::SetEnabled(false);
        // The host setting is static and outlives the handler, so it is put back for the tests
        // that follow.
        ZuvCrossPromotionHandler::SetHost("");
        SceneFixture::TearDown();
    }
    // One start of the game: a fresh engine on the same data folder, run until every entry had its turn.
    ZuvCrossPromotionHandler& Launch(const std::string& url) {
        // The host was built on the engine and goes first. Resetting the singletons then drops
        // what the last handler had in memory, and pointers to it are no longer valid.
        host.reset();
        engine.reset();
        ResetAllSingletons();
        engine = std::make_unique<Engine>();
        host = std::make_unique<HeadlessHost>(*engine);
        // Counts made with LogCount after a launch cover that launch alone.
        logs.clear();
        // The address is set before the handler is initialized, so its first request already goes
        // to the test server.
        ZuvCrossPromotionHandler::SetHost(url);
        ZuvCrossPromotionHandler::Initialize();
        ZuvCrossPromotionHandler* h = ZuvCrossPromotionHandler::Instance();
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        // A frame is stepped, then up to 20 ms are spent waiting for network results. The 30
        // second limit turns a hang into a failed expectation.
        while (!h->IsDone() && std::chrono::steady_clock::now() < until) {
            Step();
            WebRequest::WaitForResults(std::chrono::milliseconds(20));
        }
        // EXPECT is used because a fatal assertion can't be placed in a function that returns a
        // value.
        EXPECT_TRUE(h->IsDone()) << "the downloads did not end";
        return *h;
    }
    int LogCount(const std::string& part) const {
        return static_cast<int>(std::count_if(logs.begin(), logs.end(), [&](const std::string& l) {
            return l.find(part) != std::string::npos;
        }));
    }
    std::vector<std::string> CacheFiles() const {
        std::vector<std::string> out;
        // Takes in .part files as well, so a temporary file left behind shows up in the
        // comparison. The result is sorted because a directory is listed in no fixed order.
        for (const auto& e : fs::directory_iterator(ZuvDownloadBase::CacheFolder()))
            if (e.path().filename().string().rfind("crosspromotion_", 0) == 0 ||
                e.path().extension() == ".part")
                out.push_back(e.path().filename().string());
        std::sort(out.begin(), out.end());
        return out;
    }

    // Declared before clip, whose initial value is a path inside this folder.
    testsupport::TempDir www;
    std::string clip = www.File("clip.mp4");
    std::vector<std::string> logs;
};

TEST_F(CrossPromotionTest, ListFromNginxCachesTheVideosAndLaterLaunchesUseTheCache) {
    fs::create_directories(www.path() + FILES);
    // Longer than the 255 bytes that common file systems allow for one file name.
    const std::string longName(300, 'n');
    // Eight entries: two that should be offered, one with a version that is no number, four whose
    // names can't serve as a file name in the cache folder, and vorlix.snake. Quotes let a name
    // hold a space.
    std::ofstream(www.path() + FILES + "applist_android_video.txt") << "APPLIST\n{\n"
                                                                       "APP ballz com.zuv.ballz 3\n"
                                                                       "APP vorlix.snake com.zuv.vorlix 1\n"
                                                                       "APP badversion com.zuv.bad x\n"
                                                                       "APP ../x com.evil.up 1\n"
                                                                       "APP .. com.evil.dots 1\n"
                                                                       "APP a/b com.evil.sub 1\n"
                                                                       "APP "
                                                                    << longName
                                                                    << " com.evil.long 1\n"
                                                                       "APP \"two words\" com.zuv.two 2\n"
                                                                       "}\n";
    fs::copy_file(clip, www.path() + FILES + "ballz.mp4");
    fs::copy_file(clip, www.path() + FILES + "two words.mp4");
    testsupport::TempDir work;
    testsupport::NginxFileHost nginx(www.path(), work.path());
    ASSERT_TRUE(nginx.running()) << "nginx did not start";

    // A pointer rather than a reference, because a later launch destroys this handler and h must
    // be set to the new one.
    ZuvCrossPromotionHandler* h = &Launch(nginx.Url());
    EXPECT_TRUE(h->m_finished);
    EXPECT_EQ(h->m_tempList.size(), 7u); // every entry but the one whose version is not a number
    // Of the seven entries kept, four are skipped for their names and vorlix.snake is left out
    // too, which leaves two.
    EXPECT_EQ(Names(*h), (std::vector<std::string>{"ballz", "two words"}));
    EXPECT_TRUE(h->IsAvailable());
    // With two apps, 3 modulo 2 is 1, the second app.
    EXPECT_EQ(h->GetApp(3)->m_name, "two words"); // taken modulo the number of apps
    // The file name is built from the app's name and its version, here 3, so a raised version in
    // the list leads to a new file.
    EXPECT_EQ(*h->GetApp(0)->m_videoPath,
              Files::Join(ZuvDownloadBase::CacheFolder(), "crosspromotion_ballz_3.mp4"));
    EXPECT_EQ(CacheFiles(),
              (std::vector<std::string>{"crosspromotion_applist.txt", "crosspromotion_ballz_3.mp4",
                                        "crosspromotion_two words_2.mp4"}));
    EXPECT_EQ(ReadFile(*h->GetApp(0)->m_videoPath), ReadFile(clip));
    EXPECT_EQ(LogCount("Cross promotion: skipping app"), 4); // ../x, .., a/b and the long name: one line each
    EXPECT_EQ(LogCount("ballz loaded"), 1);
    // One line for each of the two videos; saving the list does not log this text.
    EXPECT_EQ(LogCount("SAVING DONE  "), 2);
    // The list comes first, then the videos in list order. The rejected names and vorlix.snake
    // cause no request, and the space is sent as %20.
    EXPECT_EQ(nginx.Requests(), (std::vector<std::string>{
                                    "GET " + FILES + "applist_android_video.txt?attredirects=0&d=1 HTTP/1.1",
                                    "GET " + FILES + "ballz.mp4?attredirects=0&d=1 HTTP/1.1",
                                    "GET " + FILES + "two%20words.mp4?attredirects=0&d=1 HTTP/1.1"}));

    // Next launch, same list: the videos come from the cache, only the list is fetched.
    h = &Launch(nginx.Url());
    EXPECT_EQ(Names(*h), (std::vector<std::string>{"ballz", "two words"}));
    // The three requests of the first launch plus one for the list.
    EXPECT_EQ(nginx.Requests().size(), 4u);
    EXPECT_EQ(LogCount("SAVING"), 0);

    // And with the host gone, the cached list and videos still make the apps available.
    nginx.Stop();
    h = &Launch(nginx.Url());
    EXPECT_TRUE(h->IsAvailable());
    EXPECT_EQ(Names(*h), (std::vector<std::string>{"ballz", "two words"}));
    EXPECT_EQ(LogCount("using the cached list"), 1);
}

TEST_F(CrossPromotionTest, FaultyVideosAreRetriedFiveTimesAndNeverCachedHalfWritten) {
    const std::string video = ReadFile(clip);
    ScriptedHttpServer server([&](const std::string& path, int hit) -> std::string {
        if (path == FILES + "applist_android_video.txt")
            return ScriptedHttpServer::Ok(
                "APPLIST\n{\nAPP flaky f 1\nAPP dead d 1\nAPP cut c 1\nAPP html h 1\n"
                "APP good g 1\n}\n",
                "text/plain");
        // hit counts from 0: hits 0 to 3 get an error and the fifth request, hit 4, gets the
        // video, which is the last try allowed.
        if (path == FILES + "flaky.mp4")
            return hit < 4 ? ScriptedHttpServer::Status(500) : ScriptedHttpServer::Ok(video);
        if (path == FILES + "dead.mp4") return ScriptedHttpServer::Status(503);
        if (path == FILES + "cut.mp4") return ScriptedHttpServer::Truncated(video);
        // The status is a success here, so it is the content that has to be turned down.
        if (path == FILES + "html.mp4") return ScriptedHttpServer::Ok("<html>moved</html>", "text/html");
        if (path == FILES + "good.mp4") return ScriptedHttpServer::Ok(video);
        return ScriptedHttpServer::Status(404);
    });
    ZuvCrossPromotionHandler& h = Launch(server.Url());
    // good stands last in the list, which shows that the entries that failed before it did not end
    // the queue.
    EXPECT_EQ(Names(h), (std::vector<std::string>{"flaky", "good"}));
    struct Case {
        const char* name;
        int hits;
    };
    // The three that fail for good stop after five requests, and a video that arrives whole is
    // asked for once.
    for (auto [name, hits] :
         {Case{"flaky", 5}, Case{"dead", 5}, Case{"cut", 5}, Case{"html", 5}, Case{"good", 1}})
        EXPECT_EQ(server.Hits(FILES + name + ".mp4"), hits) << name;
    // Only complete, playable videos take a cache name; no temporary file stays behind.
    EXPECT_EQ(CacheFiles(),
              (std::vector<std::string>{"crosspromotion_applist.txt", "crosspromotion_flaky_1.mp4",
                                        "crosspromotion_good_1.mp4"}));
}

TEST_F(CrossPromotionTest, ListsThatFailOrDoNotParseGiveNoApps) {
    struct Case {
        const char* what;
        std::string answer;
        bool finished; // the list came in (and was read)
        int hits;
    };
    // Framed like a real list, so that its size is what gets it refused.
    const std::string big = "APPLIST\n{\n" + std::string(70 * 1024, '#') + "\n}\n";
    // A list that did not arrive properly is asked for five times and leaves m_finished false. One
    // that arrives but can't be parsed is final after a single request: m_finished is true and
    // there are no apps.
    for (const Case& c :
         {Case{"server error", ScriptedHttpServer::Status(500), false, 5},
          Case{"above the size cap", ScriptedHttpServer::Ok(big), false, 5},
          Case{"truncated", ScriptedHttpServer::Truncated("APPLIST\n{\nAPP a b 1\n}\n"), false, 5},
          Case{"not the tag format", ScriptedHttpServer::Ok("\n<html>APP a b 1</html>"), true, 1}}) {
        // The same answer is given for any path, so a request for a video would be counted by the
        // check on Paths below.
        ScriptedHttpServer server([&](const std::string&, int) { return c.answer; });
        ZuvCrossPromotionHandler& h = Launch(server.Url());
        EXPECT_EQ(h.m_finished, c.finished) << c.what;
        EXPECT_FALSE(h.IsAvailable()) << c.what;
        EXPECT_EQ(server.Hits(FILES + "applist_android_video.txt"), c.hits) << c.what;
        EXPECT_EQ(server.Paths().size(), static_cast<size_t>(c.hits)) << c.what; // no video was asked for
    }
}

TEST_F(CrossPromotionTest, ACachedVideoThatDoesNotPlayIsDeletedAndFetchedAgainNextLaunch) {
    const std::string video = ReadFile(clip);
    ScriptedHttpServer server([&](const std::string& path, int) {
        if (path == FILES + "applist_android_video.txt")
            return ScriptedHttpServer::Ok("APPLIST\n{\nAPP good g 1\n}\n");
        return ScriptedHttpServer::Ok(video);
    });
    // Has to match the name the handler builds for app good in version 1, or the planted file
    // would not be found.
    const std::string cached = Files::Join(ZuvDownloadBase::CacheFolder(), "crosspromotion_good_1.mp4");
    ASSERT_TRUE(Files::WriteAllText(cached, "damaged"));
    ZuvCrossPromotionHandler* h = &Launch(server.Url());
    ASSERT_TRUE(h->IsAvailable()); // a cached file is taken without a look at its content
    EXPECT_EQ(server.Hits(FILES + "good.mp4"), 0);

    auto* stream = GameObject::Create("Video")->AddComponent<ZuvStreamVideo>();
    // Playing is what reveals the damage: the file can't be opened as a video and is deleted.
    stream->PlayVideo(cached, true);
    // Deleting takes some frames, so the loop steps until the file is gone, 600 times at most.
    for (int i = 0; i < 600 && Files::Exists(cached); ++i) {
        Step();
        WebRequest::WaitForResults(std::chrono::milliseconds(1));
    }
    EXPECT_FALSE(Files::Exists(cached));
    EXPECT_FALSE(h->IsAvailable()); // its app is dropped for this run

    // With the file gone, this launch finds no cached video and makes the first request for it.
    h = &Launch(server.Url());
    EXPECT_EQ(server.Hits(FILES + "good.mp4"), 1);
    EXPECT_TRUE(h->IsAvailable());
    // The planted "damaged" text has been replaced by the server's bytes.
    EXPECT_EQ(ReadFile(cached), video);
}

TEST_F(CrossPromotionTest, ImagesAreCachedAndReadBackFromTheCacheFile) {
    Texture icon(4, 2, Color(1, 0, 0, 1));
    const std::vector<uint8_t> png = icon.EncodeToPNG();
    // The server's answer function may run on another thread while the test changes this flag. It
    // is declared before the server, so it also outlives it.
    std::atomic<bool> serverUp{true};
    ScriptedHttpServer server([&](const std::string&, int) {
        return serverUp ? ScriptedHttpServer::Ok(std::string(png.begin(), png.end()), "image/png")
                        : ScriptedHttpServer::Status(500);
    });
    const std::string url = server.Url() + "/icon.png";
    const std::string cached = Files::Join(ZuvDownloadBase::CacheFolder(), "icon_1.png");
    // Each call uses a new downloader, so a second success can't come from an earlier object's
    // texture. The wait ends after 3000 turns of at most 5 ms, about 15 seconds, plus the frames.
    auto fetch = [&] {
        auto* d = GameObject::Create("ImageDownloader")->AddComponent<ZuvDownloadImage>();
        d->StartCoroutine(d->DownLoad(url, "icon_1", true));
        for (int i = 0; i < 3000 && d->IsWaiting(); ++i) {
            Step();
            WebRequest::WaitForResults(std::chrono::milliseconds(5));
        }
        return d;
    };
    ZuvDownloadImage* d = fetch();
    ASSERT_TRUE(d->IsSuccess());
    EXPECT_EQ(d->m_texture->width(), 4);
    EXPECT_TRUE(Files::Exists(cached));
    EXPECT_EQ(LogCount("SAVING DONE  " + url + " to " + cached), 1);

    serverUp = false; // from now on only the cache can answer
    logs.clear();
    d = fetch();
    EXPECT_TRUE(d->IsSuccess());
    // The log names the cache file as the source, and the hit count below stays at 1, so the
    // server was not asked at all.
    EXPECT_EQ(LogCount("TRYING FROM CACHE " + url + "  file file://" + cached), 1);
    EXPECT_EQ(server.Hits("/icon.png"), 1);

    // A damaged cache file is dropped and the network asked instead.
    ASSERT_TRUE(Files::WriteAllText(cached, "not a png"));
    serverUp = true;
    d = fetch();
    EXPECT_TRUE(d->IsSuccess());
    // One request from the first fetch and one after the damaged file; the fetch in between made
    // none.
    EXPECT_EQ(server.Hits("/icon.png"), 2);
    // The new download has also overwritten the damaged file, so the next read from the cache
    // would work.
    EXPECT_EQ(ReadFile(cached), std::string(png.begin(), png.end()));
}

} // namespace

// The maker's shared cache is only for the platform's own folder; any folder the player names keeps
// its cache inside, whatever its name. An empty XDG_DATA_HOME counts as unset.
TEST(CrossPromotionCache, SharedFolderOnlyForThePlatformDefault) {
    testsupport::TempDir home;
    SessionState session;
    const char* oldHome = std::getenv("HOME");
    // Copied, because setenv below can make the pointer from getenv invalid. The copy is put back
    // at the end.
    const std::string keepHome = oldHome ? oldHome : "";
    // The first two rows expect the chosen folder itself, even when its last part is the product's
    // name. The others expect Zuv inside the data folder: under XDG_DATA_HOME when it has a value,
    // otherwise under .local/share in HOME.
    const struct {
        const char* name;
        std::string chosen; // empty: the platform's folder
        std::string xdg;    // XDG_DATA_HOME
        std::string cache;
    } cases[] = {
        {"chosen, product name inside", home.File("VorlixSaves/p1"), "", home.File("VorlixSaves/p1")},
        {"chosen, named like the product", home.File("Vorlix"), "", home.File("Vorlix")},
        {"platform folder", "", home.File("xdg"), home.File("xdg/Zuv")},
        {"platform folder, empty XDG_DATA_HOME", "", "", home.File(".local/share/Zuv")},
    };
    ::setenv("HOME", home.path().c_str(), 1);
    for (const auto& c : cases) {
        ::setenv("XDG_DATA_HOME", c.xdg.c_str(), 1);
        // Set after the environment, so an empty choice is worked out from this row's values.
        Paths::SetPersistentDataPath(c.chosen);
        EXPECT_EQ(ZuvDownloadBase::CacheFolder(), c.cache) << c.name;
    }
    ::unsetenv("XDG_DATA_HOME");
    ::setenv("HOME", keepHome.c_str(), 1);
}

// The cache keeps at most its count and bytes, dropping the least recently used first, and never the
// file just written.
TEST(CrossPromotionCache, TrimDropsTheOldestBeyondCountAndBytes) {
    testsupport::TempDir dir;
    SessionState session;
    Paths::SetPersistentDataPath(dir.path());
    const auto now = fs::file_time_type::clock::now();
    // Makes a file of a given size and age. The time is set last, since writing and resizing would
    // both move it to the present.
    auto put = [&](const std::string& name, uintmax_t bytes, int ageSeconds) {
        const std::string path = dir.File(name);
        std::ofstream(path) << "x";
        fs::resize_file(path, bytes);
        fs::last_write_time(path, now - std::chrono::seconds(ageSeconds));
        return path;
    };
    const size_t over = ZuvDownloadBase::MAX_CACHE_FILES + 3;
    // App 0 is the oldest at 100 seconds and the age falls by one per app, so with three files too
    // many it is apps 0, 1 and 2 that go.
    for (size_t i = 0; i < over; ++i)
        put("crosspromotion_app" + std::to_string(i) + "_1.mp4", 1000, 100 - static_cast<int>(i));
    // Older than the videos, so it would be dropped first if it counted, and app 3 must not be
    // lost on its account.
    put("crosspromotion_applist.txt", 10, 1000); // the list is not a cached video
    ZuvDownloadBase::TrimCache();
    for (size_t i = 0; i < over; ++i)
        EXPECT_EQ(Files::Exists(dir.File("crosspromotion_app" + std::to_string(i) + "_1.mp4")), i >= 3) << i;
    EXPECT_TRUE(Files::Exists(dir.File("crosspromotion_applist.txt")));

    // Three big videos past the byte bound: the oldest go, the newest written one stays even if oldest.
    const uintmax_t big = ZuvDownloadBase::MAX_CACHE_BYTES / 2;
    // Three files of half the bound each. kept is by far the oldest and would go first if its path
    // were not passed to TrimCache.
    const std::string kept = put("crosspromotion_kept_1.mp4", big, 5000);
    put("crosspromotion_big1_1.mp4", big, 400);
    put("crosspromotion_big2_1.mp4", big, 300);
    // Dropping big1 still leaves two halves plus the small files from above, which is over the
    // bound, so big2 goes as well.
    ZuvDownloadBase::TrimCache(kept);
    EXPECT_TRUE(Files::Exists(kept));
    EXPECT_FALSE(Files::Exists(dir.File("crosspromotion_big1_1.mp4")));
    EXPECT_FALSE(Files::Exists(dir.File("crosspromotion_big2_1.mp4")));
}
