// Device services: vibration, internet reachability, opening web or store addresses, installed apps.
// The desktop build logs and records what a phone would do, so tests can read it.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

enum class NetworkReachability { NotReachable, ReachableViaCarrierDataNetwork, ReachableViaLocalAreaNetwork };

class Device {
public:
    virtual ~Device() = default;
    virtual void Vibrate();
    virtual NetworkReachability internetReachability() const;
    virtual void OpenURL(const std::string& url);
    virtual bool IsAppInstalled(const std::string& packageId) const;
    // Shows a folder of the game's own files in the desktop's file manager.
    virtual void OpenFolder(const std::string& path);
    // The screen never dims or sleeps for the rest of the session (a phone's "never sleep" timeout; the
    // desktop's screen saver is held off).
    virtual void KeepScreenOn();
    bool keepsScreenOn() const { return m_keepScreenOn; }

    int vibrateCount() const { return m_vibrateCount; }
    const std::vector<std::string>& openedUrls() const { return m_openedUrls; }
    const std::vector<std::string>& openedFolders() const { return m_openedFolders; }
    // A window host sets this so addresses open in the desktop browser.
    void SetCanOpenExternally(bool on) { m_canOpenExternally = on; }
    // A window host with a gamepad connected sets this, so vibration also rumbles the pad.
    void SetRumble(std::function<void()> rumble) { m_rumble = std::move(rumble); }
    // Desktop: the offline setting (VORLIX_OFFLINE=1 or --offline) reports no reachability.
    void SetOffline(bool on) { m_offline = on; }
    bool offline() const { return m_offline; }
    // Desktop: the package ids this machine counts as installed (a phone asks its package manager).
    void SetInstalledApps(std::vector<std::string> packageIds) { m_installedApps = std::move(packageIds); }
    // The player's languages, most wanted first, as BCP 47 tags ("de-DE", "ja"). Desktop: the locale of
    // LC_ALL, LC_MESSAGES or LANG, then the LANGUAGE list. A host that knows better (the browser's
    // navigator.languages) sets its own list, which then wins.
    virtual std::vector<std::string> PreferredLanguages() const;
    void SetPreferredLanguages(std::vector<std::string> tags) { m_languages = std::move(tags); }
    // The POSIX variables turned into tags ("de_DE.UTF-8@euro" -> "de-DE"; "C" and "POSIX" name none).
    static std::vector<std::string> LanguagesFromLocale(const char* lcAll, const char* lcMessages,
                                                        const char* lang, const char* languageList);

    static Device& Get();
    static void Set(std::unique_ptr<Device> device);

protected:
    int m_vibrateCount = 0;
    std::vector<std::string> m_openedUrls;
    std::vector<std::string> m_openedFolders;
    bool m_canOpenExternally = false;
    bool m_offline = false;
    bool m_keepScreenOn = false;
    std::function<void()> m_rumble;
    std::vector<std::string> m_installedApps;
    std::vector<std::string> m_languages; // empty: ask the environment
};

} // namespace platform
