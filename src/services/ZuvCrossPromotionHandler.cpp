/*
 * Fetches a list of apps and then a video for each usable entry, and answers which of them can be
 * promoted. Awake prepares the two downloaders, Start runs StartDownload, and that coroutine fills
 * m_tempList before it launches DownloadVideos, which appends to m_apps as videos succeed.
 * m_finished means the list has been read, while m_videosDone means nothing more will be tried, so
 * apps can be available before the second is set. Host and page-opening choices live in session
 * state, the home check in engine state.
 */
#include "services/ZuvCrossPromotionHandler.h"

#include <algorithm>
#include <cstdlib>
#include <exception>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/SessionState.h"
#include "platform/device/Device.h"
#include "platform/storage/Files.h"
#include "services/UIZuvCrossPromotion.h"
#include "services/ZuvDownloadText.h"
#include "services/ZuvDownloadVideo.h"

namespace Zuv {

using namespace platform;

namespace {
struct HostChoice {
    std::string host; // the launch's own, else the environment's, else the build's
};
// Returns a reference into the session's state, so SetHost writes the same string that Host reads;
// an empty string means no override.
std::string& HostOverride() { return platform::SessionState::Current().Get<HostChoice>().host; }

// Downloaded text in a log line: control characters would forge or break lines.
std::string Printable(const std::string& s) {
    // Cuts to 80 bytes before replacing, so an 81-byte name gives 80 bytes plus "...". The
    // unsigned cast below keeps bytes of 128 and above, which a signed char would hold as negative
    // numbers and lose to '?'.
    std::string out = s.substr(0, 80);
    for (char& c : out)
        if (static_cast<unsigned char>(c) < 32 || c == 127) c = '?';
    return s.size() > 80 ? out + "..." : out;
}
} // namespace

std::string ZuvCrossPromotionHandler::Host() {
    const char* env = std::getenv("VORLIX_PROMO_HOST");
    // An empty environment variable counts as unset, so it falls through to the build's host.
    std::string h = !HostOverride().empty() ? HostOverride() : env && *env ? env : VORLIX_PROMO_HOST;
    // The default list and video paths begin with '/', so trailing slashes are removed to avoid a
    // doubled one; a host ending in "//" loses both.
    while (!h.empty() && h.back() == '/')
        h.pop_back();
    return h;
}

// The local struct gives this flag a state type of its own, apart from HostChoice. Callers get a
// reference, so Update can clear the request once it has been served.
bool& ZuvCrossPromotionHandler::OpenPageWhenAvailable() {
    struct Flag {
        bool open = false;
    };
    return platform::SessionState::Current().Get<Flag>().open;
}

void ZuvCrossPromotionHandler::SetHost(std::string host) {
    HostOverride() = std::move(host);
}
std::string ZuvCrossPromotionHandler::URL() {
    return Host() + VORLIX_PROMO_LIST_PATH;
}
std::string ZuvCrossPromotionHandler::URL_ROOT() {
    return Host() + VORLIX_PROMO_VIDEO_PATH;
}

void ZuvCrossPromotionHandler::Awake() {
    // Desktop stand-in for the package manager: the build may name apps to count as installed.
    std::string installed = VORLIX_INSTALLED_APPS;
    if (!installed.empty()) {
        std::vector<std::string> ids;
        // Splits at commas and drops empty items. For "a,,b", at goes 0, 2, 3 and 5, giving "a"
        // and "b"; the min turns a missing comma into the end of the string, so the last item is
        // taken and the loop ends.
        for (size_t at = 0; at <= installed.size();) {
            const size_t comma = std::min(installed.find(',', at), installed.size());
            if (comma > at) ids.push_back(installed.substr(at, comma - at));
            at = comma + 1;
        }
        Device::Get().SetInstalledApps(std::move(ids));
    }
    // A downloader already assigned is kept; otherwise one is created on a child object. Both must
    // exist before Start, because StartDownload gives up without a text downloader.
    if (!m_textDownloader) {
        auto* go = GameObject::Create("TextDownloader", &transform());
        m_textDownloader = go->AddComponent<ZuvDownloadText>();
    }
    if (!m_imageDownloader) {
        auto* go = GameObject::Create("ImageDownloader", &transform());
        m_imageDownloader = go->AddComponent<ZuvDownloadVideo>();
    }
    m_finished = false;
}

namespace {
struct HomeShowsProbe {
    std::function<bool()> ask;
};
} // namespace

std::function<bool()>& ZuvCrossPromotionHandler::HomeShows() {
    return Engine::Current().State<HomeShowsProbe>().ask;
}

void ZuvCrossPromotionHandler::Start() {
    StartCoroutine(StartDownload());
}

void ZuvCrossPromotionHandler::Update() {
    if (!OpenPageWhenAvailable() || !IsAvailable()) return;
    // Over home once the run is ready: before that, the run's start hides every page again.
    const auto& homeShows = HomeShows();
    // The request flag stays set while home is hidden, and also when OpenNow returns false below,
    // so the opening is tried again on the next Update.
    if (!homeShows || !homeShows()) return;
    if (UIZuvCrossPromotion* page = UIZuvCrossPromotion::instance)
        if (page->OpenNow()) OpenPageWhenAvailable() = false;
}

// Waits for the list, falls back to the saved copy if all attempts failed, then hands over to
// DownloadVideos. With neither source, m_finished stays false and m_videosDone becomes true, so
// IsAvailable reports false and IsDone reports true.
Routine ZuvCrossPromotionHandler::StartDownload() {
    if (!m_textDownloader) co_return;
    co_await m_textDownloader->DownLoad(URL());
    // Checked again because the component may have gone away while the coroutine was suspended;
    // its result is read right after.
    if (!m_textDownloader) co_return;
    // The last list that came in is kept, so the cached videos still show on a launch without network.
    const std::string cachedList = Files::Join(ZuvDownloadBase::CacheFolder(), LIST_CACHE_FILE);
    std::string text;
    if (m_textDownloader->IsSuccess()) {
        text = m_textDownloader->m_text;
        Files::WriteAllText(cachedList, text);
    } else if (auto cached = Files::ReadAllText(cachedList)) {
        Log::Info("Cross promotion: the list could not be downloaded; using the cached list");
        text = std::move(*cached);
    } else {
        m_videosDone = true; // nothing is tried again during this run
        co_return;
    }
    GetAppList(text);
    m_finished = true;
    StartDownloadVideos();
}

void ZuvCrossPromotionHandler::StartDownloadVideos() {
    StartCoroutine(DownloadVideos());
}

void ZuvCrossPromotionHandler::GetAppList(const std::string& text) {
    AppList::Parse(text, m_tempList);
}

Routine ZuvCrossPromotionHandler::DownloadVideos() {
    for (size_t i = 0; i < m_tempList.size(); ++i) {
        // Copied rather than referenced, since the loop body suspends during the download and a
        // reference would dangle if m_tempList were refilled meanwhile.
        const AppURLInfo info = m_tempList[i];
        if (info.appName == OWN_APP_NAME) continue;
        // The name and version become part of a file name in the cache, so an entry with a
        // reported problem is skipped before any path is built from it.
        const std::string problem = AppList::CacheNameProblem(info.appName, info.version);
        if (!problem.empty()) {
            Log::Warning(Str("Cross promotion: skipping app \"", Printable(info.appName), "\": ", problem));
            continue;
        }
        if (!m_imageDownloader) break;
        // One downloader serves all entries, so each download is awaited and its path copied into
        // an AppInfo before the next call overwrites it. A failed entry is left out of m_apps and
        // the loop goes on.
        co_await m_imageDownloader->DownLoad(AppList::Format(URL_ROOT(), AppList::UrlEncode(info.appName)),
                                             AppList::CacheFileName(info.appName, info.version), true);
        if (!m_imageDownloader) break;
        if (m_imageDownloader->IsSuccess()) {
            m_apps.push_back(
                std::make_shared<AppInfo>(info.appName, info.bundleID, m_imageDownloader->m_videoClipPath));
            Log::Info(Str(info.appName, " loaded"));
        }
    }
    // Also reached when a missing downloader breaks the loop, so IsDone can't stay false after
    // this coroutine has run to its end.
    m_videosDone = true;
}

std::shared_ptr<AppInfo> ZuvCrossPromotionHandler::GetApp(int appCounter) const {
    if (m_apps.empty()) return nullptr;
    const int n = static_cast<int>(m_apps.size());
    // Wraps any counter into 0 to n-1, negatives included: with three apps, 4 gives 1, and -1
    // gives -1 + 3 = 2. The empty list returned earlier, so n is never zero here.
    return m_apps[static_cast<size_t>(((appCounter % n) + n) % n)];
}

// False until the list has been read; after that an empty m_apps gives true, as there is no app
// left to promote.
bool ZuvCrossPromotionHandler::IsAllAppInstalled() {
    if (!m_finished) return false;
    for (auto& app : m_apps)
        if (!app->IsAppInstalled()) return false;
    return true;
}

std::string ZuvCrossPromotionHandler::GetStoreLink(const std::string& bundleID) {
    return std::string(VORLIX_STORE_HOST) + "/store/apps/details?id=" + AppList::UrlEncode(bundleID);
}

// An exception from the device query is logged and answered with false, so it doesn't reach the
// caller.
bool ZuvCrossPromotionHandler::IsAppInstalledAndroid(const std::string& bundleID) {
    Log::Info(" ********LaunchOtherApp ");
    try {
        return Device::Get().IsAppInstalled(bundleID);
    } catch (const std::exception& e) {
        Log::Info(Str("exception", e.what()));
        return false;
    }
}

void ZuvCrossPromotionHandler::OnVideoBroken(const std::string& path) {
    const std::string folder = ZuvDownloadBase::CacheFolder();
    // The path must start with the cache folder and the video prefix, and hold no further '/'.
    // With the folder "/data", "/data/crosspromotion_a.mp4" passes, while
    // "/data/crosspromotion_a/b.mp4" is left alone.
    const bool cached = path.rfind(Files::Join(folder, "crosspromotion_"), 0) == 0 &&
                        path.find('/', folder.size() + 1) == std::string::npos;
    if (!cached) return;
    Files::Delete(path);
    Log::Warning(
        Str("Cross promotion: deleted ", path, ", which does not play; it is downloaded again next launch"));
    // Drops the apps that use the deleted file, so GetApp no longer offers them; the AppInfo
    // itself lives on while someone else still shares it.
    m_apps.erase(std::remove_if(m_apps.begin(), m_apps.end(),
                                [&](const std::shared_ptr<AppInfo>& a) { return a->m_videoPath == path; }),
                 m_apps.end());
}

} // namespace Zuv
