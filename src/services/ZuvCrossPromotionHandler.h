// Cross promotion of the maker's other apps: downloads the app list from the maker's file host at
// start-up, then one promotional video per listed app into the file cache (one at a time), and keeps
// the apps whose video is ready. The promotion pages ask it for apps; installed apps are never shown.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/Singleton.h"
#include "services/AppInfo.h"
#include "services/AppList.h"

// Build settings: the maker's file host, the list's address on it and the video address pattern
// ({0} is the app's short name), and the store's web address.
#ifndef VORLIX_PROMO_HOST
#define VORLIX_PROMO_HOST "https://sites.google.com"
#endif
#ifndef VORLIX_PROMO_LIST_PATH
#define VORLIX_PROMO_LIST_PATH "/site/zuvgames/files/applist_android_video.txt?attredirects=0&d=1"
#endif
#ifndef VORLIX_PROMO_VIDEO_PATH
#define VORLIX_PROMO_VIDEO_PATH "/site/zuvgames/files/{0}.mp4?attredirects=0&d=1"
#endif
#ifndef VORLIX_INSTALLED_APPS
#define VORLIX_INSTALLED_APPS ""
#endif
#ifndef VORLIX_STORE_HOST
#define VORLIX_STORE_HOST "https://play.google.com"
#endif

namespace Zuv {

class ZuvDownloadText;
class ZuvDownloadVideo;

class ZuvCrossPromotionHandler final : public Singleton<ZuvCrossPromotionHandler> {
public:
    static constexpr const char* OWN_APP_NAME = "vorlix.snake"; // this game's own list entry
    static constexpr const char* LIST_CACHE_FILE = "crosspromotion_applist.txt";

    // The list's address and the video address pattern on the current host.
    static std::string URL();
    static std::string URL_ROOT();
    // Replaces the build's host (--promo-host, for tests and local file hosts; VORLIX_PROMO_HOST in the
    // environment does the same with lower precedence); empty restores it.
    static void SetHost(std::string host);
    static std::string Host();

    platform::Ref<ZuvDownloadText> m_textDownloader;
    platform::Ref<ZuvDownloadVideo> m_imageDownloader;
    std::vector<AppURLInfo> m_tempList;
    std::vector<std::shared_ptr<AppInfo>> m_apps; // apps whose video is cached, in list order
    bool m_finished = false;                      // the list was downloaded and read
    int32_t m_remainingCounter = 5;               // calls between two showings of the full-screen page

    bool IsAvailable() const { return m_finished && !m_apps.empty(); }
    int GetAppCount() const { return static_cast<int>(m_apps.size()); }
    std::shared_ptr<AppInfo> GetApp(int appCounter) const;
    bool IsAllAppInstalled();
    // Every list entry has had its turn (downloaded, failed or skipped); false while the list is pending.
    bool IsDone() const { return m_videosDone; }

    static std::string GetStoreLink(const std::string& bundleID);
    static bool IsAppInstalled(const std::string& bundleID) { return IsAppInstalledAndroid(bundleID); }
    static bool IsAppInstallediOS(const std::string&) { return false; }
    static bool IsAppInstalledAndroid(const std::string& bundleID);

    platform::Routine StartDownload();
    void StartDownloadVideos();
    platform::Routine DownloadVideos();
    void GetAppList(const std::string& text);

    // A cached video that does not play: the file is deleted (so the next launch downloads it again)
    // and its app is dropped for this run. Paths outside the video cache are left alone.
    void OnVideoBroken(const std::string& path);

    // Developer flag --promo: the full-screen page opens over home once a video is ready and home shows.
    static bool& OpenPageWhenAvailable(); // the session's
    // Set by the run controller for the current engine: whether home shows (the run is ready and not
    // started yet); unset, it does not.
    static std::function<bool()>& HomeShows();

    void Awake() override;
    void Start() override;
    void Update() override;

private:
    bool m_videosDone = false;
};

} // namespace Zuv
