#include "platform/device/Device.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "platform/core/Log.h"
#include "platform/core/ServiceSlot.h"

namespace platform {

Device& Device::Get() {
    return ServiceSlot<Device>::Get([] {
        auto d = std::make_unique<Device>();
        const char* off = std::getenv("VORLIX_OFFLINE");
        d->m_offline = off && std::strcmp(off, "1") == 0;
        return d;
    });
}

void Device::Set(std::unique_ptr<Device> device) {
    ServiceSlot<Device>::Set(std::move(device));
}

namespace {
// "de_DE.UTF-8@euro" -> "de-DE"; empty for "C", "POSIX" and names that are not a language.
std::string TagOfLocale(std::string_view name) {
    name = name.substr(0, name.find_first_of(".@"));
    if (name.empty() || name == "C" || name == "POSIX") return {};
    std::string tag(name);
    for (char& c : tag)
        if (c == '_') c = '-';
    if (!std::isalpha(static_cast<unsigned char>(tag[0]))) return {};
    return tag;
}
} // namespace

std::vector<std::string> Device::LanguagesFromLocale(const char* lcAll, const char* lcMessages, const char* lang,
                                                     const char* languageList) {
    std::vector<std::string> tags;
    auto add = [&](std::string_view name) {
        std::string tag = TagOfLocale(name);
        if (!tag.empty() && std::find(tags.begin(), tags.end(), tag) == tags.end()) tags.push_back(tag);
    };
    // The first of the three that is set is the locale, as the C library reads it. The locale comes
    // before LANGUAGE, so `LANG=de_DE.UTF-8 vorlix` speaks German even where a desktop sets LANGUAGE.
    const char* locale = nullptr;
    for (const char* v : {lcAll, lcMessages, lang})
        if (v && *v) {
            locale = v;
            break;
        }
    if (locale) add(locale);
    if (locale && TagOfLocale(locale).empty()) return tags; // the C locale asks for no translation
    for (std::string_view list = languageList ? languageList : ""; !list.empty();) {
        const size_t colon = list.find(':');
        add(list.substr(0, colon));
        list = colon == std::string_view::npos ? std::string_view() : list.substr(colon + 1);
    }
    return tags;
}

std::vector<std::string> Device::PreferredLanguages() const {
    if (!m_languages.empty()) return m_languages;
    return LanguagesFromLocale(std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"), std::getenv("LANG"),
                               std::getenv("LANGUAGE"));
}

void Device::Vibrate() {
    ++m_vibrateCount;
    Log::Info("Device: vibrate");
    if (m_rumble) m_rumble();
}

NetworkReachability Device::internetReachability() const {
    return m_offline ? NetworkReachability::NotReachable : NetworkReachability::ReachableViaLocalAreaNetwork;
}

void Device::KeepScreenOn() {
    m_keepScreenOn = true;
    if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_DisableScreenSaver();
}

void Device::OpenURL(const std::string& url) {
    m_openedUrls.push_back(url);
    Log::Info(Str("Device: open ", url));
    // Only well-formed web and store addresses leave the game.
    bool web =
        url.rfind("https://", 0) == 0 || url.rfind("http://", 0) == 0 || url.rfind("market://", 0) == 0;
    if (m_canOpenExternally && web) SDL_OpenURL(url.c_str());
}

void Device::OpenFolder(const std::string& path) {
    m_openedFolders.push_back(path);
    Log::Info(Str("Device: open folder ", path));
    if (!m_canOpenExternally || path.empty() || path.front() != '/') return;
    // A file address with every byte outside the unreserved set escaped, so no name reads as anything else.
    std::string url = "file://";
    static constexpr char HEX[] = "0123456789ABCDEF";
    for (unsigned char c : path) {
        if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
            url += static_cast<char>(c);
        } else {
            url += '%';
            url += HEX[c >> 4];
            url += HEX[c & 15];
        }
    }
    SDL_OpenURL(url.c_str());
}

bool Device::IsAppInstalled(const std::string& packageId) const {
    for (const std::string& id : m_installedApps)
        if (id == packageId) return true;
    return false;
}

} // namespace platform
